// Test fixtures made on the spot: Ogg Vorbis sines through libvorbisenc, PCM WAV files, and
// small file helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An Ogg Vorbis stream of a sine of freq Hz and amplitude amp (0..1) at rate Hz with channels
// channels (the same sine on every channel), seconds long.
std::vector<uint8_t> makeSineOgg(int rate, int channels, double seconds, double freq = 441.0,
                                 double amp = 0.5);
// A 16-bit PCM WAV file of a sine.
std::vector<uint8_t> makeSineWav(int rate, int channels, double seconds, double freq = 441.0,
                                 double amp = 0.5);
// Writes bytes to path; false on failure.
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A fresh folder for one test (Linux path, no trailing slash).
std::string freshDir(const char* tag);
