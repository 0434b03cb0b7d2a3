// The frame loop: per frame the show time from the clock, the fixed-function reset, the projects,
// the frame-rate caption, the swap interval, the debug seek keys and the presentation; the loop
// ends at the end time (the show's end), or when the presentation reports the quit flag.
#pragma once

#include <cstdint>
#include <string>

#include "loop/clock.h"
#include "loop/show_steps.h"

struct FrameLoop {
    ShowClock clock{};
    uint32_t startTime = 0; // clock value of show time 0
    uint32_t showTime = 0;
    uint32_t fpsTime = 0; // show time of the last frame-rate update
    uint32_t frameCount = 0;
    std::string fpsText = "0";
    bool debugKeys = false; // "-debug" was the first argument
    uint32_t endTime = kShowEndTime;
    uint64_t framesDone = 0;
    // The music seek (SetMusicPosition); nothing when empty.
    void (*seekMusic)(uint32_t bytes) = nullptr;
    // The presentation (PresentFrame); returns the quit flag.
    bool (*present)() = nullptr;
    // The key flags the seeks read (keyFlags of the window).
    const uint8_t* keys = nullptr;
    // The window caption; FrameCaption when empty (the preview adds show time and parts).
    std::string (*caption)(const FrameLoop& loop) = nullptr;
};

// Start: startTime := clock - initialShowTime (0 for play, the span start for capture),
// fpsText := "0", showTime := initialShowTime.
void FrameLoopStart(FrameLoop& loop, uint32_t initialShowTime = 0);
// What a driver of the loop other than play (capture) adds to it: a frame limit, and a look at
// each picture after the projects are drawn and before it is presented (capture reads it back).
// The loop knows nothing of its driver beyond this record.
struct FrameDriver {
    uint64_t frameLimit = 0; // 0 = none
    void (*beforePresent)(void* user, uint32_t showTime) = nullptr;
    void* user = nullptr;
};

// The one entry of the loop: runs frames until the quit flag, the end time, the driver's frame
// limit or a stop signal (SIGINT, SIGTERM; see stop_signal.h).
void FrameLoopRun(FrameLoop& loop, const FrameDriver& driver = {});
// One frame: the show time, the state reset, the projects, the driver's look, the frame rate and
// caption, the swap interval, the seeks and the presentation; returns the quit flag of the
// presentation.
bool FrameLoopFrame(FrameLoop& loop, const FrameDriver& driver = {});

// Counts the frame and, 200 ms or more after the last update, recomputes fpsText.
void FrameUpdateFps(FrameLoop& loop);
// The caption "FPS : [" + fpsText + "]".
std::string FrameCaption(const FrameLoop& loop);
// The seeks of the set key flags (right, left, Home, Page Down, Page Up), when
// debugKeys is on.
void FrameApplySeeks(FrameLoop& loop);
// The state every frame starts from: depth test off, projection and model-view identity (model-view
// selected), texturing on, lighting off, colour white. Does nothing when GL is not bound.
void ResetFixedFunctionState();
// The music's byte offset of a show time: ms x 44.1 x 4, rounded to the nearest integer (halves
// to even), as an unsigned 32-bit value.
uint32_t MusicBytesOf(uint64_t ms);
