// Capture mode: the show rendered off-line through the same start-up and frame loop, on a virtual
// clock (frame k at show time from + k x 1000 / fps). Each frame is read back from the render-size
// picture and written as a PNG through IM on a worker thread (a bounded queue, so rendering goes
// on while images are encoded); the music of the span is written as a 16-bit stereo WAV; with a
// video file name, ffmpeg joins both. Progress goes to standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "loop/frame_loop.h"

struct CaptureSettings {
    std::string dir; // absolute Linux path of an existing folder
    uint32_t fps = 30;
    uint32_t from = 0; // show time span [from, to) in milliseconds
    uint32_t to = kShowEndTime;
    std::string video;       // empty: no video
    std::string music;       // Linux path of the music file
    bool writeFrames = true; // false: render only (the benchmark's peer)
    bool writeMusic = true;  // false: frames only
    bool quiet = false;      // no progress on standard error
    bool benchmark = false;  // time every frame and print the figures at the end (no files)
    size_t queueFrames = 6;  // frames waiting for the writer thread at most; beyond, the main
                             // thread writes the oldest itself (0: it writes every frame)
};

// Exit codes of capture mode beside 0.
constexpr int kExitCaptureUnavailable = 69; // IM (the PNG writer) or ffmpeg is not there
constexpr int kExitCaptureFailed = 74;      // a frame, the WAV or the video could not be written

// The number of frames of a span: ceil((to - from) x fps / 1000).
uint64_t CaptureFrameCount(uint32_t from, uint32_t to, uint32_t fps);
// The file name of frame k inside the folder ("frame_000000.png").
std::string CaptureFrameName(uint64_t k);

// Runs the capture after the show is loaded (window and GL context open). Returns the exit code:
// 0, kExitCaptureUnavailable or kExitCaptureFailed, with a message on standard error for a failure.
int RunCapture(const CaptureSettings& settings);
