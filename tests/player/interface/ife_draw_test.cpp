// ifeDraw in the offscreen context, read back from the picture: key search and the three
// interpolation modes, colour and opacity, both corner orientations, the plain white.tga layer,
// the GL state the call leaves, and the loading tick.
#include "interface/ife.h"
#include "interface/ife_cover.h"

#include "startup/gl.h"
#include "loop/window.h"
#include "gl_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One interface unit per pixel.
class IfeDraw : public GLTest {
  protected:
    // The frame has the size of the interface space. litCentre and the viewport cases write 1024
    // and 768 out as numbers, so a change here has to go through them too.
    int width() const override { return 1024; }
    int height() const override { return 768; }
    void TearDown() override {
        // The name is still 0 in tests that make no texture, and the RT and GLOW test sets it back
        // to 0 after its own delete, so no name is deleted twice.
        if (texture) glDeleteTextures(1, &texture);
    }

    // A 2 x 2 texture, nearest filtering: row 0 (first in memory) red, green; row 1 blue, white.
    GLuint makeQuadrantTexture() {
        // Three bytes per texel and no padding. The four colours differ, so one pixel read from
        // each quarter of the picture tells which way up and which way round the quad was drawn.
        const uint8_t pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A row is 2 x 3 = 6 bytes. With GL's default alignment of 4 the second row would be read
        // from byte 8 instead of byte 6.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL's default minifying filter needs mipmaps, and only level 0 is uploaded, so the
        // texture would be incomplete without this line. Nearest also keeps each quarter one flat
        // colour up to its edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        return texture;
    }

    // Holds one name at a time. makeQuadrantTexture overwrites it, so a test that calls it again
    // must delete the earlier texture first.
    GLuint texture = 0;
};

// x and y are the centre of the quad. With the default size, key(0, 512, 384) spans 0 to 1024 by 0
// to 768, in opaque white.
ife_keys key(int32_t time, float x, float y, uint8_t interp = 0, float w = 1024, float h = 768, float a = 255,
             float angle = 0) {
    // The angle is the last argument but sits before the width in ife_keys, so the order changes
    // here.
    return ife_keys{time, x, y, interp, angle, w, h, 255, 255, 255, a};
}

// Layers with their own key arrays, drawn as one interface.
struct TestInterface {
    // The layers point into these arrays, so the TestInterface must live as long as its iface is
    // drawn. A copy would still point at the arrays of the original.
    std::vector<std::vector<ife_keys>> keys;
    std::vector<ife_layer> layers;
    ife_interface iface{};

    void add(const char* name, int32_t handle, uint8_t blend, std::vector<ife_keys> k) {
        keys.push_back(std::move(k));
        ife_layer layer{};
        // The layer starts zeroed and the copy stops one byte short of the field, so even a name
        // that is too long ends in a zero.
        std::strncpy(layer.texture, name, sizeof layer.texture - 1);
        layer.handle = handle;
        layer.blend = blend;
        layers.push_back(layer);
        // Every add links all layers again, so no pointer depends on how the vectors grew. An
        // empty key list becomes a null pointer with count 0, the form of a layer that has nothing
        // to draw.
        for (size_t i = 0; i < layers.size(); ++i) {
            layers[i].keys = keys[i].empty() ? nullptr : keys[i].data();
            layers[i].keycount = static_cast<int32_t>(keys[i].size());
        }
        // Adding a layer can move the array, so the interface is rebuilt with its new address and
        // count each time.
        iface = ife_interface{static_cast<int32_t>(layers.size()), 0, layers.data()};
    }
};

// Centre of the lit columns of picture row y (-1 when nothing is lit).
double litCentre(int y) {
    // One row is enough, since the quads measured here are upright and reach over row 384.
    std::vector<GLTestPixel> row = glTestPixels(0, y, 1024, 1);
    int first = -1, last = -1;
    for (int x = 0; x < 1024; ++x) {
        if (row[static_cast<size_t>(x)].r > 128) {
            if (first < 0) first = x;
            last = x;
        }
    }
    // The last column is counted in full: a quad 8 wide centred on 200 lights columns 196 to 203,
    // and (196 + 203 + 1) / 2 gives 200.
    return first < 0 ? -1 : (first + last + 1) / 2.0;
}

// Plain arithmetic, so it runs without the GL fixture. A quarter of the way from 0 to 100, mode 1
// gives 100 * sin(22.5 degrees) = 38.2683 and mode 2 gives 100 * (1 - cos(22.5 degrees)) = 7.6120.
// The other modes, 3 and 255 among them, are linear and give 25.
TEST(IfeInterpolate, ModesAtTheQuarter) {
    struct Case {
        int mode;
        float expected;
    } cases[] = {{0, 25.0f}, {1, 38.2683f}, {2, 7.6120f}, {3, 25.0f}, {255, 25.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(ifeInterpolate(c.mode, 0, 100, 0.25f), c.expected, 1e-3) << c.mode;
        // Each mode must meet both keys exactly, or a layer would jump where one span ends and the
        // next begins. Starting from 10 instead of 0 also shows that the first value is added.
        EXPECT_NEAR(ifeInterpolate(c.mode, 10, 20, 0.0f), 10, 1e-5) << c.mode;
        EXPECT_NEAR(ifeInterpolate(c.mode, 10, 20, 1.0f), 20, 1e-5) << c.mode;
    }
}

// The keys move the centre from 200 to 300, so mode 1 at t 25 gives 200 + 38.27 = 238.27. Times
// before the first key or after the last one hold that key: -50 gives 200, 500 gives 300.
TEST_F(IfeDraw, KeySearchAndInterpolationFromThePicture) {
    struct Case {
        uint8_t mode;
        float t;
        double centre;
    } cases[] = {
        {0, 25, 225},  {1, 25, 238.27}, {2, 25, 207.61}, {7, 25, 225}, // 7: undefined, linear
        {0, -50, 200}, {1, 500, 300},   {2, 100, 300},   {1, 0, 200},
    };
    for (const Case& c : cases) {
        TestInterface ti;
        // Both keys carry the mode, so this test does not show which of the two decides for the
        // span.
        ti.add("white.tga", 0, 0, {key(0, 200, 384, c.mode, 8), key(100, 300, 384, c.mode, 8)});
        // The quad of the case before would otherwise stay lit, and litCentre would measure from
        // one quad to the other.
        glClear(GL_COLOR_BUFFER_BIT);
        ifeDraw(&ti.iface, c.t);
        // Lit edges fall on whole columns, so a centre such as 238.27 can only be found to within
        // about a pixel.
        EXPECT_NEAR(litCentre(384), c.centre, 1.0) << "mode " << int(c.mode) << " t " << c.t;
    }
}

// At t 200 the span is 100 to 300, half done, which gives 400 between 200 and 600. Interpolating
// from the first key to the last would give about 433, well outside the tolerance.
TEST_F(IfeDraw, ThreeKeysPickTheSpanAroundT) {
    TestInterface ti;
    ti.add("white.tga", 0, 0, {key(0, 100, 384, 0, 8), key(100, 200, 384, 0, 8), key(300, 600, 384, 0, 8)});
    ifeDraw(&ti.iface, 200);
    EXPECT_NEAR(litCentre(384), 400, 1.0);
    glClear(GL_COLOR_BUFFER_BIT);
    ifeDraw(&ti.iface, 100); // exactly on a key: that key's values
    EXPECT_NEAR(litCentre(384), 200, 1.0);
}

// Over black, code 2 with opacity 127.5 leaves half of white, about 128, and with opacity 0
// nothing. Code 0 writes the colour and ignores opacity. Code 1 adds the full colour, so it
// reaches 255 at half opacity too.
TEST_F(IfeDraw, OpacityAndBlendModes) {
    struct Case {
        uint8_t blend;
        float a;
        int expected;
    } cases[] = {{2, 127.5f, 128}, {0, 127.5f, 255}, {2, 255, 255}, {2, 0, 0}, {1, 127.5f, 255}};
    for (const Case& c : cases) {
        TestInterface ti;
        ti.add("white.tga", 0, c.blend, {key(0, 512, 384, 0, 1024, 768, c.a)});
        // ifeDraw leaves its last blending on, so each case starts with blending off and has to
        // set its own.
        glDisable(GL_BLEND);
        glClear(GL_COLOR_BUFFER_BIT);
        ifeDraw(&ti.iface, 0);
        GLTestPixel p = glTestPixel(512, 384);
        EXPECT_TRUE(glTestNear(p, c.expected, c.expected, c.expected)) << p << " blend " << int(c.blend);
    }
}

TEST_F(IfeDraw, StandardOrientationPutsRowZeroAtTheTop) {
    TestInterface ti;
    ti.add("BUF0.JPG", static_cast<int32_t>(makeQuadrantTexture()), 0, {key(0, 512, 384)});
    ifeDraw(&ti.iface, 0);
    // Pixel rows count from the bottom, so y 700 is near the top of the picture and y 60 near its
    // bottom.
    EXPECT_TRUE(glTestNear(glTestPixel(100, 700), 255, 0, 0)) << glTestPixel(100, 700);
    EXPECT_TRUE(glTestNear(glTestPixel(900, 700), 0, 255, 0)) << glTestPixel(900, 700);
    EXPECT_TRUE(glTestNear(glTestPixel(100, 60), 0, 0, 255)) << glTestPixel(100, 60);
    EXPECT_TRUE(glTestNear(glTestPixel(900, 60), 255, 255, 255)) << glTestPixel(900, 60);
}

TEST_F(IfeDraw, FramebufferOrientationForRtAndGlow) {
    // The texture and the key are the same as for BUF0.JPG above, so only the layer's name can
    // turn the picture: for these two, row 0 lies at the bottom.
    for (const char* name : {"RT", "GLOW"}) {
        TestInterface ti;
        ti.add(name, static_cast<int32_t>(makeQuadrantTexture()), 0, {key(0, 512, 384)});
        glClear(GL_COLOR_BUFFER_BIT);
        ifeDraw(&ti.iface, 0);
        EXPECT_TRUE(glTestNear(glTestPixel(100, 60), 255, 0, 0)) << name << glTestPixel(100, 60);
        EXPECT_TRUE(glTestNear(glTestPixel(900, 60), 0, 255, 0)) << name << glTestPixel(900, 60);
        EXPECT_TRUE(glTestNear(glTestPixel(100, 700), 0, 0, 255)) << name << glTestPixel(100, 700);
        // The fixture keeps a single name, so this texture goes before the next round makes
        // another. The 0 tells TearDown that nothing is left.
        glDeleteTextures(1, &texture);
        texture = 0;
    }
}

TEST_F(IfeDraw, NegativeWidthMirrorsAndRotationTurns) {
    TestInterface ti;
    // With width -1024 the left edge lands at 512 + 512 = 1024 and the right edge at 0, so the
    // green texel on the right of row 0 shows at the top left.
    ti.add("a.tga", static_cast<int32_t>(makeQuadrantTexture()), 0, {key(0, 512, 384, 0, -1024, 768)});
    ifeDraw(&ti.iface, 0);
    EXPECT_TRUE(glTestNear(glTestPixel(100, 700), 0, 255, 0)) << glTestPixel(100, 700);
    EXPECT_TRUE(glTestNear(glTestPixel(900, 700), 255, 0, 0)) << glTestPixel(900, 700);

    // 180 degrees counter-clockwise: the top-left quadrant moves to the bottom right.
    TestInterface turned;
    // Uses the texture made above. A second makeQuadrantTexture would overwrite its name and leave
    // it undeleted.
    turned.add("a.tga", texture, 0, {key(0, 512, 384, 0, 1024, 768, 255, 180)});
    glClear(GL_COLOR_BUFFER_BIT);
    ifeDraw(&turned.iface, 0);
    EXPECT_TRUE(glTestNear(glTestPixel(900, 60), 255, 0, 0)) << glTestPixel(900, 60);
}

TEST_F(IfeDraw, WhiteTgaIsDrawnWithoutItsTexture) {
    TestInterface ti;
    // White without red and blue leaves pure green. If the texture were used, its red texel times
    // green would give black at the top left. The white texel at the bottom right gives green
    // either way, so the first point is the one that decides.
    ife_keys k = key(0, 512, 384);
    k.r = 0;
    k.b = 0;
    // The handle is a real texture, so only the name white.tga can be the reason that it is left
    // out.
    ti.add("white.tga", static_cast<int32_t>(makeQuadrantTexture()), 0, {k});
    ifeDraw(&ti.iface, 0);
    for (auto [x, y] : {std::pair{100, 700}, std::pair{900, 60}})
        EXPECT_TRUE(glTestNear(glTestPixel(x, y), 0, 255, 0)) << glTestPixel(x, y);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(IfeDraw, LaterLayersLieOnTopAndLayersWithoutKeysAreSkipped) {
    TestInterface ti;
    ife_keys red = key(0, 512, 384);
    red.g = red.b = 0;
    // This quad spans x 0 to 512, the left half. Column 100 must show it over the red layer, and
    // column 900 must still show the red.
    ife_keys green = key(0, 256, 384, 0, 512, 768);
    green.r = green.b = 0;
    ti.add("white.tga", 0, 0, {red});
    ti.add("white.tga", 0, 0, {green});
    ti.add("white.tga", 0, 0, {}); // no keys: nothing to draw
    ifeDraw(&ti.iface, 0);
    EXPECT_TRUE(glTestNear(glTestPixel(100, 384), 0, 255, 0)) << glTestPixel(100, 384);
    EXPECT_TRUE(glTestNear(glTestPixel(900, 384), 255, 0, 0)) << glTestPixel(900, 384);
    EXPECT_EQ(glTestErrors(), 0u);
}

// Column-major 4 x 4 product a * b.
std::vector<float> mul(const std::vector<float>& a, const std::vector<float>& b) {
    // Starts at zero because the loop adds to it. The element at a row and column c is stored at c
    // * 4 + row, as GL returns its matrices.
    std::vector<float> r(16, 0.0f);
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r[c * 4 + row] += a[k * 4 + row] * b[c * 4 + k];
    return r;
}

TEST_F(IfeDraw, StateLeftBehind) {
    glMatrixMode(GL_MODELVIEW);
    // With an identity matrix the comparison below would pass even if ifeDraw loaded the identity
    // and never restored the caller's matrix.
    glTranslatef(3, 4, 5);
    std::vector<float> before(16), after(16), projection(16);
    glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
    // All four start switched on, so finding them off afterwards proves that the call did it.
    for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_CULL_FACE})
        glEnable(cap);

    TestInterface ti;
    // The two layers differ in blending, texturing and placement, so whatever remains can be
    // traced to the last one.
    ti.add("BUF1.JPG", 0, 2, {key(0, 10, 20)});
    ti.add("white.tga", 0, 1, {key(0, 100, 200, 0, 50, 50, 255, 30)});
    ifeDraw(&ti.iface, 0);

    for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_CULL_FACE})
        EXPECT_FALSE(glIsEnabled(cap)) << cap;
    GLint mode = 0, src = 0, dst = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
    // An exact comparison: undoing the transform with its inverse could leave rounding errors and
    // fail here.
    EXPECT_EQ(before, after);
    // The last layer's blending (ONE, ONE) and texturing (white.tga: off) stay.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Projection: ortho(0, 1024, 0, 768, -1, 1) * translate(100, 200) * rotate(30 degrees about z).
    const float c = std::cos(30 * 3.14159265f / 180), s = std::sin(30 * 3.14159265f / 180);
    // Written column by column, so each group of four is one column and the last group moves the
    // origin to -1, -1. The origin of the layer's quad at 100, 200 lands at x = 100 * 2 / 1024 -
    // 1, about -0.805.
    std::vector<float> ortho = {2.0f / 1024, 0, 0, 0, 0, 2.0f / 768, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    std::vector<float> translate = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 200, 0, 1};
    std::vector<float> rotate = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The rotation is applied to the quad first and the translation after it, so a layer turns
    // about its own centre. Nothing of the first layer's 10, 20 may remain in the product.
    std::vector<float> expected = mul(mul(ortho, translate), rotate);
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection[i], expected[i], 1e-5) << i;
}

TEST_F(IfeDraw, EmptyInterfaceOnlyResetsTheFirstStep) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A matrix unlike the identity shows whether the call touched the projection at all.
    glTranslatef(1, 2, 3);
    std::vector<float> projBefore(16), projAfter(16);
    glGetFloatv(GL_PROJECTION_MATRIX, projBefore.data());
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    ife_interface empty{};
    ifeDraw(&empty, 0);
    // Depth testing goes off even without a layer, while blending and the projection are set per
    // layer and so stay.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetFloatv(GL_PROJECTION_MATRIX, projAfter.data());
    EXPECT_EQ(projBefore, projAfter);
    EXPECT_EQ(glTestPixel(512, 384).r, 0);
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(IfeDraw, LoadingTickCountsDrawsAndPresents) {
    // The counter is global, so it starts from a known value here whatever ran before.
    ifeLoadingCounter = 0;
    ifeLoadingPresent = PresentFrame; // as the show's start-up sets it
    glEnable(GL_DEPTH_TEST);
    // Set by hand so that finding it cleared shows that the present function ran.
    keyFlags[VK_LEFT] = 1;
    ifeLoadingTick();
    ifeLoadingTick();
    EXPECT_EQ(ifeLoadingCounter, 2);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)); // the (empty) loading interface was drawn
    EXPECT_EQ(keyFlags[VK_LEFT], 0);          // and the frame presented
    EXPECT_EQ(glTestErrors(), 0u);
    // The hook is global too and must not stay set for later tests. EXPECT checks do not leave the
    // test early, so this line is reached even when one fails.
    ifeLoadingPresent = nullptr;
}

// Whether the first drawn layer sets every pixel of the frame: blending off, a quad over the whole
// space (turned or not), and a viewport over the whole frame.
TEST_F(IfeDraw, FirstLayerCoversOnlyWhenOpaqueOverTheWholeFrame) {
    // Size and place work together: width 1060 around 530 spans 0 to 1060 and covers, while 1022
    // around 512 leaves a column free on each side. At 90 degrees the quad is only 768 wide. The
    // 1400 square at 30 degrees covers, because the frame's corner lies about 635 along its axis,
    // less than its half width of 700.
    struct Case {
        const char* what;
        uint8_t blend;
        ife_keys k;
        bool skipFirst; // a first layer without keys goes before it
        int viewportWidth;
        bool covers;
    } cases[] = {
        {"exactly the space", 0, key(0, 512, 384), false, 1024, true},
        {"larger and off centre", 0, key(0, 530, 384, 0, 1060, 790), false, 1024, true},
        {"additive", 1, key(0, 512, 384), false, 1024, false},
        {"alpha-blended", 2, key(0, 512, 384), false, 1024, false},
        {"blend code that keeps the blending", 200, key(0, 512, 384), false, 1024, false},
        {"a pixel short", 0, key(0, 512, 384, 0, 1022, 768), false, 1024, false},
        {"shifted", 0, key(0, 520, 384), false, 1024, false},
        {"turned a quarter", 0, key(0, 512, 384, 0, 1024, 768, 255, 90), false, 1024, false},
        {"turned and large enough", 0, key(0, 512, 384, 0, 1400, 1400, 255, 30), false, 1024, true},
        {"after a layer without keys", 0, key(0, 512, 384), true, 1024, true},
        {"viewport over part of the frame", 0, key(0, 512, 384), false, 1000, false},
    };
    for (const Case& c : cases) {
        TestInterface ti;
        // This layer would be additive, so the answer is true only if a layer without keys is
        // passed over and the next one is judged.
        if (c.skipFirst) ti.add("white.tga", 0, 1, {});
        ti.add("white.tga", 0, c.blend, {c.k});
        glViewport(0, 0, c.viewportWidth, 768);
        EXPECT_EQ(ifeFirstLayerCovers(&ti.iface, 0, 1024, 768), c.covers) << c.what;
        // The case with the 1000 wide viewport comes last. Without the reset, the two checks after
        // the loop could be false because of the viewport alone.
        glViewport(0, 0, 1024, 768);
    }
    TestInterface empty;
    EXPECT_FALSE(ifeFirstLayerCovers(&empty.iface, 0, 1024, 768));
    EXPECT_FALSE(ifeFirstLayerCovers(nullptr, 0, 1024, 768));
    EXPECT_EQ(glTestErrors(), 0u);
}

// A frame-buffer copy drawn texel for pixel (its quad over exactly the space, the texture the size
// of the viewport) is drawn with nearest filtering: the picture must be the texture's own pixels,
// row 0 at the top, and the texture must keep its linear filtering for the next layer.
TEST_F(IfeDraw, BufferCopyTexelForPixelShowsTheTexelsAndKeepsLinearFiltering) {
    const std::vector<uint8_t> pixels = glTestColumnPicture(1024, 768);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Linear is set on purpose: the first draw must not filter with it, and the second draw, from
    // the same texture, must.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1024, 768, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    TestInterface ti;
    ti.add("BUF2.JPG", static_cast<int32_t>(texture), 0, {key(0, 512, 384)});
    ifeDraw(&ti.iface, 0);
    std::vector<GLTestPixel> picture = glTestPixels(0, 0, 1024, 768);
    // Stops after five wrong pixels, so that a shifted picture does not report every pixel of the
    // frame.
    int wrong = 0;
    for (int y = 0; y < 768 && wrong < 5; ++y)
        for (int x = 0; x < 1024 && wrong < 5; ++x) {
            // The picture is read from the bottom row up while texture row 0 is at the top, so
            // picture row 0 is compared with texture row 767.
            const uint8_t* want = &pixels[static_cast<size_t>((767 - y) * 1024 + x) * 3];
            const GLTestPixel got = picture[static_cast<size_t>(y * 1024 + x)];
            if (got.r != want[0] || got.g != want[1] || got.b != want[2]) {
                ADD_FAILURE() << "pixel " << x << ", " << y << ": " << got;
                ++wrong;
            }
        }

    // Half a pixel to the side, linear filtering mixes each black column with its white
    // neighbour; nearest filtering would show them unmixed.
    TestInterface shifted;
    // Each pixel centre now lies midway between two texels, so black and white mix to 127.5. This
    // draw comes second because it also shows that the first one put the linear filter back.
    shifted.add("BUF2.JPG", static_cast<int32_t>(texture), 0, {key(0, 512.5f, 384)});
    ifeDraw(&shifted.iface, 0);
    // Even and odd columns are both taken, since nearest filtering would give 0 in one kind and
    // 255 in the other.
    for (int x : {100, 101, 500, 501}) {
        const GLTestPixel p = glTestPixel(x, 300);
        EXPECT_NEAR(p.g, 128, 2) << "column " << x << ": " << p;
    }
    EXPECT_EQ(glTestErrors(), 0u);
}

} // namespace
