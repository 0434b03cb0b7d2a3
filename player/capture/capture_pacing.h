// Frame pacing of a capture: frame n of a capture at a rate of num/den frames per second stands
// at show time n x den / num seconds, computed exactly in integers for every frame, so nothing
// drifts over the show at any rate (29.97 as 30000/1001 included). Frames are numbered from the
// show's start, not from the span's, so that a capture resumed with --from continues the
// numbering of the one before it.
#pragma once

#include <cstdint>

struct FrameRate {
    uint32_t num = 30; // frames per second = num / den
    uint32_t den = 1;
};

// Sample rate of the music the capture writes (the audio layer's fixed output rate).
constexpr uint64_t kCaptureSampleRate = 44100;

// The first frame at or after a show time in milliseconds: ceil(ms x num / (1000 x den)).
uint64_t CaptureFrameAt(uint32_t ms, FrameRate rate);
// The show time of frame n in milliseconds, rounded down; with `subs` renders per frame (motion
// blur), the time of render `sub` of them, sub / subs of the way to frame n + 1.
uint32_t CaptureFrameTime(uint64_t n, FrameRate rate, uint32_t sub = 0, uint32_t subs = 1);
// The music sample at which frame n begins: floor(n x den x 44100 / num).
uint64_t CaptureFrameSample(uint64_t n, FrameRate rate);
// A --from in milliseconds whose first frame is n (the resume point after frame n - 1): the show
// time of frame n.
uint32_t CaptureResumeTime(uint64_t n, FrameRate rate);
