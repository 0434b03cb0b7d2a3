// Live reload of a project's text twin (data/partN.kap.toml) under a running show (offscreen GL
// context, the show's own loading steps): a saved text is reloaded at the same show time and draws
// its picture; a text that does not load keeps the last good picture with the reader's line and
// column; interface reloads look the project up in the text it was last read from.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/watch.h"
#include "base_api.h"
#include "clear_project.h"
#include "gl_test.h"
#include "ife/ife_write.h"
#include "im_test.h"
#include "kap/kap_write.h"
#include "loop/clock.h"
#include "loop/frame_loop.h"
#include "loop/show_steps.h"
#include "timeline/kap.h"

namespace {

namespace fs = std::filesystem;

// The same as a text written by hand (line 9 holds the parameters, r at column 16).
std::string clearText(int r, int g, int b, const std::string& scenes = "",
                      const std::string& interfaces = "") {
    // The expected error places depend on this layout: a line added above `params`, or a change
    // before the value of `r`, moves 9:16. `scenes` and `interfaces` go between the brackets as
    // they are, so callers bring the quotes; empty text gives an empty list. Single quotes make
    // TOML literal strings, which keep backslashes. The colours are not checked here, which lets a
    // test write 300.
    return "name = 'part1 from text'\n"
           "start_ms = 0\n"
           "end_ms = 40000\n"
           "scenes = [" +
           scenes + "]\ninterfaces = [" + interfaces +
           "]\n"
           "[[operator]]\n"
           "type = 'clear'\n"
           "target = 0\n"
           "params = { r = " +
           std::to_string(r) + ", g = " + std::to_string(g) + ", b = " + std::to_string(b) +
           ", colour = 1, depth = 1, accum = 0, stencil = 0 }\n"
           "keys = [{ start = 0, end = 1000, curve = 'linear', values = [1000, 1000, 1000] }]\n";
}

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A clock that moves on 100 ms at every reading: the reload's own readings show in the start time.
uint32_t ticking = 0;
uint32_t readTicking(void*) {
    return ticking += 100;
}

// The folder and the loaded show outlive each test, and so does a saved part1.kap.toml. A later
// test starts from whatever part1 was last read from, while `loop` and `watch` start afresh.
class WatchTextTwin : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        static std::string folder;
        if (folder.empty()) {
            folder = makeTempDir("watch_text", false);
            ASSERT_FALSE(folder.empty());
            fs::create_directories(folder + "/data");
            fs::create_directories(folder + "/textures");
            // No project file names glow.ife. It is there for the text that lists it in the last
            // test.
            for (const char* name : {"h_blur.ife", "h1_blur.ife", "v_blur.ife", "glow.ife"})
                ASSERT_TRUE(IfeWriteFile(IfeInterfaceSpec{}, folder + "/data/" + name));
            ASSERT_TRUE(
                KapWriteFile(clearProject("part1", 0, 40000, 10, 60, 200), folder + "/data/part1.kap"));
            ASSERT_TRUE(
                KapWriteFile(clearProject("part2", 40000, 80000, 0, 200, 0), folder + "/data/part2.kap"));
            ASSERT_TRUE(
                KapWriteFile(clearProject("part3", 80000, 124000, 0, 0, 200), folder + "/data/part3.kap"));
            std::string why;
            ASSERT_TRUE(imTestBind(&why)) << why;
            // The loading steps take no path and find their files from the working directory, so
            // this has to come first.
            ASSERT_EQ(chdir(folder.c_str()), 0);
            ShowSetupResources(width(), height());
            ShowLoadProjects();
        }
        dir = folder;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        loop.clock = ShowClock{readTicking, nullptr};
        // At 5000 ms part1 is on screen, the only project whose text the tests change.
        FrameLoopStart(loop, 5000);
        std::string why;
        ASSERT_TRUE(WatchStart(watch, loop, dir + "/data", dir + "/textures", &why)) << why;
    }
    void TearDown() override { WatchStop(watch); }

    // Polls until `done` or `limitMs` of real time.
    template <typename Done> void pollUntil(Done done, uint32_t limitMs = 3000) {
        const uint32_t start = timeGetTime();
        // When time runs out this just returns, so each caller has to check the counters itself.
        while (!done() && timeGetTime() - start < limitMs) {
            usleep(10000);
            WatchPoll(watch, timeGetTime());
        }
    }
    GLTestPixel drawAt(uint32_t showTime) {
        ResetFixedFunctionState();
        ShowRenderProjects(showTime);
        return glTestPixel(400, 300);
    }
    void save(const std::string& name, const std::string& text) {
        // The stream replaces the old content and closes at the end of the statement, so the whole
        // text is on disk before the next poll.
        std::ofstream(dir + "/data/" + name) << text;
    }

    std::string dir;
    FrameLoop loop;
    Watch watch;
};

TEST_F(WatchTextTwin, ASavedTextIsReloadedAtTheSameTimeAndDrawsItsPicture) {
    ASSERT_TRUE(glTestNear(drawAt(loop.showTime), 10, 60, 200)) << drawAt(loop.showTime);
    // These bytes are kept to show at the end that reloading from the text leaves the project file
    // alone.
    const std::string binary = slurp(dir + "/data/part1.kap");
    const uint32_t showTime = loop.showTime, startTime = loop.startTime;
    save("part1.kap.toml", clearText(220, 30, 10));
    // Waiting for either counter ends the wait at once on a failure too, and the next line then
    // prints the reason.
    pollUntil([&] { return watch.reloaded + watch.failed > 0; });
    ASSERT_EQ(watch.reloaded, 1) << watch.lastMessage;
    EXPECT_EQ(watch.lastMessage, "[watch] reloaded data/part1.kap.toml at 5.000 s");
    EXPECT_EQ(loop.showTime, showTime);
    EXPECT_EQ(loop.startTime - startTime, 100u) << "the clock readings around the reload are taken out";
    // Only the text has this name; the project file says part1. It shows which of the two was
    // read.
    EXPECT_STREQ(ShowProject(0)->name, "part1 from text");
    EXPECT_TRUE(glTestNear(drawAt(loop.showTime), 220, 30, 10)) << drawAt(loop.showTime);
    EXPECT_TRUE(glTestNear(drawAt(50000), 0, 200, 0)) << "the other parts are untouched: " << drawAt(50000);
    EXPECT_EQ(slurp(dir + "/data/part1.kap"), binary) << "the player does not write the project file";
}

TEST_F(WatchTextTwin, ATextThatDoesNotLoadKeepsTheLastGoodPictureWithItsPlace) {
    // The first two cases fail while the text is read and name a line and column: 300 is above
    // 255, and 1:8 is the place just after the seven characters `name = `. The other two are valid
    // texts that name a file which does not exist, so the message names that file instead. Its
    // path is given under data, whether the text had a full path or a bare name.
    const std::string stays = "[watch] data/part1.kap.toml does not load, the last good version stays: ";
    const struct {
        std::string text, message;
    } cases[] = {
        {clearText(300, 30, 10),
         stays + "data/part1.kap.toml:9:16: operator 0 (clear): found 300 for parameter r, "
                 "expected an integer 0..255"},
        {"name = \n", stays + "data/part1.kap.toml:1:8: not TOML: "},
        {clearText(220, 30, 10, "'C:\\show\\data\\missing.scx'"), stays + "scene file data\\missing.scx: "},
        {clearText(220, 30, 10, "", "'missing.ife'"),
         stays + "Runtime error 2: interface file data\\missing.ife cannot be opened"},
    };
    const GLTestPixel before = drawAt(loop.showTime);
    int failed = 0;
    for (const auto& c : cases) {
        save("part1.kap.toml", c.text);
        // The counter keeps growing over the cases, so each one waits for a failure beyond those
        // already seen. The assertion below then moves the expected count on.
        pollUntil([&] { return watch.failed > failed; });
        ASSERT_EQ(watch.failed, ++failed) << c.message;
        // `rfind` from position 0 can only match at the very start, so this checks the beginning
        // of the message and leaves the rest open.
        EXPECT_EQ(watch.lastMessage.rfind(c.message, 0), 0u) << c.message << "\n" << watch.lastMessage;
        const GLTestPixel after = drawAt(loop.showTime);
        EXPECT_TRUE(glTestNear(after, before.r, before.g, before.b)) << before << " then " << after;
    }
    EXPECT_EQ(watch.reloaded, 0);
    // Mended, it reloads.
    save("part1.kap.toml", clearText(30, 140, 30));
    pollUntil([&] { return watch.reloaded > 0; });
    EXPECT_EQ(watch.reloaded, 1) << watch.lastMessage;
    EXPECT_TRUE(glTestNear(drawAt(loop.showTime), 30, 140, 30)) << drawAt(loop.showTime);
}

TEST_F(WatchTextTwin, InterfacesAreLookedUpInWhatTheProjectWasLastReadFrom) {
    // The project file lists no interface; its text lists glow.ife.
    save("part1.kap.toml", clearText(220, 30, 10, "", "'data\\glow.ife'"));
    pollUntil([&] { return watch.reloaded + watch.failed > 0; });
    ASSERT_EQ(watch.reloaded, 1) << watch.lastMessage;
    // The list now comes from the text, which makes glow.ife a file in use.
    ASSERT_EQ(ShowProject(0)->interfacecount, 1);
    IfeInterfaceSpec changed;
    changed.comment = "changed";
    ASSERT_TRUE(IfeWriteFile(changed, dir + "/data/glow.ife"));
    // The first reload is already counted, so the sum has to pass 1 before this change has been
    // handled.
    pollUntil([&] { return watch.reloaded + watch.failed > 1; });
    EXPECT_EQ(watch.reloaded, 2) << "the text's interface is in use: " << watch.lastMessage;
    EXPECT_EQ(watch.lastMessage, "[watch] reloaded data/glow.ife at 5.000 s");
    // Back to the project file: glow.ife is no longer used.
    ASSERT_TRUE(KapWriteFile(clearProject("part1", 0, 40000, 10, 60, 200), dir + "/data/part1.kap"));
    // The text is still on disk and still lists glow.ife. Writing the project file makes that the
    // source again, so the latest one read decides, not the presence of a text.
    pollUntil([&] { return watch.reloaded > 2; });
    ASSERT_EQ(watch.reloaded, 3) << watch.lastMessage;
    EXPECT_EQ(ShowProject(0)->interfacecount, 0);
    // The same kind of write was reloaded above. Now no project uses the file, so after the full
    // wait the count must still be 3.
    ASSERT_TRUE(IfeWriteFile(IfeInterfaceSpec{}, dir + "/data/glow.ife"));
    pollUntil([&] { return false; }, 2 * kWatchSettleMs + 100);
    EXPECT_EQ(watch.reloaded, 3) << watch.lastMessage;
    EXPECT_EQ(watch.failed, 0) << watch.lastMessage;
    EXPECT_TRUE(watch.pending.empty());
}

} // namespace
