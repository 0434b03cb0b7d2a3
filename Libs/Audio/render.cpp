// Off-line rendering for capture: a span of a music file as 44100 Hz stereo 16-bit PCM, looped
// as the show's playlist loops it, and a writer for canonical PCM WAV files. No audio device.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glider/bytes.h"
#include "glider/checked.h"
#include "layer.h"

using namespace aud;

namespace {

// Fills frames of out from the decoder, starting over at the music's end when loop is set;
// silence where there is no music.
void renderFrames(Decoder& d, int16_t* out, size_t frames, bool loop) {
    size_t done = 0;
    bool progressSinceRestart = true;
    while (done < frames) {
        size_t n = decoderRead(d, out + done * 2, frames - done);
        done += n;
        if (n > 0) progressSinceRestart = true;
        if (done == frames) break;
        // At the end: a music of no frames at all would never fill the span, so stop on a
        // restart that brings nothing.
        if (!loop || !progressSinceRestart || !decoderSeek(d, 0)) break;
        progressSinceRestart = false;
    }
    std::memset(out + done * 2, 0, (frames - done) * AUD_BYTES_PER_FRAME);
}

} // namespace

int AUD_RenderSpan(const char* osPath, uint32_t fromMs, uint32_t toMs, int loop, int16_t** pcm,
                   size_t* frames) {
    if (!osPath || !pcm || !frames || toMs < fromMs) return fail(AUD_ERROR_ILLPARAM, 0);
    uint64_t first = AUD_FRAME_OF_MS(fromMs);
    size_t count = static_cast<size_t>(AUD_FRAME_OF_MS(toMs) - first);
    if (count == 0) {
        *pcm = nullptr;
        *frames = 0;
        setError(AUD_OK);
        return 1;
    }
    size_t bytes = 0;
    if (!glider::mulSize(count, AUD_BYTES_PER_FRAME, &bytes)) return fail(AUD_ERROR_MEM, 0);
    auto dec = std::make_unique<Decoder>();
    int err = decoderOpenFile(*dec, osPath, 0, 0);
    if (err != AUD_OK) return fail(err, 0);
    int16_t* out = static_cast<int16_t*>(std::malloc(bytes));
    if (!out) {
        decoderClose(*dec);
        return fail(AUD_ERROR_MEM, 0);
    }
    uint64_t total = static_cast<uint64_t>(dec->totalFrames);
    uint64_t start = first;
    if (loop && total > 0) start = first % total;
    if (start < total && decoderSeek(*dec, start)) {
        renderFrames(*dec, out, count, loop != 0);
    } else if (loop && total > 0 && decoderSeek(*dec, 0)) {
        renderFrames(*dec, out, count, true);
    } else {
        std::memset(out, 0, bytes); // the span starts after the end of the music
    }
    decoderClose(*dec);
    *pcm = out;
    *frames = count;
    setError(AUD_OK);
    return 1;
}

void AUD_FreePcm(int16_t* pcm) {
    std::free(pcm);
}

int AUD_WriteWav(const char* osPath, const int16_t* pcm, size_t frames) {
    if (!osPath || (frames && !pcm)) return fail(AUD_ERROR_ILLPARAM, 0);
    size_t dataBytes = 0;
    if (!glider::mulSize(frames, AUD_BYTES_PER_FRAME, &dataBytes) || dataBytes > 0xFFFFFFFFu - 36)
        return fail(AUD_ERROR_ILLPARAM, 0);
    glider::ByteWriter h;
    h.writeBytes("RIFF", 4);
    h.writeU32LE(static_cast<uint32_t>(36 + dataBytes));
    h.writeBytes("WAVE", 4);
    h.writeBytes("fmt ", 4);
    h.writeU32LE(16);
    h.writeU16LE(1); // PCM
    h.writeU16LE(AUD_CHANNELS);
    h.writeU32LE(AUD_RATE);
    h.writeU32LE(AUD_RATE * AUD_BYTES_PER_FRAME); // bytes per second
    h.writeU16LE(AUD_BYTES_PER_FRAME);            // block align
    h.writeU16LE(16);                             // bits per sample
    h.writeBytes("data", 4);
    h.writeU32LE(static_cast<uint32_t>(dataBytes));
    FILE* f = std::fopen(osPath, "wb");
    if (!f) return fail(AUD_ERROR_CREATE, 0);
    bool ok = std::fwrite(h.data.data(), 1, h.data.size(), f) == h.data.size();
    // WAV samples are little-endian; write them through the byte writer in blocks.
    glider::ByteWriter block;
    for (size_t i = 0; ok && i < frames * 2;) {
        block.data.clear();
        size_t end = std::min(frames * 2, i + 65536);
        for (; i < end; ++i)
            block.writeI16LE(pcm[i]);
        ok = std::fwrite(block.data.data(), 1, block.data.size(), f) == block.data.size();
    }
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(osPath);
    return ok ? (setError(AUD_OK), 1) : fail(AUD_ERROR_CREATE, 0);
}
