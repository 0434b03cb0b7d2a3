// Ogg Vorbis decoding to the layer's output format (44100 Hz, stereo, signed 16-bit, host byte
// order), from a part of a file or from memory. Files at another rate or channel count go through
// an SDL_AudioStream; files already in the output format are copied as decoded, frame for frame.
// Positions and lengths are counted in output frames. Not thread-safe: the layer's lock guards it.
// Limits: a chained stream whose later links change rate or channels ends where the change is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <SDL.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace aud {

struct DecoderSource {
    // Memory: data .. data + size. File: file, bytes base .. base + size of it.
    const uint8_t* data = nullptr;
    FILE* file = nullptr;
    int64_t base = 0;
    int64_t size = 0;
    int64_t pos = 0;
};

// vorbisfile keeps the address of src: a decoder must not move once opened.
struct Decoder {
    OggVorbis_File vf{};
    bool open = false;
    DecoderSource src;
    int rate = 0;                    // the file's rate
    int channels = 0;                // the file's channels
    int link = 0;                    // the chain link being decoded
    SDL_AudioStream* conv = nullptr; // null when the file is in the output format
    bool inputDone = false;          // vorbisfile has nothing more (conv flushed)
    int64_t totalFrames = 0;         // length in output frames
};

// Opens length bytes of path from offset (length 0: to the end of the file). Returns an AUD_Error.
int decoderOpenFile(Decoder& d, const char* path, uint64_t offset, uint64_t length);
// Opens size bytes of memory, which must outlive the decoder. Returns an AUD_Error.
int decoderOpenMemory(Decoder& d, const void* data, size_t size);
// Decodes up to frames output frames into out (frames * 2 samples); returns the frames written,
// fewer than asked only at the end of the stream.
size_t decoderRead(Decoder& d, int16_t* out, size_t frames);
// Moves to an output frame; false when vorbisfile refuses (the decoder stays where it was).
bool decoderSeek(Decoder& d, uint64_t frame);
void decoderClose(Decoder& d);

} // namespace aud
