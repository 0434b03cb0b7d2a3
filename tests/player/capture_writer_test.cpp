// The frame writer in-process on the built modules and the small show: the frames the writer
// thread writes and the frames the main thread writes itself when the queue is full are the same
// files, none missing, none extra.
#include <gtest/gtest.h>

#include <filesystem>

#include "base_api.h"
#include "startup/base.h"
#include "capture/capture.h"
#include "startup/gl.h"
#include "startup/im.h"
#include "loop/player.h"
#include "startup/registry.h"
#include "loop/window.h"
#include "glider/ospath.h"
#include "runtime.h"
#include "small_show.h"

namespace fs = std::filesystem;

TEST(CaptureWriter, FramesWrittenByEitherThreadAreTheSame) {
    const std::string dir =
        makeRuntime("capture-writer", {builtModule("Base"), builtModule("GX"), builtModule("IM")});
    std::string why;
    ASSERT_TRUE(writeSmallShow(dir, &why)) << why;
    BindBase(dir + "/Modules/Base-w32.so", {glider::toSystemPath(dir + "/glider")});
    GLRegisterUnits();
    IMRegisterUnit();
    RunInitProcs();
    displayRequest.fullScreen = false;
    displayRequest.hidden = true;
    displayRequest.width = 160;
    displayRequest.height = 120;
    ASSERT_TRUE(OpenAndLoadShow());
    ASSERT_NE(txSave, nullptr);

    CaptureSettings s;
    s.fps = 10;
    s.from = 500;
    s.to = 2500; // 20 frames
    s.writeMusic = false;
    s.quiet = true;
    const std::string queued = makeTempDir("capture-queued", false);
    const std::string direct = makeTempDir("capture-direct", false);
    s.dir = queued;
    ASSERT_EQ(RunCapture(s), 0);
    s.dir = direct;
    s.queueFrames = 0; // every frame goes past the queue: the main thread writes it
    ASSERT_EQ(RunCapture(s), 0);

    size_t files = 0;
    for (auto& e : fs::directory_iterator(direct))
        files += e.path().extension() == ".png";
    EXPECT_EQ(files, 20u);
    for (uint64_t k = 0; k < 20; ++k) {
        const std::string name = CaptureFrameName(k);
        const std::string a = readFile(queued + "/" + name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, readFile(direct + "/" + name)) << name;
    }
    EXPECT_FALSE(fs::exists(direct + "/" + CaptureFrameName(20)));
    CloseWindow();
}
