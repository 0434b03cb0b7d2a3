// The span preview against a fake clock: the speed clock, the return to the span's start with the
// music sought there, the end time while looping, the caption, and the command-line words.
#include <gtest/gtest.h>

#include <vector>

#include "loop/frame_loop.h"
#include "app/options.h"
#include "app/preview.h"

namespace {

// Both clocks under test read this one variable, so a test moves time only by writing it. Set it
// before anything that reads the clock at its start.
uint32_t fakeNow = 0;
uint32_t readFake(void*) {
    return fakeNow;
}

// `recordSeek` gets no context argument, so its record has to live at this scope. `makeLoop`
// empties it, which keeps one test's seeks out of the next.
std::vector<uint32_t> seeks;
void recordSeek(uint32_t bytes) {
    seeks.push_back(bytes);
}

// `fakeNow` is set before `FrameLoopStart`, so the loop starts from `now`. The clock's second
// member can be null because `readFake` ignores its argument.
FrameLoop makeLoop(uint32_t now) {
    fakeNow = now;
    seeks.clear();
    FrameLoop loop;
    loop.clock = ShowClock{readFake, nullptr};
    loop.seekMusic = recordSeek;
    FrameLoopStart(loop);
    return loop;
}

// Runs one frame `step` real milliseconds after the last; returns the frame's show time.
uint32_t frameAfter(FrameLoop& loop, Preview& preview, uint32_t step) {
    // Time moves before the frame runs, so the frame already sees the new reading. The driver is
    // made anew for each frame; what must last between frames is kept in `preview`.
    fakeNow += step;
    FrameLoopFrame(loop, PreviewDriver(preview));
    return loop.showTime;
}

} // namespace

TEST(PreviewLoop, ReturnsToItsStartWithTheMusic) {
    FrameLoop loop = makeLoop(4000000000u); // near the clock's wrap
    Preview preview;
    PreviewSettings span;
    span.loop = true;
    span.from = 1000;
    span.to = 1300;
    PreviewStart(preview, loop, span);
    ASSERT_EQ(seeks, std::vector<uint32_t>{MusicBytesOf(1000)}) << "the music starts at the span";
    EXPECT_EQ(loop.endTime, UINT32_MAX) << "looping never ends by time";
    std::vector<uint32_t> times;
    for (int i = 0; i < 8; ++i)
        times.push_back(frameAfter(loop, preview, 100));
    // Frames at 1100, 1200, 1300 (the one that reaches the end), then from the start again.
    // The frame after a return reads the clock 100 ms after the return: 1100.
    EXPECT_EQ(times, (std::vector<uint32_t>{1100, 1200, 1000, 1100, 1200, 1000, 1100, 1200}));
    // Frames 3 and 6 reach 1300 and show 1000 instead, which makes two returns. The three seeks
    // are the one from `PreviewStart` and one for each return.
    EXPECT_EQ(preview.returns, 2u);
    EXPECT_EQ(seeks, (std::vector<uint32_t>{MusicBytesOf(1000), MusicBytesOf(1000), MusicBytesOf(1000)}));
}

TEST(PreviewLoop, WithoutLoopPlaysOnToTheEnd) {
    FrameLoop loop = makeLoop(500);
    Preview preview;
    PreviewSettings s;
    // The speed multiplies all the real time since the start: 100 x 2 = 200, then (100 + 61000) x
    // 2 = 122200.
    s.speed = 2.0;
    PreviewStart(preview, loop, s);
    EXPECT_TRUE(seeks.empty()) << "a start at 0 needs no seek";
    EXPECT_EQ(loop.endTime, kShowEndTime);
    EXPECT_EQ(frameAfter(loop, preview, 100), 200u);
    EXPECT_EQ(frameAfter(loop, preview, 61000), 122200u);
    EXPECT_EQ(preview.returns, 0u);
}

TEST(PreviewClock, RunsAtItsSpeed) {
    const struct {
        double speed;
        uint32_t real, show;
    } cases[] = {{1.0, 1234, 1234}, {0.5, 1000, 500}, {0.5, 3, 1}, {2.0, 1000, 2000}, {0.25, 100000, 25000}};
    for (const auto& c : cases) {
        // This is 16 ms below the 32-bit limit, so every case but the 3 ms one carries the base
        // past zero. Elapsed time must therefore come from an unsigned difference to `origin`.
        fakeNow = 0xfffffff0u; // the base wraps during the run
        SpeedClock clock;
        clock.base = ShowClock{readFake, nullptr};
        clock.origin = fakeNow;
        clock.speed = c.speed;
        // The speed clock is handed over by address, so `clock` has to stay in scope for as long
        // as `show` is read.
        const ShowClock show = MakeSpeedClock(&clock);
        const uint32_t start = show.now(show.self);
        fakeNow += c.real;
        // Fractions are dropped, not rounded: 3 ms at half speed is 1.5 and must read as 1.
        EXPECT_EQ(show.now(show.self) - start, c.show) << c.speed << " x " << c.real;
    }
}

TEST(PreviewCaption, ShowTimeAndNoPartWithoutProjects) {
    FrameLoop loop = makeLoop(0);
    loop.showTime = 61234;
    loop.fpsText = "59.94";
    EXPECT_EQ(PreviewCaption(loop), "61.234 s  -  FPS : [59.94]");
}

TEST(PreviewOptions, WordsAndTheirLimits) {
    // In rejected rows only `ok` is compared, so their zeros are fillers. Accepted rows also pin
    // the defaults: the span 0 to 124000 and speed 1.0 when the words do not give them. 124000 is
    // the last end accepted, 124001 is refused, and a span needs its start below its end.
    const struct {
        std::vector<const char*> words;
        bool ok;
        bool loop;
        uint32_t from, to;
        double speed;
        bool watch;
    } cases[] = {
        {{"--loop", "1000-5000"}, true, true, 1000, 5000, 1.0, false},
        {{"--loop", "0-124000", "--speed", "0.5"}, true, true, 0, 124000, 0.5, false},
        {{"--speed", "2", "--watch", "-debug"}, true, false, 0, 124000, 2.0, true},
        {{"--loop", "5000-1000"}, false, false, 0, 0, 0, false},
        {{"--loop", "5000-5000"}, false, false, 0, 0, 0, false},
        {{"--loop", "0-124001"}, false, false, 0, 0, 0, false},
        {{"--loop", "1000"}, false, false, 0, 0, 0, false},
        {{"--loop", "-1000"}, false, false, 0, 0, 0, false},
        {{"--loop"}, false, false, 0, 0, 0, false},
        {{"--speed", "0"}, false, false, 0, 0, 0, false},
        {{"--speed", "21"}, false, false, 0, 0, 0, false},
        {{"--speed", "fast"}, false, false, 0, 0, 0, false},
        {{"--speed", "nan"}, false, false, 0, 0, 0, false},
        {{"--benchmark", "--loop", "0-1000"}, false, false, 0, 0, 0, false},
        {{"--benchmark", "--watch"}, false, false, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        // The first entry stands for the program name, as in a real `argv`; the words under test
        // follow it.
        std::vector<const char*> argv{"glider"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        PlayerOptions o;
        std::string error;
        const bool ok = ParsePlayerOptions(static_cast<int>(argv.size()), argv.data(), &o, &error);
        SCOPED_TRACE(::testing::PrintToString(c.words));
        ASSERT_EQ(ok, c.ok) << error;
        // A refused command line must explain itself, and its half-filled options are not looked
        // at.
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(o.loop, c.loop);
        EXPECT_EQ(o.loopFrom, c.from);
        EXPECT_EQ(o.loopTo, c.to);
        EXPECT_EQ(o.speed, c.speed);
        EXPECT_EQ(o.watch, c.watch);
        // Every accepted row has a span, a speed or the watch word, and each of these is enough to
        // ask for the preview.
        EXPECT_TRUE(PreviewWanted(o));
    }
}
