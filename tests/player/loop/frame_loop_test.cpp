// The frame loop against a fake clock: frame rate and caption, the debug seeks, the end of the
// show and the music's byte offsets.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "loop/frame_loop.h"
#include "app/options.h"
#include "loop/stop_signal.h"
#include "loop/window.h"

namespace {

// A clock that reads whatever the test set.
uint32_t fakeNow = 0;
uint32_t readFake(void*) {
    return fakeNow;
}
const ShowClock kFakeClock{readFake, nullptr};

std::vector<uint32_t> seeks;
void recordSeek(uint32_t bytes) {
    seeks.push_back(bytes);
}

uint8_t keys[256];

FrameLoop makeLoop(uint32_t now, uint32_t showTime, bool debug) {
    fakeNow = now;
    seeks.clear();
    std::fill(std::begin(keys), std::end(keys), 0);
    FrameLoop loop;
    loop.clock = kFakeClock;
    loop.seekMusic = recordSeek;
    loop.keys = keys;
    loop.debugKeys = debug;
    FrameLoopStart(loop, 0);
    loop.startTime = now - showTime;
    loop.showTime = showTime;
    return loop;
}

} // namespace

TEST(FrameLoop, CaptionShowsZeroUntilTheFirstUpdateThenTheRate) {
    FrameLoop loop = makeLoop(5000, 0, false);
    FrameLoopStart(loop);
    EXPECT_EQ(FrameCaption(loop), "FPS : [0]");
    // Twelve frames, the twelfth at 200 ms.
    for (int i = 0; i < 11; ++i) {
        loop.showTime = static_cast<uint32_t>(i * 18);
        FrameUpdateFps(loop);
        EXPECT_EQ(FrameCaption(loop), "FPS : [0]") << i;
    }
    loop.showTime = 200;
    FrameUpdateFps(loop);
    EXPECT_EQ(FrameCaption(loop), "FPS : [60.00]");
    EXPECT_EQ(loop.fpsTime, 200u);
    EXPECT_EQ(loop.frameCount, 0u);
}

TEST(FrameLoop, RateTextHasTwoDecimalsInAFieldOfTwo) {
    struct {
        uint32_t frames, ms;
        const char* text;
    } const cases[] = {{1, 1000, "1.00"}, {1, 300, "3.33"}, {250, 250, "1000.00"}, {3, 7000, "0.43"}};
    for (const auto& c : cases) {
        FrameLoop loop = makeLoop(0, 0, false);
        FrameLoopStart(loop);
        for (uint32_t i = 0; i + 1 < c.frames; ++i)
            FrameUpdateFps(loop);
        loop.showTime = c.ms;
        FrameUpdateFps(loop);
        EXPECT_EQ(loop.fpsText, c.text) << c.frames << " in " << c.ms;
    }
}

TEST(FrameLoop, LeftArrowBeforeOneSecondRestartsShowAndMusic) {
    FrameLoop loop = makeLoop(100000, 700, true);
    keys[VK_LEFT] = 1;
    FrameApplySeeks(loop);
    EXPECT_EQ(seeks, std::vector<uint32_t>{0});
    EXPECT_EQ(loop.startTime, 100000u);
}

TEST(FrameLoop, LeftArrowMovesShowAndMusicBackOneSecond) {
    FrameLoop loop = makeLoop(100000, 1500, true);
    keys[VK_LEFT] = 1;
    FrameApplySeeks(loop);
    EXPECT_EQ(seeks, std::vector<uint32_t>{88200}); // 500 ms
    EXPECT_EQ(fakeNow - loop.startTime, 500u);
}

TEST(FrameLoop, SeekKeysInTheirOrder) {
    struct {
        int key;
        uint32_t showTime;
        std::vector<uint32_t> seeks;
        uint32_t nextShowTime;
    } const cases[] = {
        {VK_RIGHT, 10000, {MusicBytesOf(11000)}, 11000},
        {VK_NEXT, 10000, {MusicBytesOf(15000)}, 15000},
        {VK_PRIOR, 10000, {MusicBytesOf(5000)}, 5000},
        {VK_PRIOR, 3000, {0}, 0},
        {VK_HOME, 10000, {0}, 0},
    };
    for (const auto& c : cases) {
        FrameLoop loop = makeLoop(200000, c.showTime, true);
        keys[c.key] = 1;
        FrameApplySeeks(loop);
        EXPECT_EQ(seeks, c.seeks) << c.key;
        EXPECT_EQ(fakeNow - loop.startTime, c.nextShowTime) << c.key;
    }
    // Several keys in one frame all apply: right (+1 s), then Page Up (-5 s) from the same
    // show time, which was not recomputed.
    FrameLoop loop = makeLoop(200000, 10000, true);
    keys[VK_RIGHT] = keys[VK_PRIOR] = 1;
    FrameApplySeeks(loop);
    EXPECT_EQ(seeks, (std::vector<uint32_t>{MusicBytesOf(11000), MusicBytesOf(5000)}));
    EXPECT_EQ(fakeNow - loop.startTime, 6000u);
}

TEST(FrameLoop, RightArrowNearTheEndEndsTheShow) {
    FrameLoop loop = makeLoop(300000, 123500, true);
    loop.present = [] {
        std::fill(std::begin(keys), std::end(keys), 0); // presenting clears the key flags
        return false;
    };
    keys[VK_RIGHT] = 1;
    FrameLoopRun(loop);
    // The seek frame at 123500, then one frame at 124500, which ends the show.
    EXPECT_EQ(loop.framesDone, 2u);
    EXPECT_EQ(loop.showTime, 124500u);
    EXPECT_EQ(seeks, std::vector<uint32_t>{MusicBytesOf(124500)});
}

TEST(FrameLoop, WithoutDebugTheKeysDoNothing) {
    FrameLoop loop = makeLoop(100000, 1500, false);
    for (int k : {VK_LEFT, VK_RIGHT, VK_HOME, VK_NEXT, VK_PRIOR})
        keys[k] = 1;
    FrameApplySeeks(loop);
    EXPECT_TRUE(seeks.empty());
    EXPECT_EQ(fakeNow - loop.startTime, 1500u);
}

TEST(FrameLoop, OnlyTheExactLowerCaseWordFirstEnablesTheSeekKeys) {
    struct {
        std::vector<const char*> argv;
        bool debug;
    } const cases[] = {
        {{"glider", "-debug"}, true},
        {{"glider", "-debug", "-v"}, true},
        {{"glider", "--window", "-debug"}, true}, // the player's own words are not Base's
        {{"glider", "-DEBUG"}, false},
        {{"glider", "-v", "-debug"}, false},
        {{"glider", "-debug-log", "x.log"}, false},
        {{"glider"}, false},
    };
    for (const auto& c : cases) {
        PlayerOptions o;
        std::string error;
        ASSERT_TRUE(ParsePlayerOptions(static_cast<int>(c.argv.size()), c.argv.data(), &o, &error));
        EXPECT_EQ(o.debugKeys, c.debug) << c.argv.back();
    }
}

TEST(FrameLoop, TheShowEndsAt124000) {
    FrameLoop loop = makeLoop(1000, 0, false);
    FrameLoopStart(loop);
    loop.present = [] {
        fakeNow += 1000;
        return false;
    };
    FrameLoopRun(loop);
    // Frames at 0, 1000, ..., 124000: the frame that reaches the end is drawn, then it stops.
    EXPECT_EQ(loop.framesDone, 125u);
    EXPECT_EQ(loop.showTime, 124000u);
}

TEST(FrameLoop, TheQuitFlagEndsTheLoopAfterTheCurrentFrame) {
    FrameLoop loop = makeLoop(1000, 0, false);
    FrameLoopStart(loop);
    loop.present = [] { return true; };
    FrameLoopRun(loop);
    EXPECT_EQ(loop.framesDone, 1u);
}

// A stop signal arriving while a frame is drawn ends the loop once that frame is presented; the
// signal is only recorded, so the process goes on to its orderly end.
TEST(FrameLoop, AStopSignalEndsTheLoopAfterTheCurrentFrame) {
    StopSignalsInstall();
    FrameLoop loop = makeLoop(1000, 0, false);
    FrameLoopStart(loop);
    static int presented;
    presented = 0;
    loop.present = [] {
        if (++presented == 2) raise(SIGTERM);
        return false;
    };
    FrameLoopRun(loop);
    EXPECT_EQ(loop.framesDone, 2u);
    EXPECT_EQ(StopSignalCaught(), SIGTERM);
    EXPECT_EQ(StopSignalExitCode(SIGTERM), 143);
    StopSignalReset();
    signal(SIGTERM, SIG_DFL);
}

TEST(FrameLoop, MusicByteOffsets) {
    struct {
        uint64_t ms;
        uint32_t bytes;
    } const cases[] = {{0, 0},       {1, 176},       {2, 353},           {3, 529},           {5, 882},
                       {500, 88200}, {1000, 176400}, {124500, 21961800}, {123457, 21777815}, {7, 1235}};
    for (const auto& c : cases)
        EXPECT_EQ(MusicBytesOf(c.ms), c.bytes) << c.ms;
}
