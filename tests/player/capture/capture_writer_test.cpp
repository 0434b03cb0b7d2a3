// The frame writer in-process on the built modules and the small show: the same frames whatever
// the queue's length (the renderer waiting on a full queue of one, or running ahead of a longer
// one), none missing, none extra, and no temporary file left.
#include <gtest/gtest.h>

#include <filesystem>

#include "base_api.h"
#include "capture/capture.h"
#include "startup/gl.h"
#include "startup/im.h"
#include "loop/window.h"
#include "small_show.h"

namespace fs = std::filesystem;

TEST(CaptureWriter, TheQueueLengthChangesNothingInTheFrames) {
    std::string why;
    ASSERT_TRUE(startSmallShowHidden("capture-writer", 160, 120, &why)) << why;
    ASSERT_NE(txSave, nullptr);

    CaptureSettings s;
    s.fps = 10;
    s.from = 500;
    s.to = 2500; // frames 5 to 24
    s.writeMusic = false;
    s.quiet = true;
    const std::string longQueue = makeTempDir("capture-queued", false);
    const std::string shortQueue = makeTempDir("capture-direct", false) + "/made/here";
    s.dir = longQueue;
    s.queueFrames = 8;
    ASSERT_EQ(RunCapture(s), 0);
    s.dir = shortQueue; // a folder that does not exist yet is made, parents included
    s.queueFrames = 1;
    ASSERT_EQ(RunCapture(s), 0);

    const auto files = std::distance(fs::directory_iterator(shortQueue), fs::directory_iterator());
    EXPECT_EQ(files, 20); // 20 frames, no music.wav, no temporary file
    for (uint64_t k = 5; k < 25; ++k) {
        const std::string name = CaptureFrameName(k);
        const std::string a = readFile(longQueue + "/" + name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, readFile(shortQueue + "/" + name)) << name;
    }
    EXPECT_FALSE(fs::exists(shortQueue + "/" + CaptureFrameName(25)));
    CloseWindow();
}
