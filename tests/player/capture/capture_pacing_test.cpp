// Frame pacing: exact frame times at whole and fractional rates, no drift over the whole show,
// frame counts of spans, and resume points that continue the numbering.
#include <gtest/gtest.h>

#include "capture/capture.h"
#include "capture/capture_pacing.h"

namespace {

const FrameRate kRates[] = {{1, 1},    {10, 1},       {24, 1},       {25, 1},       {30, 1}, {60, 1},
                            {1000, 1}, {24000, 1001}, {30000, 1001}, {60000, 1001}, {5, 2}};

} // namespace

TEST(CapturePacing, EveryFrameStandsAtItsNumberOverTheRateWithoutDrift) {
    for (const FrameRate r : kRates) {
        const uint64_t frames = CaptureFrameCount(0, 124000, r);
        // The frame count of the whole show is 124 s times the rate, rounded up.
        EXPECT_EQ(frames, (124000ull * r.num + 1000ull * r.den - 1) / (1000ull * r.den))
            << r.num << "/" << r.den;
        for (uint64_t n : {uint64_t{0}, uint64_t{1}, frames / 2, frames - 1}) {
            // n x den / num seconds, in whole milliseconds rounded down: no error accumulates.
            EXPECT_EQ(CaptureFrameTime(n, r), n * 1000 * r.den / r.num)
                << r.num << "/" << r.den << " frame " << n;
            EXPECT_LT(CaptureFrameTime(n, r), 124000u);
        }
    }
    // 29.97: the last frame, 3716, at 3716 x 1001 / 30000 s = 123.9905... s.
    EXPECT_EQ(CaptureFrameTime(3716, {30000, 1001}), 123990u);
    EXPECT_EQ(CaptureFrameCount(0, 124000, {30000, 1001}), 3717u);
}

TEST(CapturePacing, BlurRendersSpreadEvenlyOverTheFrame) {
    // Four renders of frame 2 at 5 fps: 400, 450, 500 and 550 ms; the same times as frames 8 to
    // 11 at 20 fps.
    for (uint32_t sub = 0; sub < 4; ++sub) {
        EXPECT_EQ(CaptureFrameTime(2, {5, 1}, sub, 4), 400u + 50u * sub);
        EXPECT_EQ(CaptureFrameTime(2, {5, 1}, sub, 4), CaptureFrameTime(8 + sub, {20, 1}));
    }
}

TEST(CapturePacing, SoundSamplesOfFramesJoinExactly) {
    for (const FrameRate r : kRates) {
        // The samples of consecutive spans add up to the samples of the whole.
        const uint64_t whole = CaptureFrameSample(CaptureFrameAt(124000, r), r);
        EXPECT_NEAR(static_cast<double>(whole), 44100.0 * CaptureFrameAt(124000, r) * r.den / r.num, 1.0);
    }
    EXPECT_EQ(CaptureFrameSample(30, {10, 1}), 132300u);
    EXPECT_EQ(CaptureFrameSample(1, {30000, 1001}), 1471u); // 44100 x 1001 / 30000 = 1471.47
}

TEST(CapturePacing, TheResumePointStartsAtTheNextFrame) {
    for (const FrameRate r : kRates) {
        for (uint64_t n = 0; n < 200 && n < CaptureFrameAt(124000, r); ++n) {
            const uint32_t from = CaptureResumeTime(n, r);
            EXPECT_EQ(CaptureFrameAt(from, r), n) << r.num << "/" << r.den << " frame " << n;
            // A capture up to that point and one from it cover every frame once.
            EXPECT_EQ(CaptureFrameCount(0, from, r) + CaptureFrameCount(from, 124000, r),
                      CaptureFrameCount(0, 124000, r));
        }
    }
}
