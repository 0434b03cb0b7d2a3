// What the web layer learns from an Ogg Vorbis file before the browser decodes it: that it is
// one (so a file that is not fails at once, as on the native layer), its rate and its length.
// The browser's decoder takes seconds for a long piece; the length lets seeks be checked and
// answered while it works.
#pragma once

#include <cstddef>
#include <cstdint>

namespace aud {

struct OggVorbisInfo {
    // Where the first page starts: vorbisfile skips bytes before it, the browser's decoder does
    // not, so it is handed the data from there.
    size_t start = 0;
    int rate = 0;     // the first link's rate
    int channels = 0; // the first link's channels
    // Length in the file's own frames: the last granule position of every Vorbis link, summed (as
    // vorbisfile counts a chained file). Damaged pages (bad checksum, cut short) are skipped.
    int64_t frames = 0;
};

// Reads the pages of size bytes of data. Returns AUD_OK, or AUD_ERROR_FILEFORM where vorbisfile
// would refuse to open it: no Ogg page in its first 64 KiB, or a first stream without the three
// Vorbis header packets (identification, comment, setup).
int oggVorbisProbe(const uint8_t* data, size_t size, OggVorbisInfo* info);

// Frames of the file's rate as frames of the output (44100 Hz), rounded down as the native
// decoder does; 0 for a rate or count that cannot be one.
int64_t outputFramesOf(int64_t frames, int rate);

} // namespace aud
