// The show's loading steps and frame rendering end to end, on files made here: the blur
// interfaces and three projects in a data folder, loaded through the show steps and rendered at
// show times. The blur idiom (grab, horizontal pass, copy into buffer 0, vertical pass) turns the
// picture over twice, so it comes out upright; interface overlays draw over cleared pictures;
// project windows map show time onto 0..1000.
#include "loop/frame_loop.h"
#include "loop/show_steps.h"
#include "timeline/timeline.h"
#include "interface/ife_cover.h"

#include "startup/gl.h"
#include "gl_test.h"
#include "ife/ife_write.h"
#include "kap/kap_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One full-screen layer showing `texture` tinted by (r, g, b), without blending.
IfeInterfaceSpec fullScreen(const char* texture, float r, float g, float b) {
    IfeKeySpec key;
    key.r = r;
    key.g = g;
    key.b = b;
    IfeLayerSpec layer;
    layer.texture = texture;
    layer.keys = {key};
    IfeInterfaceSpec s;
    s.layers = {layer};
    return s;
}

// A plain red quad over the top half of the 1024 x 768 space ("RT" layers have no texture here).
IfeInterfaceSpec redTopHalf() {
    IfeKeySpec key;
    key.y = 576;
    key.height = 384;
    key.g = 0;
    key.b = 0;
    IfeLayerSpec layer;
    layer.texture = "RT";
    layer.keys = {key};
    IfeInterfaceSpec s;
    s.layers = {layer};
    return s;
}

KapOperatorSpec always(KapOperatorSpec op, int v = 1000) {
    op.keys.push_back(KapKey(0, 999, v, v, v));
    return op;
}

// Blue below, red on top, then grab and blur with the given variant.
KapProjectSpec blurProject(int32_t start, int32_t end, uint8_t variant) {
    KapProjectSpec p;
    p.name = "blur";
    p.starttime = start;
    p.endtime = end;
    p.interfaces = {"C:\\authoring\\data\\red_top.ife"};
    p.operators = {always(KapClear(0, 0, 255, true, true, false, false)), always(KapInterface(0)),
                   always(KapGrab(0, 0, 1024, 768, 1)), always(KapBlur(variant))};
    return p;
}

class ShowSteps : public GLTest {
  protected:
    static void SetUpTestSuite() {
        folder = makeTempDir("showsteps", false);
        ASSERT_FALSE(folder.empty());
        std::string data = folder + "/data";
        mkdir(data.c_str(), 0755);
        // The horizontal passes read the grabbed buffer 1; the vertical pass reads buffer 0.
        ASSERT_TRUE(IfeWriteFile(fullScreen("BUF1.JPG", 255, 255, 255), data + "/h_blur.ife"));
        ASSERT_TRUE(IfeWriteFile(fullScreen("BUF1.JPG", 255, 255, 0), data + "/h1_blur.ife"));
        ASSERT_TRUE(IfeWriteFile(fullScreen("BUF0.JPG", 255, 255, 255), data + "/v_blur.ife"));
        ASSERT_TRUE(IfeWriteFile(redTopHalf(), data + "/red_top.ife"));
        ASSERT_TRUE(KapWriteFile(blurProject(0, 10000, 0), data + "/part1.kap"));
        ASSERT_TRUE(KapWriteFile(blurProject(10000, 20000, 1), data + "/part2.kap"));
        KapProjectSpec third;
        third.name = "timing";
        third.starttime = 20000;
        third.endtime = 30000;
        KapOperatorSpec white = KapClear(255, 255, 255, true, false, false, false);
        white.keys = {KapKey(0, 499, 1000, 1000, 1000)};
        KapOperatorSpec green = KapClear(0, 255, 0, true, false, false, false);
        green.keys = {KapKey(500, 999, 1000, 1000, 1000)};
        third.operators = {white, green};
        ASSERT_TRUE(KapWriteFile(third, data + "/part3.kap"));
    }

    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        static bool loaded = false;
        if (!loaded) {
            ShowSetupResources(width(), height());
            ShowLoadProjects();
            loaded = true;
        }
    }

    // The frame loop's reset, then the projects at show time `ms`.
    static void frame(uint32_t ms) {
        ResetFixedFunctionState();
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ShowRenderProjects(ms);
    }

    static std::string folder;
};

std::string ShowSteps::folder;

TEST_F(ShowSteps, LoadingFilledTheBufferTableAndTheBlurInterfaces) {
    for (int b = 0; b < TIMELINE_BUFFERS; ++b)
        EXPECT_EQ(ifeBuffers[b], static_cast<int32_t>(bufferTextures[b]));
    ASSERT_EQ(hBlur.layercount, 1);
    ASSERT_EQ(h1Blur.layercount, 1);
    ASSERT_EQ(vBlur.layercount, 1);
    EXPECT_EQ(hBlur.layers[0].handle, static_cast<int32_t>(bufferTextures[1]));
    EXPECT_EQ(vBlur.layers[0].handle, static_cast<int32_t>(bufferTextures[0]));
}

TEST_F(ShowSteps, BlurTurnsThePictureOverTwice) {
    frame(5000);
    // Upright after both passes: red on top, blue below.
    EXPECT_TRUE(glTestNear(glTestPixel(400, 500), 255, 0, 0, 3)) << glTestPixel(400, 500);
    EXPECT_TRUE(glTestNear(glTestPixel(400, 100), 0, 0, 255, 3)) << glTestPixel(400, 100);
    // Between the passes the picture was upside down: buffer 0 holds it with blue on top, or
    // (the blur's shortcut right after a grab) holds it the right way up and is marked turned
    // over, so that the layers showing it draw it the other way up.
    std::vector<uint8_t> rgb(800 * 600 * 3);
    glBindTexture(GL_TEXTURE_2D, bufferTextures[0]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    EXPECT_TRUE(ifeBufferTurned[0]); // the test's blur interfaces copy: the shortcut is taken
    const size_t bottomRow = 400 * 3, topRow = (599 * 800 + 400) * 3;
    const size_t blueRow = ifeBufferTurned[0] ? bottomRow : topRow;
    const size_t redRow = ifeBufferTurned[0] ? topRow : bottomRow;
    EXPECT_GE(rgb[redRow], 250);
    EXPECT_LE(rgb[redRow + 2], 5);
    EXPECT_LE(rgb[blueRow], 5);
    EXPECT_GE(rgb[blueRow + 2], 250);
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(ShowSteps, SecondBlurVariantUsesTheOtherHorizontalPass) {
    frame(15000);
    // h1_blur keeps red and green only: the blue half comes out black.
    EXPECT_TRUE(glTestNear(glTestPixel(400, 500), 255, 0, 0, 3)) << glTestPixel(400, 500);
    EXPECT_TRUE(glTestNear(glTestPixel(400, 100), 0, 0, 0, 3)) << glTestPixel(400, 100);
}

TEST_F(ShowSteps, ProjectWindowsMapShowTime) {
    const struct {
        uint32_t ms;
        int r, g, b;
    } cases[] = {
        {24999, 255, 255, 255},                         // project time 499.9: the first key
        {25000, 0, 255, 0},                             // 500: the second key
        {29999, 0, 255, 0},     {30000, 128, 128, 128}, // the window has ended: nothing drawn
        {40000, 128, 128, 128},
    };
    for (const auto& c : cases) {
        frame(c.ms);
        EXPECT_TRUE(glTestNear(glTestPixel(20, 20), c.r, c.g, c.b, 2)) << c.ms << ": " << glTestPixel(20, 20);
    }
}

} // namespace
