// Frame pacing: exact integer arithmetic on frame numbers (no accumulated floating-point time).
#include "capture/capture_pacing.h"

uint64_t CaptureFrameAt(uint32_t ms, FrameRate rate) {
    const uint64_t scaled = static_cast<uint64_t>(ms) * rate.num;
    const uint64_t per = 1000ull * rate.den;
    return (scaled + per - 1) / per;
}

uint32_t CaptureFrameTime(uint64_t n, FrameRate rate, uint32_t sub, uint32_t subs) {
    if (subs == 0) subs = 1;
    // n <= 124 s x 1000 fps and subs <= 64: the product stays far inside 64 bits.
    const uint64_t step = n * subs + sub;
    return static_cast<uint32_t>(step * 1000ull * rate.den / (static_cast<uint64_t>(rate.num) * subs));
}

uint64_t CaptureFrameSample(uint64_t n, FrameRate rate) {
    return n * rate.den * kCaptureSampleRate / rate.num;
}

uint32_t CaptureResumeTime(uint64_t n, FrameRate rate) {
    // Frame n's own show time: at most 1000 frames per second, the frames lie at least 1 ms
    // apart, so the time rounded down still lies after frame n - 1 and CaptureFrameAt gives n.
    return CaptureFrameTime(n, rate);
}
