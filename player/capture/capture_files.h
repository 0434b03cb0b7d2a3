// The files a capture writes beside the video: the folder, the PNG frames and music.wav. Every
// file is written under a temporary name in its own folder (NAME.part) and renamed to its final
// name only when complete, so a final name always holds a whole file. Failures return false with
// one line naming the file and the system's reason in *why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "capture/capture_part.h"

// The show's music cannot be read or decoded: a capture without its sound would not be the show.
constexpr int kExitCaptureNoMusic = 66;

// Makes the folder and its parents when missing; false when the path is a file or cannot be made.
bool CaptureMakeFolder(const std::string& dir, std::string* why);

// The file name of frame n inside the folder ("frame_000000.png").
std::string CaptureFrameName(uint64_t n);
// Writes frame n (width x height, 3 bytes a pixel, rows top to bottom) as DIR/frame_n.png through
// the image module.
bool CaptureWritePng(const std::string& dir, uint64_t n, int width, int height, uint8_t* rgb,
                     std::string* why);

// music.wav written as the capture goes: 44100 Hz stereo 16-bit PCM appended frame by frame; the
// header's sizes are filled in when it is closed, so a capture stopped early leaves a valid WAV
// file of the samples written so far.
struct WavStream {
    int fd = -1;
    std::string path; // final name
    uint64_t frames = 0;
};
bool WavStreamOpen(WavStream* wav, const std::string& path, std::string* why);
bool WavStreamAppend(WavStream* wav, const int16_t* samples, size_t frames, std::string* why);
// Fills in the header and renames the file to its final name; with `keep` false (or after a
// failed append) only removes the temporary file.
bool WavStreamClose(WavStream* wav, bool keep, std::string* why);
