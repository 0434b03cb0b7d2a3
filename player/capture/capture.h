// Capture mode: the show rendered off-line through the same start-up and frame loop, on a virtual
// clock that stands at each frame's exact time (capture_pacing.h). Each render is read back from
// the render-size picture one render late, through pixel buffer objects (capture_readback.h), so
// the driver's copy overlaps the next render; the frame (with motion blur, the average of several
// renders within the frame's interval) is handed through a bounded queue (capture_queue.h) to a
// worker thread that turns it into RGB rows for a PNG file (capture_picture.h, capture_files.h)
// and encodes it into the video (capture_video.h) while the next frame renders. The music of the same frames
// goes to music.wav and to the video's sound, sample for sample. Progress goes to standard error as one
// updating line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "capture/capture_files.h"
#include "capture/capture_pacing.h"
#include "loop/frame_loop.h"

struct CaptureSettings {
    std::string dir; // --capture DIR: PNG frames and music.wav (made when missing); empty: none
    uint32_t fps = 30;
    uint32_t fpsDenominator = 1; // the frame rate is fps / fpsDenominator
    uint32_t from = 0;           // show time span [from, to) in milliseconds
    uint32_t to = kShowEndTime;
    std::string video;        // --video FILE (.mp4 or .mkv); empty: no video
    uint32_t crf = 20;        // the video's constant quality
    uint32_t blurSamples = 1; // renders averaged into each frame
    std::string music;        // Linux path of the music file
    bool writeFrames = true;  // false: no PNG frames even with a folder (the benchmark's peer)
    bool writeMusic = true;   // false: no music.wav and a silent video
    bool quiet = false;       // no progress on standard error
    bool benchmark = false;   // time every frame and print the figures at the end (no files)
    size_t queueFrames = 4;   // frames waiting for the worker at most (rendering waits beyond)
    bool pixelBuffers = true; // read back through pixel buffer objects where the driver has them
};

// Exit code of capture mode when the image module or an encoder is not there.
constexpr int kExitCaptureUnavailable = 69;

// The number of frames of a span: the frames whose times lie in [from, to).
uint64_t CaptureFrameCount(uint32_t from, uint32_t to, FrameRate rate);

// Runs the capture after the show is loaded (window and GL context open). Returns the exit code:
// 0; 73 when a file or folder cannot be created (before anything is rendered); 74 when a write
// fails part-way; 69 when the image module or an encoder is missing; 130 or 143 after SIGINT or
// SIGTERM (the frames so far closed properly). A message on standard error for each of them. It
// never ends the process itself.
int RunCapture(const CaptureSettings& settings);
