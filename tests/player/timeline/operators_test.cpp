// Operators read back from the render-size picture (800 x 600, authored 1024 x 768): clears and
// masks, viewports, additive noise, buffer overlays and their blend modes, grabs into buffers,
// shader passes without programs, file order and several active keys of one operator, and
// indices outside their lists.
#include "timeline/timeline.h"

#include "interface/ife_cover.h"
#include "startup/gl.h"
#include "random/random.h"
#include "gl_test.h"
#include "test_project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class Operators : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        TimelineSetupOnce(width(), height());
        glTestErrors();
    }

    static void fill(int r, int g, int b) {
        glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Renders a project of the given operators at project time t.
    static void render(const std::vector<KapOperatorSpec>& ops, float t = 500) {
        KapProjectSpec desc;
        desc.operators = ops;
        TestProject p(desc);
        ProjectRender(&p.project, t);
    }
    // Puts a picture of one colour into buffer b (through the grab operator).
    static void bufferOfColour(int b, int r, int g, int bl) {
        fill(r, g, bl);
        render({withValue(KapGrab(0, 0, 1024, 768, static_cast<uint8_t>(b)), 1000)});
    }
    static void textureSize(uint32_t texture, int* w, int* h) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, h);
    }
};

TEST_F(Operators, SetupMadeTheResources) {
    EXPECT_FLOAT_EQ(scaleX, 0.78125f);
    EXPECT_FLOAT_EQ(scaleY, 0.78125f);
    const int sizes[TIMELINE_BUFFERS] = {800, 800, 800, 800, 256, 256, 256, 256};
    for (int b = 0; b < TIMELINE_BUFFERS; ++b) {
        int w = 0, h = 0;
        if (b == 5) continue; // the grab test redefines it
        textureSize(bufferTextures[b], &w, &h);
        EXPECT_EQ(w, sizes[b]) << "buffer " << b;
        EXPECT_EQ(h, b < 4 ? 600 : 256) << "buffer " << b;
    }
    for (int q = 0; q < TIMELINE_NOISE_TEXTURES; ++q)
        EXPECT_NE(noiseTextures[q], 0u);
    EXPECT_EQ(programA, 0u);
    EXPECT_EQ(programB, 0u);
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(Operators, SetupTablesAndNoiseFollowTheOneGenerator) {
    RandomReset();
    TimelineSetup(width(), height());
    RandomReset();
    for (int i = 0; i < TIMELINE_POINTS; ++i) {
        ASSERT_EQ(pointX[i], RandomInt(5000) - 3000) << i;
        ASSERT_EQ(pointY[i], RandomInt(5000) - 3000) << i;
        ASSERT_EQ(pointZ[i], RandomInt(5000) - 3000) << i;
        ASSERT_EQ(pointBright[i], RandomInt(1000) / 2000.0f + 0.5f) << i;
    }
    std::vector<uint8_t> expected(256 * 256), actual(256 * 256);
    for (int q = 0; q < 2; ++q) {
        for (uint8_t& b : expected)
            b = static_cast<uint8_t>(RandomInt(256));
        glBindTexture(GL_TEXTURE_2D, noiseTextures[q]);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, actual.data());
        EXPECT_EQ(actual, expected) << "noise texture " << q;
    }
}

struct ClearCase {
    const char* what;
    uint8_t r, g, b;
    bool color, depth, stencil;
    float v;
    int er, eg, eb; // expected colour (the picture was (10, 20, 30))
};

// Draws a white square over the centre pixel at normalised depth `ndcZ` with the tests `setUp`
// turns on, on a black pixel, and tells whether it landed. Depth and stencil stay as they were.
template <typename SetUp> bool probe(SetUp setUp, float ndcZ) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_SCISSOR_TEST);
    glScissor(400, 300, 1, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (GLenum off : {GL_TEXTURE_2D, GL_LIGHTING, GL_BLEND, GL_ALPHA_TEST, GL_CULL_FACE, GL_FOG,
                       GL_DEPTH_TEST, GL_STENCIL_TEST})
        glDisable(off);
    glDepthMask(GL_FALSE);
    setUp();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, -0.5f, ndcZ);
    glVertex3f(0.5f, -0.5f, ndcZ);
    glVertex3f(0.5f, 0.5f, ndcZ);
    glVertex3f(-0.5f, 0.5f, ndcZ);
    glEnd();
    glPopAttrib();
    return glTestPixel(400, 300).r == 255;
}

// The probe at window depth `z` (0 to 1) with GL_LESS: true when the depth buffer holds more than
// z at the centre.
bool depthBelow(float z) {
    return probe(
        [&] {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
        },
        2 * z - 1);
}

// The probe with the stencil test GL_EQUAL `value`: true when the stencil buffer holds it there.
bool stencilIs(int value) {
    return probe(
        [&] {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, value, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        },
        0);
}

TEST_F(Operators, ClearColoursAndMasks) {
    const ClearCase cases[] = {
        {"colour at full strength", 255, 128, 0, true, false, false, 1000, 255, 128, 0},
        {"colour at half strength", 255, 128, 0, true, false, false, 500, 128, 64, 0},
        {"strength 0 is black", 255, 255, 255, true, false, false, 0, 0, 0, 0},
        {"depth only keeps the colour", 255, 255, 255, false, true, false, 1000, 10, 20, 30},
        {"stencil only keeps the colour", 255, 255, 255, false, false, true, 1000, 10, 20, 30},
        {"everything", 0, 0, 255, true, true, true, 1000, 0, 0, 255},
    };
    for (const ClearCase& c : cases) {
        fill(10, 20, 30);
        glClearDepth(0.5);
        glClearStencil(7);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClearDepth(1.0);
        glClearStencil(0);
        render(
            {withValue(KapClear(c.r, c.g, c.b, c.color, c.depth, false, c.stencil), static_cast<int>(c.v))});
        GLTestPixel p = glTestPixel(400, 300);
        EXPECT_TRUE(glTestNear(p, c.er, c.eg, c.eb, 1)) << c.what << ": " << p;
        if (glPath == GlPath::Es3) {
            // OpenGL ES 3.0 reads neither depth nor stencil back: probes that draw only where the
            // buffer holds the value tell them apart instead.
            EXPECT_EQ(depthBelow(0.75f), c.depth) << c.what;
            EXPECT_EQ(stencilIs(7), !c.stencil) << c.what;
            EXPECT_EQ(glTestErrors(), 0u) << c.what;
            continue;
        }
        float depth = 0;
        glReadPixels(400, 300, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_NEAR(depth, c.depth ? 1.0f : 0.5f, 1e-3) << c.what;
        uint8_t stencil = 99;
        glReadPixels(400, 300, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
        EXPECT_EQ(stencil, c.stencil ? 0 : 7) << c.what;
        EXPECT_EQ(glTestErrors(), 0u) << c.what;
    }
}

TEST_F(Operators, ViewportScalesTheAuthoredSize) {
    const struct {
        int x, y, w, h, v;
        GLint expected[4];
    } cases[] = {
        {0, 0, 1024, 768, 1000, {0, 0, 800, 600}},
        {0, 0, 1024, 768, 500, {0, 0, 400, 300}},
        {100, 50, 512, 384, 1000, {100, 50, 400, 300}}, // x and y are not scaled
        {0, 0, 16, 48, 1000, {0, 0, 12, 38}},           // 12.5 and 37.5: halves go to even
        {0, 0, 1024, 768, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        render({withValue(KapViewport(c.x, c.y, c.w, c.h), c.v)});
        GLint vp[4] = {-1, -1, -1, -1};
        glGetIntegerv(GL_VIEWPORT, vp);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(vp[i], c.expected[i]) << c.w << "x" << c.h << " v " << c.v;
    }
    glViewport(0, 0, width(), height());
}

TEST_F(Operators, ViewportLimitsWhatTheNextOperatorDraws) {
    bufferOfColour(1, 255, 255, 255);
    fill(0, 0, 0);
    render({withValue(KapViewport(0, 0, 512, 384), 1000),
            withValue(KapBufferOverlay(255, 255, 255, 1, 0), 1000)});
    EXPECT_TRUE(glTestNear(glTestPixel(10, 10), 255, 255, 255)) << glTestPixel(10, 10);
    EXPECT_TRUE(glTestNear(glTestPixel(398, 298), 255, 255, 255)) << glTestPixel(398, 298);
    EXPECT_TRUE(glTestNear(glTestPixel(401, 301), 0, 0, 0)) << glTestPixel(401, 301);
    EXPECT_TRUE(glTestNear(glTestPixel(700, 500), 0, 0, 0)) << glTestPixel(700, 500);
    glViewport(0, 0, width(), height());
}

TEST_F(Operators, NoiseIsAddedOverThePicture) {
    fill(100, 100, 100);
    render({withValue(KapNoise(), 0)});
    EXPECT_TRUE(glTestNear(glTestPixel(123, 456), 100, 100, 100)) << "strength 0 adds nothing";

    fill(100, 100, 100);
    render({withValue(KapNoise(), 500)});
    std::vector<GLTestPixel> px = glTestPixels(0, 0, 800, 600);
    long sum = 0;
    int lowest = 255, highest = 0;
    for (const GLTestPixel& p : px) {
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
        sum += p.r;
        lowest = std::min<int>(lowest, p.r);
        highest = std::max<int>(highest, p.r);
    }
    double mean = static_cast<double>(sum) / static_cast<double>(px.size());
    EXPECT_GE(lowest, 99) << "additive: never darker than the picture";
    EXPECT_GE(highest, 200);
    EXPECT_NEAR(mean, 100 + 0.5 * 127.5, 12) << "half-strength noise averages half of 127.5 on top";
    EXPECT_EQ(glTestErrors(), 0u);
}

struct OverlayCase {
    const char* what;
    uint8_t r, g, b, blend;
    int v;
    int er, eg, eb;
};

TEST_F(Operators, BufferOverlayBlendModes) {
    // Buffer (200, 100, 50) over the picture (40, 80, 120).
    const OverlayCase cases[] = {
        {"no blending", 255, 255, 255, 0, 1000, 200, 100, 50},
        {"no blending, tinted at half strength", 255, 0, 255, 0, 500, 100, 0, 25},
        {"additive", 255, 255, 255, 1, 1000, 240, 180, 170},
        // src * src + dst * (1 - src)
        {"colour", 255, 255, 255, 2, 1000, 166, 88, 106},
        {"other values leave blending as it was (off)", 255, 255, 255, 9, 1000, 200, 100, 50},
    };
    bufferOfColour(1, 200, 100, 50);
    for (const OverlayCase& c : cases) {
        fill(40, 80, 120);
        glDisable(GL_BLEND);
        render({withValue(KapBufferOverlay(c.r, c.g, c.b, 1, c.blend), c.v)});
        GLTestPixel p = glTestPixel(400, 300);
        EXPECT_TRUE(glTestNear(p, c.er, c.eg, c.eb)) << c.what << ": " << p;
    }
    // Blending left on by an earlier additive overlay stays on for blend value 9.
    fill(40, 80, 120);
    render({withValue(KapBufferOverlay(255, 255, 255, 1, 1), 0),
            withValue(KapBufferOverlay(255, 255, 255, 1, 9), 1000)});
    EXPECT_TRUE(glTestNear(glTestPixel(400, 300), 240, 180, 170)) << glTestPixel(400, 300);
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(Operators, OverlayDrawsTheBufferUpright) {
    // A grab keeps the picture's orientation, and the overlay quad shows it the same way up.
    fill(0, 0, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 300, 800, 300);
    fill(255, 0, 0); // top half red
    glDisable(GL_SCISSOR_TEST);
    render({withValue(KapGrab(0, 0, 1024, 768, 2), 1000)});
    fill(0, 0, 255);
    render({withValue(KapBufferOverlay(255, 255, 255, 2, 0), 1000)});
    EXPECT_TRUE(glTestNear(glTestPixel(400, 550), 255, 0, 0)) << glTestPixel(400, 550);
    EXPECT_TRUE(glTestNear(glTestPixel(400, 50), 0, 0, 0)) << glTestPixel(400, 50);
}

// A whole-frame buffer shown over a viewport of its size is drawn texel for pixel (with nearest
// filtering): the picture is the buffer's own pixels, and the buffer keeps its linear filters.
// Over a viewport of another size the overlay still filters linearly.
TEST_F(Operators, OverlayOfAWholeFrameBufferIsTexelForPixel) {
    const std::vector<uint8_t> pixels = glTestColumnPicture(800, 600);
    glBindTexture(GL_TEXTURE_2D, bufferTextures[3]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 800, 600, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    fill(0, 0, 0);
    render({withValue(KapBufferOverlay(255, 255, 255, 3, 0), 1000)});
    const std::vector<GLTestPixel> picture = glTestPixels(0, 0, 800, 600);
    int wrong = 0;
    for (size_t i = 0; i < picture.size() && wrong < 5; ++i) {
        const uint8_t* want = &pixels[i * 3];
        const GLTestPixel got = picture[i];
        if (got.r != want[0] || got.g != want[1] || got.b != want[2]) {
            ADD_FAILURE() << "pixel " << i % 800 << ", " << i / 800 << ": " << got;
            ++wrong;
        }
    }
    GLint minFilter = 0, magFilter = 0;
    glBindTexture(GL_TEXTURE_2D, bufferTextures[3]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);

    // Shrunk onto a viewport of half the width, each pixel mixes a black column with a white one.
    fill(0, 0, 0);
    glViewport(0, 0, 400, 600);
    render({withValue(KapBufferOverlay(255, 255, 255, 3, 0), 1000)});
    glViewport(0, 0, 800, 600);
    for (int x : {10, 11, 200, 201}) {
        const GLTestPixel p = glTestPixel(x, 300);
        EXPECT_NEAR(p.g, 128, 2) << "column " << x << ": " << p;
    }
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(Operators, GrabIntoBuffer5RedefinesItsSize) {
    int w = 0, h = 0;
    textureSize(bufferTextures[5], &w, &h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    fill(0, 255, 0);
    render({withValue(KapGrab(0, 0, 1024, 768, 5), 1000)});
    textureSize(bufferTextures[5], &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    render({withValue(KapGrab(10, 20, 1024, 768, 5), 500)});
    textureSize(bufferTextures[5], &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    std::vector<uint8_t> rgb(400 * 300 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[rgb.size() - 2], 255);
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(Operators, ShaderPassWithoutProgramDrawsTheBuffer) {
    bufferOfColour(3, 30, 60, 90);
    for (int type : {KAP_OP_SHADER_A, KAP_OP_SHADER_B}) {
        fill(200, 200, 200);
        glColor3f(0, 0, 0);
        render({withValue(KapShaderPass(type, 3), 1000)});
        EXPECT_TRUE(glTestNear(glTestPixel(400, 300), 30, 60, 90)) << type << ": " << glTestPixel(400, 300);
    }
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(Operators, FileOrderAndSeveralActiveKeys) {
    bufferOfColour(2, 255, 255, 255);
    KapOperatorSpec overlay = KapBufferOverlay(255, 255, 255, 2, 1);
    overlay.keys = {KapKey(0, 999, 250, 250, 250), KapKey(400, 600, 250, 250, 250),
                    KapKey(600, 700, 1000, 1000, 1000) /* not active at 500 */};
    // Black first, then the overlay twice at a quarter strength each: half white.
    render({withValue(KapClear(0, 0, 0, true, false, false, false), 1000), overlay});
    EXPECT_TRUE(glTestNear(glTestPixel(400, 300), 128, 128, 128, 2)) << glTestPixel(400, 300);
    // The same operators the other way round: the clear comes last and wins.
    render({overlay, withValue(KapClear(0, 0, 0, true, false, false, false), 1000)});
    EXPECT_TRUE(glTestNear(glTestPixel(400, 300), 0, 0, 0)) << glTestPixel(400, 300);
}

// The blur's shortcut after a full-frame grab (first layers left out, buffer 0 kept turned over)
// against the full sequence it replaces, on blur interfaces made like the show's: a copy of the
// buffer, then two alpha-blended copies shifted sideways (first interface) or up and down
// (second). The full sequence runs when an operator stands between the grab and the blur.
TEST_F(Operators, BlurShortcutAfterAGrabGivesThePictureOfTheFullSequence) {
    auto layerKeys = [](float x, float y, float a) {
        return std::vector<ife_keys>{ife_keys{0, x, y, 0, 0, 1024, 768, 255, 255, 255, a},
                                     ife_keys{1000, x, y, 0, 0, 1024, 768, 255, 255, 255, a}};
    };
    std::vector<ife_keys> hKeys[3] = {layerKeys(512, 384, 255), layerKeys(521, 384, 127.5f),
                                      layerKeys(503, 384, 85)};
    std::vector<ife_keys> vKeys[3] = {layerKeys(512, 384, 255), layerKeys(512, 393, 127.5f),
                                      layerKeys(512, 375, 85)};
    auto makeLayers = [](std::vector<ife_keys>* keys, const char* texture, int buffer) {
        std::vector<ife_layer> layers(3);
        for (int i = 0; i < 3; ++i) {
            std::snprintf(layers[i].texture, sizeof layers[i].texture, "%s", texture);
            layers[i].handle = static_cast<int32_t>(bufferTextures[buffer]);
            layers[i].keycount = 2;
            layers[i].keys = keys[i].data();
            layers[i].blend = i == 0 ? 0 : 2; // off, then alpha
        }
        return layers;
    };
    std::vector<ife_layer> hLayers = makeLayers(hKeys, "BUF1.JPG", 1),
                           vLayers = makeLayers(vKeys, "BUF0.JPG", 0);
    const ife_interface savedH = hBlur, savedV = vBlur;
    hBlur = ife_interface{3, 0, hLayers.data()};
    vBlur = ife_interface{3, 0, vLayers.data()};

    // A picture with edges both ways: bands of colour, a bright block off centre.
    auto paint = [] {
        fill(20, 40, 60);
        glEnable(GL_SCISSOR_TEST);
        const int rects[][7] = {{0, 0, 800, 150, 200, 30, 30},
                                {0, 400, 800, 200, 30, 200, 90},
                                {100, 0, 60, 600, 250, 250, 10},
                                {500, 250, 90, 70, 255, 255, 255},
                                {600, 100, 7, 300, 0, 0, 255}};
        for (const auto& r : rects) {
            glScissor(r[0], r[1], r[2], r[3]);
            fill(r[4], r[5], r[6]);
        }
        glDisable(GL_SCISSOR_TEST);
    };
    const KapOperatorSpec grab = withValue(KapGrab(0, 0, 1024, 768, 1), 1000);
    const KapOperatorSpec blur = withValue(KapBlur(0), 1000);
    const KapOperatorSpec between = withValue(KapViewport(0, 0, 1024, 768), 1000); // draws nothing
    const KapOperatorSpec showBuffer0 = withValue(KapBufferOverlay(255, 255, 255, 0, 0), 1000);

    paint();
    render({grab, between, blur}, 700);
    const bool fullTurned = ifeBufferTurned[0];
    const std::vector<GLTestPixel> full = glTestPixels(0, 0, 800, 600);
    render({showBuffer0});
    const std::vector<GLTestPixel> fullBuffer = glTestPixels(0, 0, 800, 600);

    paint();
    render({grab, blur}, 700);
    const bool shortTurned = ifeBufferTurned[0];
    const std::vector<GLTestPixel> shortcut = glTestPixels(0, 0, 800, 600);
    render({showBuffer0});
    const std::vector<GLTestPixel> shortcutBuffer = glTestPixels(0, 0, 800, 600);

    hBlur = savedH;
    vBlur = savedV;
    ifeBufferTurned[0] = false;
    EXPECT_FALSE(fullTurned);
    EXPECT_TRUE(shortTurned); // the shortcut was taken
    auto compare = [](const std::vector<GLTestPixel>& a, const std::vector<GLTestPixel>& b,
                      const char* what) {
        int off = 0;
        for (size_t i = 0; i < a.size() && off < 5; ++i) {
            const int d =
                std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
            if (d > 1) {
                ADD_FAILURE() << what << ": pixel " << i % 800 << ", " << i / 800 << ": " << a[i]
                              << " against " << b[i];
                ++off;
            }
        }
    };
    compare(full, shortcut, "the blurred picture");
    compare(fullBuffer, shortcutBuffer, "buffer 0 as an overlay shows it");
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(Operators, KeysAreActiveInWholeUnits) {
    KapOperatorSpec clear = KapClear(255, 255, 255, true, false, false, false);
    clear.keys = {KapKey(0, 500, 1000, 1000, 1000)};
    const struct {
        float t;
        bool active;
    } cases[] = {{0, true}, {500, true}, {500.6f, true}, {501, false}, {-0.5f, true}, {-1, false}};
    for (const auto& c : cases) {
        fill(0, 0, 0);
        render({clear}, c.t);
        EXPECT_TRUE(glTestNear(glTestPixel(1, 1), c.active ? 255 : 0, c.active ? 255 : 0, c.active ? 255 : 0))
            << "t " << c.t;
    }
}

TEST_F(Operators, IndicesOutsideTheirListsDoNothing) {
    bufferOfColour(1, 255, 255, 255);
    KapOperatorSpec badInterface = KapInterface(3);
    KapOperatorSpec negativeInterface = KapInterface(-1);
    KapOperatorSpec scene = KapScene(0, true, true); // scenes cannot be loaded yet: skipped
    KapOperatorSpec rotation = KapObjectRotation(0, 1, 2, false);
    KapOperatorSpec unknown = KapNoise();
    unknown.optype = 12345;
    fill(40, 50, 60);
    render({withValue(KapBufferOverlay(255, 255, 255, 8, 1), 1000),
            withValue(KapBufferOverlay(255, 255, 255, 255, 1), 1000),
            withValue(KapGrab(0, 0, 1024, 768, 9), 1000), withValue(KapShaderPass(KAP_OP_SHADER_A, 12), 1000),
            withValue(badInterface, 1000), withValue(negativeInterface, 1000), withValue(scene, 1000),
            withValue(rotation, 1000), withValue(unknown, 1000)});
    EXPECT_TRUE(glTestNear(glTestPixel(400, 300), 40, 50, 60)) << glTestPixel(400, 300);
    EXPECT_EQ(glTestErrors(), 0u);
}

size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(Operators, SkippedOperatorsAreLoggedOnceEach) {
    KapOperatorSpec flicker = KapEffect(KAP_OP_EMITTER_FLICKER);
    KapOperatorSpec camera = KapCameraFov(0);
    const std::vector<KapOperatorSpec> ops = {withValue(flicker, 1000), withValue(camera, 1000),
                                              withValue(KapBufferOverlay(0, 0, 0, 77, 0), 1000),
                                              withValue(KapInterface(5), 1000)};
    // Once per operator type and fault for the whole process: an earlier test may have logged the
    // same fault with another index, so this test adds at most one line each.
    const size_t before = readFile(glTestLogPath()).size();
    for (int frame = 0; frame < 3; ++frame)
        render(ops);
    const std::string log = readFile(glTestLogPath()).substr(before);
    EXPECT_LE(countOf(log, "[kap] effect 4001 needs the project's first scene, which it lacks: skipped"), 1u)
        << log;
    EXPECT_LE(countOf(log, "[kap] operator type 7 names scene 0 (the project has 0): skipped"), 1u);
    EXPECT_LE(countOf(log, "[kap] operator type 1005 names buffer 77 (there are 8): skipped"), 1u);
    EXPECT_LE(countOf(log, "[kap] operator type 1002 names interface 5 of 0: skipped"), 1u);
    // Over the whole run each fault was said, and said once.
    const std::string all = readFile(glTestLogPath());
    EXPECT_EQ(countOf(all, "[kap] operator type 1005 names buffer "), 1u) << all;
    EXPECT_EQ(countOf(all, "[kap] operator type 1002 names interface "), 1u) << all;
    EXPECT_EQ(countOf(all, "[kap] operator type 7 names scene "), 1u) << all;
}

TEST_F(Operators, EmptyAndKeylessProjectsRenderNothing) {
    fill(1, 2, 3);
    KAP_Project empty{};
    ProjectRender(&empty, 10);
    ProjectRender(nullptr, 10);
    render({KapClear(255, 255, 255, true, false, false, false)}); // no keys: never active
    EXPECT_TRUE(glTestNear(glTestPixel(5, 5), 1, 2, 3)) << glTestPixel(5, 5);
}

} // namespace
