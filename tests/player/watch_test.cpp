// Live reload under a running show (offscreen GL context, the show's own loading steps): a project
// file changed on disk is reloaded within a second at the same show time and draws its new
// picture; a broken file keeps the last good picture with the loader's message; files the show
// does not use reload nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base_api.h"
#include "gl_test.h"
#include "ife/ife_write.h"
#include "kap/kap_write.h"
#include "loop/clock.h"
#include "loop/frame_loop.h"
#include "loop/show_steps.h"
#include "loop/watch.h"
#include "startup/gl.h"

namespace {

namespace fs = std::filesystem;

// A project that clears the whole picture to one colour over its window.
KapProjectSpec clearProject(const char* name, int32_t start, int32_t end, uint8_t r, uint8_t g, uint8_t b) {
    KapProjectSpec p;
    p.name = name;
    p.starttime = start;
    p.endtime = end;
    KapOperatorSpec clear = kapClear(r, g, b, true, true, false, false);
    clear.keys.push_back(kapKey(0, 1000, 1000, 1000, 1000));
    p.operators.push_back(clear);
    return p;
}

// A clock that moves on 100 ms at every reading: the reload's own readings show in the start time.
uint32_t ticking = 0;
uint32_t readTicking(void*) {
    return ticking += 100;
}

class WatchShow : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        static std::string folder;
        if (folder.empty()) {
            folder = makeTempDir("watch", false);
            ASSERT_FALSE(folder.empty());
            fs::create_directories(folder + "/data");
            fs::create_directories(folder + "/textures");
            for (const char* name : {"h_blur.ife", "h1_blur.ife", "v_blur.ife"})
                ASSERT_TRUE(ifeWriteFile(IfeInterfaceSpec{}, folder + "/data/" + name));
            ASSERT_TRUE(
                kapWriteFile(clearProject("part1", 0, 40000, 10, 60, 200), folder + "/data/part1.kap"));
            ASSERT_TRUE(
                kapWriteFile(clearProject("part2", 40000, 80000, 0, 200, 0), folder + "/data/part2.kap"));
            ASSERT_TRUE(
                kapWriteFile(clearProject("part3", 80000, 124000, 0, 0, 200), folder + "/data/part3.kap"));
            ASSERT_EQ(chdir(folder.c_str()), 0);
            ShowSetupResources(width(), height());
            ShowLoadProjects();
        }
        dir = folder;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        loop.clock = ShowClock{readTicking, nullptr};
        FrameLoopStart(loop, 5000);
        std::string why;
        ASSERT_TRUE(WatchStart(watch, loop, dir + "/data", dir + "/textures", &why)) << why;
    }
    void TearDown() override { WatchStop(watch); }

    // Polls until `done` or `limitMs` of real time; returns the real time it took.
    template <typename Done> uint32_t pollUntil(Done done, uint32_t limitMs = 3000) {
        const uint32_t start = timeGetTime();
        while (!done() && timeGetTime() - start < limitMs) {
            usleep(10000);
            WatchPoll(watch, timeGetTime());
        }
        return timeGetTime() - start;
    }
    GLTestPixel drawAt(uint32_t showTime) {
        ResetFixedFunctionState();
        ShowRenderProjects(showTime);
        return glTestPixel(400, 300);
    }

    std::string dir;
    FrameLoop loop;
    Watch watch;
};

TEST_F(WatchShow, ChangedProjectIsReloadedAtTheSameTimeAndDrawsItsNewPicture) {
    ASSERT_TRUE(glTestNear(drawAt(loop.showTime), 10, 60, 200)) << drawAt(loop.showTime);
    const uint32_t showTime = loop.showTime, startTime = loop.startTime;
    ASSERT_TRUE(kapWriteFile(clearProject("part1", 0, 40000, 220, 30, 10), dir + "/data/part1.kap"));
    const uint32_t took = pollUntil([&] { return watch.reloaded > 0; });
    ASSERT_EQ(watch.reloaded, 1) << watch.lastMessage;
    EXPECT_LT(took, 1000u) << "reloaded within a second";
    EXPECT_EQ(watch.lastMessage, "[watch] reloaded data/part1.kap at 5.000 s");
    // The same show time: the clock readings around the reload are taken out of the start time.
    EXPECT_EQ(loop.showTime, showTime);
    EXPECT_EQ(loop.startTime - startTime, 100u);
    EXPECT_TRUE(glTestNear(drawAt(loop.showTime), 220, 30, 10)) << drawAt(loop.showTime);
    // The other parts are untouched.
    EXPECT_TRUE(glTestNear(drawAt(50000), 0, 200, 0)) << drawAt(50000);
}

TEST_F(WatchShow, BrokenProjectKeepsTheLastGoodPictureWithTheMessage) {
    const GLTestPixel before = drawAt(loop.showTime);
    {
        std::ofstream broken(dir + "/data/part1.kap", std::ios::binary | std::ios::trunc);
        broken << "\x05part1"; // a name, then nothing of what must follow
    }
    pollUntil([&] { return watch.failed > 0; });
    ASSERT_EQ(watch.failed, 1);
    EXPECT_EQ(watch.reloaded, 0);
    EXPECT_NE(watch.lastMessage.find("[watch] data/part1.kap does not load, the last good version stays: "
                                     "project file data\\part1.kap: "),
              std::string::npos)
        << watch.lastMessage;
    const GLTestPixel after = drawAt(loop.showTime);
    EXPECT_TRUE(glTestNear(after, before.r, before.g, before.b)) << before << " then " << after;
    // Mended, it reloads again.
    ASSERT_TRUE(kapWriteFile(clearProject("part1", 0, 40000, 30, 140, 30), dir + "/data/part1.kap"));
    pollUntil([&] { return watch.reloaded > 0; });
    EXPECT_EQ(watch.reloaded, 1) << watch.lastMessage;
    EXPECT_TRUE(glTestNear(drawAt(loop.showTime), 30, 140, 30)) << drawAt(loop.showTime);
}

TEST_F(WatchShow, FilesTheShowDoesNotUseReloadNothing) {
    std::ofstream(dir + "/data/notes.txt") << "not part of the show";
    std::ofstream(dir + "/textures/unused.png") << "not an image either";
    std::ofstream(dir + "/data/.part1.kap.swp") << "an editor's working file";
    pollUntil([&] { return false; }, 2 * kWatchSettleMs + 100);
    EXPECT_EQ(watch.reloaded, 0);
    EXPECT_EQ(watch.failed, 0) << watch.lastMessage;
    EXPECT_TRUE(watch.pending.empty());
}

} // namespace
