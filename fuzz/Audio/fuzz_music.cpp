// libFuzzer entry for the music loader: any bytes as an Ogg Vorbis stream in memory, through the
// audio layer as the player loads its music (create, length, free) and through the decoder the
// layer's mixer pulls from (open, read, seek, read again). A stream is either refused or decodes;
// nothing reads outside the bytes or outlives the stream.
#include "Audio.h"
#include "decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}

// Decoded frames per input at most: enough to cross several pages, short enough to keep the
// fuzzer fast on inputs that decode to minutes of sound.
constexpr size_t kMaxFrames = 1 << 15;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!AUD_Init(-1, AUD_RATE, 0, nullptr)) {
        fprintf(stderr, "cannot start the audio layer (error %d)\n", AUD_ErrorGetCode());
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    AUD_Handle stream = AUD_StreamCreateFile(1, data, 0, static_cast<uint32_t>(size), 0);
    if (stream) {
        check(AUD_StreamGetLength(stream) >= 0);
        check(AUD_StreamFree(stream) != 0);
    }

    aud::Decoder d;
    if (aud::decoderOpenMemory(d, data, size) != 0) return 0;
    std::vector<int16_t> pcm(2 * 4096);
    size_t frames = 0;
    while (frames < kMaxFrames) {
        size_t n = aud::decoderRead(d, pcm.data(), 4096);
        check(n <= 4096);
        frames += n;
        if (n < 4096) break;
    }
    if (d.totalFrames > 0 && aud::decoderSeek(d, static_cast<uint64_t>(d.totalFrames / 2)))
        check(aud::decoderRead(d, pcm.data(), 4096) <= 4096);
    aud::decoderClose(d);
    return 0;
}
