// The show's music: a small synthesiser and sequencer that renders the 124-second piece, and the
// Ogg Vorbis writer. Everything is deterministic: the same build writes the same bytes every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace showgen {

constexpr int kSampleRate = 44100;
constexpr int kBpm = 120;
constexpr int kBeatMs = 60000 / kBpm; // 500 ms: keys of the show sit on multiples of this
constexpr int kBeatsPerBar = 4;
constexpr int kBarMs = kBeatMs * kBeatsPerBar;
constexpr int kShowMs = 124000;

// The sections of the piece, in bars (a bar is 2 s); the projects place their changes on them.
struct Section {
    const char* name;
    int firstBar;
    int bars;
};
const std::vector<Section>& songSections();

// Renders the whole piece: interleaved stereo floats in [-1, 1], kShowMs long.
std::vector<float> renderSong();

// An Ogg Vorbis stream of interleaved floats of `channels` channels (VBR quality `quality`, 0..1)
// with a fixed stream serial number; empty when the encoder refuses the settings.
std::vector<uint8_t> encodeOggVorbis(const std::vector<float>& samples, int channels, int rate,
                                     float quality);

// Writes interleaved stereo floats as Ogg Vorbis (VBR quality `quality`, 0..1) with a fixed
// stream serial number. Returns false with a message in *why on failure.
bool writeOggVorbis(const std::string& path, const std::vector<float>& stereo, int rate, float quality,
                    std::string* why);

} // namespace showgen
