// Test fixtures: Ogg Vorbis sines (through the show generator's encoder), PCM WAV sines, temporary folders.
#include "fixtures.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "glider/bytes.h"
#include "music.h"

namespace {

// The tests play on SDL's dummy audio driver unless the environment names another one. (Set here
// as well as by the test runner, because only the first of the runner's variables reaches ctest.)
[[maybe_unused]] const bool dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

} // namespace

std::vector<uint8_t> makeSineOgg(int rate, int channels, double seconds, double freq, double amp) {
    const long frames = std::lround(seconds * rate);
    std::vector<float> samples(static_cast<size_t>(frames) *
                               static_cast<size_t>(channels > 0 ? channels : 0));
    for (long i = 0; i < frames; ++i) {
        const float v = static_cast<float>(amp * std::sin(2.0 * M_PI * freq * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i * channels + c)] = v;
    }
    return showgen::encodeOggVorbis(samples, channels, rate, 0.4f);
}

std::vector<uint8_t> makeSineWav(int rate, int channels, double seconds, double freq, double amp) {
    uint32_t frames = static_cast<uint32_t>(std::lround(seconds * rate));
    uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    glider::ByteWriter w;
    w.writeBytes("RIFF", 4);
    w.writeU32LE(36 + dataBytes);
    w.writeBytes("WAVEfmt ", 8);
    w.writeU32LE(16);
    w.writeU16LE(1);
    w.writeU16LE(static_cast<uint16_t>(channels));
    w.writeU32LE(static_cast<uint32_t>(rate));
    w.writeU32LE(static_cast<uint32_t>(rate * channels * 2));
    w.writeU16LE(static_cast<uint16_t>(channels * 2));
    w.writeU16LE(16);
    w.writeBytes("data", 4);
    w.writeU32LE(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(std::lround(32767.0 * amp * std::sin(2.0 * M_PI * freq * i / rate)));
        for (int c = 0; c < channels; ++c)
            w.writeI16LE(v);
    }
    return w.data;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string freshDir(const char* tag) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("glider-audio-" + std::to_string(getpid()) + "-" + tag);
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir.string();
}
