// Ogg Vorbis decoding to 44100 Hz stereo 16-bit through vorbisfile, with SDL_AudioStream for
// files in another format. The source callbacks keep every read and seek inside the source's
// byte range, for memory blocks and file parts alike.
#include "decoder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Audio.h"

namespace aud {
namespace {

// Feeds vorbisfile from a bounded byte source and turns what it decodes into output frames. Both
// open functions fill d.src and hand over to openVorbis, after which vorbisfile reaches the bytes
// only through the four callbacks and owns the closing of the source. decoderRead pulls PCM
// through decodeBlock, straight into the caller's buffer or by way of d.conv. The end is latched
// in d.inputDone, so further reads bring nothing new until decoderSeek clears it.
constexpr bool kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN;

// Hands out whole items only: with 10 bytes left, size 4 and nmemb 5, it reads 2 items and moves
// pos by 8.
size_t sourceRead(void* ptr, size_t size, size_t nmemb, void* ds) {
    DecoderSource* s = static_cast<DecoderSource*>(ds);
    if (size == 0 || s->pos >= s->size) return 0;
    size_t left = static_cast<size_t>(s->size - s->pos);
    size_t items = std::min(nmemb, left / size);
    size_t bytes = items * size;
    if (bytes == 0) return 0;
    if (s->data) {
        std::memcpy(ptr, s->data + s->pos, bytes);
    } else {
        // sourceSeek changes only pos, so the file is positioned before each read.
        if (fseeko(s->file, static_cast<off_t>(s->base + s->pos), SEEK_SET) != 0) return 0;
        bytes = fread(ptr, 1, bytes, s->file);
        items = bytes / size;
        // Bytes of a partly read item are not counted; the next read fetches them again from pos.
        bytes = items * size;
    }
    s->pos += static_cast<int64_t>(bytes);
    return items;
}

int sourceSeek(void* ds, ogg_int64_t offset, int whence) {
    DecoderSource* s = static_cast<DecoderSource*>(ds);
    int64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : s->size;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    int64_t to = from + offset;
    // A target equal to size is valid: vorbisfile seeks to the end to learn the length.
    if (to < 0 || to > s->size) return -1;
    s->pos = to;
    return 0;
}

long sourceTell(void* ds) {
    return static_cast<long>(static_cast<DecoderSource*>(ds)->pos);
}

int sourceClose(void* ds) {
    DecoderSource* s = static_cast<DecoderSource*>(ds);
    if (s->file) fclose(s->file);
    // Clearing the pointer makes a second close harmless.
    s->file = nullptr;
    return 0;
}

constexpr ov_callbacks kCallbacks = {sourceRead, sourceSeek, sourceClose, sourceTell};

// Opens vorbisfile on d.src (already set) and prepares the conversion.
int openVorbis(Decoder& d) {
    if (ov_open_callbacks(&d.src, &d.vf, nullptr, 0, kCallbacks) != 0) {
        // A failed open leaves the source with the caller, as vorbisfile does not call the close
        // callback then.
        sourceClose(&d.src);
        return AUD_ERROR_FILEFORM;
    }
    // Set before the checks below, so that decoderClose releases vf through ov_clear.
    d.open = true;
    vorbis_info* info = ov_info(&d.vf, 0);
    if (!info || info->rate <= 0 || info->channels <= 0) {
        decoderClose(d);
        return AUD_ERROR_FILEFORM;
    }
    d.rate = static_cast<int>(info->rate);
    d.channels = info->channels;
    d.link = 0;
    if (d.rate != AUD_RATE || d.channels != AUD_CHANNELS) {
        d.conv = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(d.channels), d.rate, AUDIO_S16SYS,
                                    AUD_CHANNELS, AUD_RATE);
        if (!d.conv) {
            decoderClose(d);
            return AUD_ERROR_FILEFORM;
        }
    }
    // Length of the first link's format; later links in another format are not played anyway.
    ogg_int64_t srcFrames = ov_pcm_total(&d.vf, -1);
    // Scaled to output frames, multiplying first: 480000 frames at 48000 Hz give 441000. An error
    // from ov_pcm_total counts as 0.
    d.totalFrames = srcFrames > 0 ? srcFrames * AUD_RATE / d.rate : 0;
    return AUD_OK;
}

// Decodes one block of the file's own PCM; false at the end (or at a change of format).
bool decodeBlock(Decoder& d, char* buf, int size, long* got) {
    for (;;) {
        int section = 0;
        long n = ov_read(&d.vf, buf, size, kBigEndian ? 1 : 0, 2, 1, &section);
        if (n == OV_HOLE) continue; // a gap in the data: vorbisfile goes on after it
        // Errors other than a hole end the stream just as its real end does.
        if (n <= 0) return false;
        if (section != d.link) {
            vorbis_info* info = ov_info(&d.vf, section);
            if (!info || info->rate != d.rate || info->channels != d.channels) return false;
            d.link = section;
        }
        *got = n;
        return true;
    }
}

} // namespace

// Needs a decoder that is not open, since d.src is overwritten. A length past the file's end is
// cut: 1000 bytes, offset 200 and length 900 give a size of 800.
int decoderOpenFile(Decoder& d, const char* path, uint64_t offset, uint64_t length) {
    FILE* f = fopen(path, "rb");
    if (!f) return AUD_ERROR_FILEOPEN;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || offset > static_cast<uint64_t>(st.st_size)) {
        fclose(f);
        return AUD_ERROR_FILEOPEN;
    }
    uint64_t avail = static_cast<uint64_t>(st.st_size) - offset;
    d.src = DecoderSource{};
    d.src.file = f;
    d.src.base = static_cast<int64_t>(offset);
    d.src.size = static_cast<int64_t>(length == 0 ? avail : std::min<uint64_t>(length, avail));
    return openVorbis(d);
}

int decoderOpenMemory(Decoder& d, const void* data, size_t size) {
    if (!data || size == 0) return AUD_ERROR_ILLPARAM;
    d.src = DecoderSource{};
    d.src.data = static_cast<const uint8_t*>(data);
    d.src.size = static_cast<int64_t>(size);
    return openVorbis(d);
}

size_t decoderRead(Decoder& d, int16_t* out, size_t frames) {
    if (!d.open) return 0;
    char block[8192];
    size_t done = 0;
    if (!d.conv) {
        while (done < frames && !d.inputDone) {
            // Capped at 8192 bytes (2048 frames) before the cast to int; ov_read may return less,
            // hence the loop.
            int want = static_cast<int>(std::min(sizeof block, (frames - done) * AUD_BYTES_PER_FRAME));
            long got = 0;
            if (!decodeBlock(d, reinterpret_cast<char*>(out + done * 2), want, &got)) {
                d.inputDone = true;
                break;
            }
            done += static_cast<size_t>(got) / AUD_BYTES_PER_FRAME;
        }
        return done;
    }
    while (done < frames) {
        int avail = SDL_AudioStreamAvailable(d.conv);
        // Converted data is drained before more is decoded; less than one frame waits for further
        // input.
        if (avail >= AUD_BYTES_PER_FRAME || d.inputDone) {
            int want = static_cast<int>(std::min<size_t>(static_cast<size_t>(avail) / AUD_BYTES_PER_FRAME,
                                                         frames - done)) *
                       AUD_BYTES_PER_FRAME;
            if (want <= 0) break; // input done and nothing left
            int got = SDL_AudioStreamGet(d.conv, out + done * 2, want);
            if (got <= 0) break;
            done += static_cast<size_t>(got) / AUD_BYTES_PER_FRAME;
            continue;
        }
        long got = 0;
        if (!decodeBlock(d, block, sizeof block, &got) ||
            SDL_AudioStreamPut(d.conv, block, static_cast<int>(got)) != 0) {
            // Flushing releases the tail the converter holds back, which the next rounds of the
            // loop then collect.
            SDL_AudioStreamFlush(d.conv);
            d.inputDone = true;
        }
    }
    return done;
}

bool decoderSeek(Decoder& d, uint64_t frame) {
    if (!d.open) return false;
    // Output frame to file frame, rounded down: 44100 becomes 48000 in a 48000 Hz file.
    ogg_int64_t srcFrame = static_cast<ogg_int64_t>(frame * static_cast<uint64_t>(d.rate) / AUD_RATE);
    if (ov_pcm_seek(&d.vf, srcFrame) != 0) return false;
    // Drops converted audio from the old position, which would otherwise play first. A refused
    // seek returns earlier and keeps it.
    if (d.conv) SDL_AudioStreamClear(d.conv);
    d.inputDone = false;
    return true;
}

// May be called repeatedly, and after a failed open. Decoder has no destructor, so its owner must
// call this.
void decoderClose(Decoder& d) {
    if (d.conv) SDL_FreeAudioStream(d.conv);
    d.conv = nullptr;
    if (d.open)
        ov_clear(&d.vf); // closes the source through sourceClose
    else
        sourceClose(&d.src);
    d.open = false;
}

} // namespace aud
