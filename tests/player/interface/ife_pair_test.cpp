// Two buffer layers drawn in one pass against the same layers drawn one interface at a time (which
// never merges): the picture, alpha included, within the one rounding step the merge saves, and
// the GL state left behind. On the desktop path the pairs that cover the space must merge, so the
// comparison tests the merged pass and not the fallback; on the ES 3 path they fall back.
#include "interface/ife.h"
#include "interface/ife_cover.h"
#include "interface/ife_pair.h"

#include "startup/gl.h"
#include "gl_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Like the drawing tests, one unit per pixel, so the expected edges of a quad can be worked out
// from its key.
class IfePair : public GLTest {
  protected:
    int width() const override { return 1024; }
    int height() const override { return 768; }
    void SetUp() override {
        GLTest::SetUp();
        // A picture with detail at every scale, so that a misplaced or misfiltered texel shows.
        std::vector<uint8_t> pixels(1024 * 768 * 3);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                uint8_t* p = &pixels[static_cast<size_t>(y * 1024 + x) * 3];
                // Red steps every 4 columns and green every 3 rows, both from 0 to 255 across the
                // frame. Blue changes at each pixel and wraps at 256, so even a shift by one texel
                // shows.
                p[0] = static_cast<uint8_t>(x / 4);
                p[1] = static_cast<uint8_t>(y / 3);
                p[2] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
            }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1024, 768, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }
    void TearDown() override {
        if (texture) glDeleteTextures(1, &texture);
        // The flag is global and belongs to the slot of BUF1.JPG, the name layerOf gives its
        // layers. It must not reach tests that run later.
        ifeBufferTurned[1] = false;
    }
    GLuint texture = 0;
};

struct LayerSpec {
    // x and y are the centre, w and h the full size, so 530 with width 1060 spans 0 to 1060. A
    // negative width mirrors the layer.
    float x, y, w, h, angle;
    float r, g, b, a;
};

struct PairCase {
    const char* name;
    uint8_t blend; // the interface file's code: 1 added, 2 alpha
    LayerSpec first, second;
    // Two separate ways to turn the picture: the first is set in the global ifeBufferTurned, the
    // second is passed along with each draw.
    bool bufferTurned, turnBuffers;
    bool merges; // upright and overlapping, or both covering the space: merged on the desktop path
};

// In the blur cases 127.5 / 255 is a half and 85 / 255 a third. The vertical pair is moved by 9
// rows each way and spans 9 to 777 and -9 to 759, so the bottom and top 9 rows get one layer only.
// The small pair overlaps just in 340 to 550 by 220 to 400. In the last case a quad of exactly the
// space, turned by 10 degrees, leaves corners free and must not merge.
const PairCase kCases[] = {
    {"glow: added, coloured, larger than the space",
     1,
     {530, 384, 1060, 790, 0, 60, 52, 72, 255},
     {494, 384, 1060, 790, 0, 200, 10, 90, 255},
     false,
     false,
     true},
    {"blur: alpha halves and thirds, shifted up and down",
     2,
     {512, 393, 1024, 768, 0, 255, 255, 255, 127.5f},
     {512, 375, 1024, 768, 0, 255, 255, 255, 85},
     false,
     false,
     true},
    {"alpha, coloured, the second turned by 5 degrees",
     2,
     {520, 380, 1100, 800, 0, 255, 128, 40, 200},
     {512, 384, 1400, 1100, 5, 30, 200, 255, 60},
     false,
     false,
     true},
    {"added white pair saturates as two passes do",
     1,
     {512, 384, 1024, 768, 0, 255, 255, 255, 255},
     {515, 384, 1040, 768, 0, 255, 255, 255, 255},
     false,
     false,
     true},
    {"the buffer holds its picture turned over",
     1,
     {530, 384, 1060, 790, 0, 90, 90, 90, 255},
     {494, 384, 1060, 790, 0, 90, 90, 90, 255},
     true,
     false,
     true},
    {"every buffer drawn the other way up",
     2,
     {512, 393, 1024, 768, 0, 255, 255, 255, 127.5f},
     {512, 375, 1024, 768, 0, 255, 255, 255, 85},
     false,
     true,
     true},
    {"horizontal blur: each layer alone in the strip the other leaves",
     2,
     {521, 384, 1024, 768, 0, 255, 255, 255, 127.5f},
     {503, 384, 1024, 768, 0, 255, 255, 255, 85},
     false,
     false,
     true},
    {"small overlapping quads, one mirrored, with frame around them",
     1,
     {400, 300, -300, 200, 0, 150, 90, 30, 255},
     {500, 350, 320, 260, 0, 40, 120, 200, 255},
     false,
     false,
     true},
    {"a turned quad short of the space is drawn on its own",
     1,
     {512, 384, 1024, 768, 10, 100, 100, 100, 255},
     {512, 384, 1100, 800, 0, 100, 100, 100, 255},
     false,
     false,
     false},
};

ife_keys keyOf(const LayerSpec& s) {
    // The only key of its layer, so the time and the mode have no effect. The angle moves in front
    // of the size, as ife_keys has it.
    return ife_keys{0, s.x, s.y, 0, s.angle, s.w, s.h, s.r, s.g, s.b, s.a};
}

ife_layer layerOf(GLuint texture, uint8_t blend, ife_keys* key) {
    ife_layer layer{};
    std::strncpy(layer.texture, "BUF1.JPG", sizeof layer.texture - 1);
    layer.handle = static_cast<int32_t>(texture);
    layer.blend = blend;
    // Only the pointer is kept, so the caller's key must outlive the layer.
    layer.keys = key;
    layer.keycount = 1;
    return layer;
}

// A frame with colour and alpha of its own under the layers.
void clearFrame() {
    // On a black frame a wrong destination factor would go unnoticed, because zero stays zero
    // whatever it is multiplied by.
    glClearColor(0.2f, 0.45f, 0.7f, 0.4f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// What a layer's draw leaves that the next draw may rely on.
struct StateLeft {
    GLint blendSource, blendDestination, texture, activeUnit, envMode;
    GLboolean blend, texturing;
    GLfloat colour[4];
};

StateLeft stateLeft() {
    StateLeft s{};
    glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
    // The texture binding and the environment mode belong to the active unit, so the values beside
    // it mean the same only when this one agrees.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeUnit);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode);
    s.blend = glIsEnabled(GL_BLEND);
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    return s;
}

bool desktopPath() {
    const char* path = std::getenv("GLIDER_TEST_GL");
    // A variable that is not set counts as the desktop path. Only the exact text es3 selects the
    // other.
    return !path || std::string(path) != "es3";
}

TEST_F(IfePair, OnePassDrawsWhatTwoPassesDraw) {
    for (const PairCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ifeBufferTurned[1] = c.bufferTurned;
        ife_keys k1 = keyOf(c.first), k2 = keyOf(c.second);
        // The same two layers serve both ways of drawing, so a difference can come only from the
        // merge.
        ife_layer both[2] = {layerOf(texture, c.blend, &k1), layerOf(texture, c.blend, &k2)};

        clearFrame();
        const ife_interface one{1, 0, &both[0]}, two{1, 0, &both[1]};
        ifeDrawLayers(&one, 0, false, c.turnBuffers);
        ifeDrawLayers(&two, 0, false, c.turnBuffers);
        const std::vector<GLTestPixel> want = glTestPixels(0, 0, 1024, 768);
        const StateLeft wantState = stateLeft();

        // Both ways must start from the same frame, since the layers blend with what is already
        // there.
        clearFrame();
        const ife_interface pair{2, 0, both};
        ifeDrawLayers(&pair, 0, false, c.turnBuffers);
        const std::vector<GLTestPixel> got = glTestPixels(0, 0, 1024, 768);
        const StateLeft gotState = stateLeft();

        int worst = 0, shown = 0;
        // Drawn separately, the frame is rounded to 8 bits after each layer; merged, only once. A
        // difference of up to 2 is therefore allowed, in alpha too.
        for (size_t i = 0; i < got.size(); ++i) {
            const int d[4] = {std::abs(got[i].r - want[i].r), std::abs(got[i].g - want[i].g),
                              std::abs(got[i].b - want[i].b), std::abs(got[i].a - want[i].a)};
            for (int v : d)
                worst = std::max(worst, v);
            // Names the first three bad pixels only. The check on worst below still covers the
            // whole frame.
            if ((d[0] > 2 || d[1] > 2 || d[2] > 2 || d[3] > 2) && shown++ < 3)
                ADD_FAILURE() << "pixel " << i % 1024 << ", " << i / 1024 << ": " << got[i] << " against "
                              << want[i];
        }
        EXPECT_LE(worst, 2);

        EXPECT_EQ(gotState.blendSource, wantState.blendSource);
        EXPECT_EQ(gotState.blendDestination, wantState.blendDestination);
        EXPECT_EQ(gotState.texture, wantState.texture);
        // Compared with a fixed value, as a merged pass may use further texture units and later
        // draws expect the first one to be active.
        EXPECT_EQ(gotState.activeUnit, GL_TEXTURE0);
        EXPECT_EQ(gotState.envMode, GL_MODULATE);
        EXPECT_EQ(gotState.blend, wantState.blend);
        EXPECT_EQ(gotState.texturing, wantState.texturing);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(gotState.colour[i], wantState.colour[i], 1e-6) << "colour channel " << i;

        // The desktop path merges every pair it can, and no other.
        clearFrame();
        // The picture alone cannot tell a merged pass from the fallback, so the pair is drawn once
        // more directly and the result says whether it merged. The frame has been read by then, so
        // drawing over it does no harm.
        const bool merged = ifeDrawLayerPair(both[0], both[1], 0, c.turnBuffers);
        EXPECT_EQ(merged, desktopPath() && c.merges);
    }
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(IfePair, OtherLayersAreNeverMerged) {
    // This quad covers the space exactly, so only the name or the blend codes can be the reason
    // for a refusal.
    ife_keys k = keyOf({512, 384, 1024, 768, 0, 255, 255, 255, 128});
    struct Pair {
        const char* name;
        const char* texture;
        uint8_t blend1, blend2;
    };
    const Pair pairs[] = {
        {"a texture file", "smoke.tga", 1, 1},       {"plain white", "white.tga", 2, 2},
        {"different blend modes", "BUF1.JPG", 1, 2}, {"blending off", "BUF1.JPG", 0, 0},
        {"colour blending", "BUF1.JPG", 4, 4},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        ife_layer a = layerOf(texture, p.blend1, &k), b = layerOf(texture, p.blend2, &k);
        // strncpy fills the rest of the field with zeros, so nothing remains of the BUF1.JPG that
        // layerOf wrote.
        std::strncpy(a.texture, p.texture, sizeof a.texture - 1);
        std::strncpy(b.texture, p.texture, sizeof b.texture - 1);
        // Holds on both GL paths, so unlike the test above it does not ask desktopPath.
        EXPECT_FALSE(ifeDrawLayerPair(a, b, 0, false));
    }
    EXPECT_EQ(glTestErrors(), 0u);
}

} // namespace
