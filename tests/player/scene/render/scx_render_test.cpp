// The scene renderer read back from the offscreen picture. The camera stands at (0, -10, 0) and
// looks at the origin with a 90-degree field of view, so the plane y = 0 maps one scene unit to
// 30 pixels around the picture's centre (x to the right, z up).
#include "test_scene.h"

#include "startup/gl.h"
#include "gl_test.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class SceneRender : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        facefraction = -1.0f;
        clearPicture();
    }
    void TearDown() override {
        facefraction = -1.0f;
        if (texture) glDeleteTextures(1, &texture);
    }

    static void clearPicture() {
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // The pixel showing scene point (x, 0, z).
    static GLTestPixel at(float x, float z) {
        return glTestPixel(400 + static_cast<int>(x * 30), 300 + static_cast<int>(z * 30));
    }
    static void lookFromFront(TestScene& ts) { ts.setFixedCamera({0, -10, 0}, {0, 0, 0}); }

    // An unlit material of the given colour (the standard draw's current colour is the ambient).
    static int32_t flatMaterial(TestScene& ts, _SCX_RGB colour, uint8_t depthtest = 3) {
        const int32_t m = ts.addMaterial();
        ts.material(m).ambient = colour;
        ts.material(m).depthtest = depthtest;
        return m;
    }

    GLuint texture = 0;
};

TEST_F(SceneRender, UnlitQuadShowsItsAmbientColour) {
    TestScene ts;
    lookFromFront(ts);
    ts.addObject(quadFacingMinusY(-1, -1, 1, 1), flatMaterial(ts, {0.2f, 0.4f, 0.6f}, 0));
    scxRender(ts.finish(true), 0);
    EXPECT_TRUE(glTestNear(at(0, 0), 51, 102, 153)) << at(0, 0);
    EXPECT_TRUE(glTestNear(at(0.9f, -0.9f), 51, 102, 153)) << at(0.9f, -0.9f);
    EXPECT_TRUE(glTestNear(at(1.5f, 0), 0, 0, 0)) << at(1.5f, 0);
    EXPECT_EQ(glTestErrors(), 0u);
}

// The state scxRender leaves: model-view current, alpha test off, depth writes on.
TEST_F(SceneRender, LeavesModelViewAlphaTestOffDepthWritesOn) {
    TestScene ts;
    lookFromFront(ts);
    const int32_t m = flatMaterial(ts, {1, 1, 1}, 3);
    ts.material(m).alphatest = 0.5f;
    ts.addObject(quadFacingMinusY(-1, -1, 1, 1), m);
    scxRender(ts.finish(true), 0);
    GLint mode = 0;
    GLboolean depthWrites = GL_FALSE;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

// Objects at indices 0, 1, 2 in passes 2, 0, 1 over one pixel, drawn without depth test: the last
// drawn (pass 2, index 0) stays. Passes outside 0..maxpass are never drawn.
TEST_F(SceneRender, PassOrderBeatsIndexOrder) {
    TestScene ts;
    lookFromFront(ts);
    const int32_t blue = ts.addObject(quadFacingMinusY(-1, -1, 1, 1), flatMaterial(ts, {0, 0, 1}));
    const int32_t red = ts.addObject(quadFacingMinusY(-1, -1, 1, 1), flatMaterial(ts, {1, 0, 0}));
    const int32_t green = ts.addObject(quadFacingMinusY(-1, -1, 1, 1), flatMaterial(ts, {0, 1, 0}));
    const int32_t below = ts.addObject(quadFacingMinusY(2, -1, 3, 1), flatMaterial(ts, {1, 1, 1}));
    const int32_t above = ts.addObject(quadFacingMinusY(4, -1, 5, 1), flatMaterial(ts, {1, 1, 1}));
    ts.object(blue).passno = 2;
    ts.object(red).passno = 0;
    ts.object(green).passno = 1;
    ts.object(below).passno = -1;
    _SCX_SCENE* scene = ts.finish(true);
    ASSERT_EQ(scene->maxpass, 2);
    ts.object(above).passno = 3;
    scxRender(scene, 0);
    EXPECT_TRUE(glTestNear(at(0, 0), 0, 0, 255)) << at(0, 0);
    EXPECT_TRUE(glTestNear(at(2.5f, 0), 0, 0, 0)) << at(2.5f, 0);
    EXPECT_TRUE(glTestNear(at(4.5f, 0), 0, 0, 0)) << at(4.5f, 0);
}

// Only the passes objects use are visited: a huge maxpass draws its last pass at once.
TEST_F(SceneRender, HugeMaxPassDrawsTheUsedPasses) {
    TestScene ts;
    lookFromFront(ts);
    const int32_t late = ts.addObject(quadFacingMinusY(-1, -1, 1, 1), flatMaterial(ts, {0, 1, 0}));
    ts.object(late).passno = 2147483647;
    _SCX_SCENE* scene = ts.finish(true);
    scxRender(scene, 0);
    EXPECT_TRUE(glTestNear(at(0, 0), 0, 255, 0)) << at(0, 0);
}

// A blend value above 4 keeps the blending of the object before it: after blend 2 it blends by
// alpha, as the first object (after the render turned blending off) it draws opaque.
struct BlendCase {
    int firstBlend;
    int green;
};

class BlendCarryOver : public SceneRender, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendCarryOver, BlendFiveKeepsThePreviousBlend) {
    TestScene ts;
    lookFromFront(ts);
    const int32_t first = flatMaterial(ts, {1, 0, 0});
    ts.material(first).blend = static_cast<uint8_t>(GetParam().firstBlend);
    ts.material(first).constantalpha = 0.5f;
    const int32_t second = flatMaterial(ts, {0, 1, 0});
    ts.material(second).blend = 5;
    ts.material(second).constantalpha = 0.5f;
    ts.addObject(quadFacingMinusY(-3, -1, -1, 1), first);
    ts.addObject(quadFacingMinusY(1, -1, 3, 1), second);
    scxRender(ts.finish(true), 0);
    EXPECT_TRUE(glTestNear(at(2, 0), 0, GetParam().green, 0)) << at(2, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlendCarryOver,
                         ::testing::Values(BlendCase{2, 128}, BlendCase{0, 255}, BlendCase{1, 255}));

// Seven triangles side by side; the face fraction limits the base layer, never the environment
// layer (additive blue over every face; depth test off so it does not need the base's depth).
struct FractionCase {
    float fraction;
    int drawn;
};

class FaceFraction : public SceneRender, public ::testing::WithParamInterface<FractionCase> {};

TEST_P(FaceFraction, LimitsTheBaseLayerOnly) {
    texture = testWhiteTexture();
    TestScene ts;
    lookFromFront(ts);
    const int32_t m = flatMaterial(ts, {1, 0, 0}, 2);
    ts.material(m).envmap = 1;
    ts.material(m).envmaphandle = static_cast<int32_t>(texture);
    ts.material(m).envcolor = {0, 0, 1};
    ts.material(m).envalpha = 1;
    TestMesh strip;
    for (int i = 0; i < 7; ++i) {
        const float x0 = -7.0f + 2.0f * i;
        const int32_t v = static_cast<int32_t>(strip.vertices.size());
        strip.vertices.insert(strip.vertices.end(), {{x0, 0, -1}, {x0 + 1.5f, 0, -1}, {x0, 0, 1}});
        strip.normals.insert(strip.normals.end(), 3, _SCX_VECTOR{0, -1, 0});
        strip.faces.push_back({v, v + 1, v + 2});
    }
    ts.addObject(strip, m);
    _SCX_SCENE* scene = ts.finish(true);
    facefraction = GetParam().fraction;
    scxRender(scene, 0);
    for (int i = 0; i < 7; ++i) {
        const GLTestPixel p = at(-7.0f + 2.0f * i + 0.4f, -0.5f);
        const int red = i < GetParam().drawn ? 255 : 0;
        EXPECT_TRUE(glTestNear(p, red, 0, 255)) << "face " << i << ": " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceFraction,
                         ::testing::Values(FractionCase{0.5f, 3}, FractionCase{-1.0f, 7},
                                           FractionCase{0.0f, 0}, FractionCase{1.0f, 7},
                                           FractionCase{2.5f, 7}));

// A texture, red on its left half and green on its right, across a quad: the texture matrix scrolls it by t
// times texturescroll, and the wrap mode decides what lies past the edge.
struct ScrollCase {
    float t;
    uint8_t wrap;
    bool leftRed, rightRed;
};

class TextureScroll : public SceneRender, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(TextureScroll, ScrollsAndWraps) {
    // Two red texels, then two green ones: the sample points fall between texels of one colour, so
    // any filtering (the renderer sets the largest anisotropy) keeps the colours pure.
    const uint8_t texels[] = {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0};
    texture = testTexture(4, 1, texels);

    TestScene ts;
    lookFromFront(ts);
    const int32_t m = flatMaterial(ts, {1, 1, 1}, 0);
    ts.material(m).textured = 1;
    ts.material(m).texturehandle = static_cast<int32_t>(texture);
    ts.material(m).texturewrap = GetParam().wrap;
    TestMesh quad = quadFacingMinusY(-2, -1, 2, 1);
    quad.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int32_t o = ts.addObject(quad, m);
    ts.object(o).texturescroll = {0.5f, 0, 0};
    scxRender(ts.finish(true), GetParam().t);
    const auto colour = [](bool red) {
        return red ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 255, 0};
    };
    const auto left = colour(GetParam().leftRed), right = colour(GetParam().rightRed);
    EXPECT_TRUE(glTestNear(at(-1, 0), left[0], left[1], left[2])) << at(-1, 0);
    EXPECT_TRUE(glTestNear(at(1, 0), right[0], right[1], right[2])) << at(1, 0);
    EXPECT_EQ(glTestErrors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureScroll,
                         ::testing::Values(ScrollCase{0, 0, true, false}, ScrollCase{1, 0, false, true},
                                           ScrollCase{1, 1, false, false}));

// Distance culling from the camera (10 units from the pivot).
struct CullCase {
    uint8_t cullmode;
    float culldistance;
    bool drawn;
};

class DistanceCulling : public SceneRender, public ::testing::WithParamInterface<CullCase> {};

TEST_P(DistanceCulling, DrawsWithinTheCullDistance) {
    TestScene ts;
    lookFromFront(ts);
    const int32_t o = ts.addObject(quadFacingMinusY(-1, -1, 1, 1), flatMaterial(ts, {1, 1, 1}));
    ts.object(o).cullmode = GetParam().cullmode;
    ts.scene.culldistance = GetParam().culldistance;
    scxRender(ts.finish(true), 0);
    const int v = GetParam().drawn ? 255 : 0;
    EXPECT_TRUE(glTestNear(at(0, 0), v, v, v)) << at(0, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistanceCulling,
                         ::testing::Values(CullCase{1, 10.0f, true}, CullCase{1, 9.999f, false},
                                           CullCase{1, 11.0f, true}, CullCase{0, 1.0f, true},
                                           CullCase{2, 1000.0f, false}, CullCase{255, 1000.0f, false}));

// A lit quad (ambient 0, red diffuse) facing a light straight in front of it.
struct LitScene {
    TestScene ts;
    explicit LitScene(bool lightOn) {
        ts.setFixedCamera({0, -10, 0}, {0, 0, 0});
        const int32_t m = ts.addMaterial();
        ts.material(m).receivelight = 1;
        ts.material(m).ambient = {0, 0, 0};
        ts.material(m).diffuse = {1, 0, 0};
        ts.addObject(quadFacingMinusY(-1, -1, 1, 1), m);
        ts.light(0).enabled = lightOn;
        ts.light(0).pos = {0, -10, 0};
        ts.light(0).diffuse = {1, 1, 1};
        ts.finish(true);
    }
};

TEST_F(SceneRender, DisabledLightIsOffAfterAnEarlierSceneEnabledIt) {
    LitScene on(true), off(false);
    scxRender(&on.ts.scene, 0);
    EXPECT_TRUE(glTestNear(at(0, 0), 255, 0, 0, 8)) << at(0, 0); // lit per vertex: the corners are dimmer
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    clearPicture();
    scxRender(&off.ts.scene, 0);
    EXPECT_TRUE(glTestNear(at(0, 0), 0, 0, 0)) << at(0, 0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
}

// Objects the load check rejected, and material indices outside the list, draw nothing (through
// the passes and through a direct call).
TEST_F(SceneRender, RejectedObjectsAndBadMaterialsDrawNothing) {
    TestScene ts;
    lookFromFront(ts);
    const int32_t m = flatMaterial(ts, {1, 1, 1});
    const int32_t rejected = ts.addObject(quadFacingMinusY(-3, -1, -1, 1), m);
    const int32_t badMaterial = ts.addObject(quadFacingMinusY(1, -1, 3, 1), m);
    ts.addObject(quadFacingMinusY(4, -1, 5, 1), m);
    _SCX_SCENE* scene = ts.finish(true);
    ts.object(rejected).rejected = 1;
    ts.object(badMaterial).material = 7;
    scxRender(scene, 0);
    scxDrawObject(scene, rejected, 0);
    scxDrawObject(scene, badMaterial, 0);
    scxDrawObject(scene, 99, 0);
    scxDrawObjectShadowBase(scene, -1, 0);
    EXPECT_TRUE(glTestNear(at(-2, 0), 0, 0, 0)) << at(-2, 0);
    EXPECT_TRUE(glTestNear(at(2, 0), 0, 0, 0)) << at(2, 0);
    EXPECT_TRUE(glTestNear(at(4.5f, 0), 255, 255, 255)) << at(4.5f, 0);
    EXPECT_EQ(glTestErrors(), 0u);
}

size_t countInLog(const std::string& text) {
    std::ifstream in(glTestLogPath());
    std::stringstream all;
    all << in.rdbuf();
    const std::string log = all.str();
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

TEST_F(SceneRender, SceneWithoutCameraKeysLogsOnceAndDrawsNothing) {
    const std::string message =
        "ZEVADUR: Scene not renderable without camera animation target and position track";
    TestScene ts;
    ts.setCamera({{0, 0, -10, 0}}, {}); // a position track but no target track
    ts.addObject(quadFacingMinusY(-1, -1, 1, 1), flatMaterial(ts, {1, 1, 1}));
    _SCX_SCENE* scene = ts.finish(true, 4);
    scene->particles[0].dead = 0;
    scene->particles[0].power = 5;
    const size_t before = countInLog(message);
    scxRender(scene, 0);
    scxRenderShadowBase(scene, 0);
    scxRenderShadowedScene(scene, 0);
    scxRenderParticles(scene, 0);
    EXPECT_EQ(countInLog(message), before + 1);
    EXPECT_EQ(scene->cameramissinglogged, 1);
    EXPECT_TRUE(glTestNear(at(0, 0), 0, 0, 0)) << at(0, 0);
    EXPECT_EQ(scene->particles[0].power, 5.0f); // particles are not drawn or moved either
}

// The base pass's current colour: the diffuse colour for shadow receivers, else the vertex colours
// when the object has them, else the ambient colour (unlit, so the colour is what shows).
struct BaseColourCase {
    bool receiveshadow, colours;
    int r, g, b;
};

class ShadowBaseColour : public SceneRender, public ::testing::WithParamInterface<BaseColourCase> {};

TEST_P(ShadowBaseColour, PicksTheColourSource) {
    TestScene ts;
    lookFromFront(ts);
    const int32_t m = flatMaterial(ts, {1, 0, 0});
    ts.material(m).diffuse = {0, 1, 0};
    TestMesh quad = quadFacingMinusY(-1, -1, 1, 1);
    if (GetParam().colours) quad.colors.assign(4, _SCX_RGB{0, 0, 1});
    const int32_t o = ts.addObject(quad, m);
    ts.object(o).receiveshadow = GetParam().receiveshadow;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    scxRenderShadowBase(ts.finish(true), 0);
    const BaseColourCase c = GetParam();
    EXPECT_TRUE(glTestNear(at(0, 0), c.r, c.g, c.b)) << at(0, 0);
    EXPECT_EQ(glTestErrors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowBaseColour,
                         ::testing::Values(BaseColourCase{true, true, 0, 255, 0},
                                           BaseColourCase{true, false, 0, 255, 0},
                                           BaseColourCase{false, true, 0, 0, 255},
                                           BaseColourCase{false, false, 255, 0, 0}));

} // namespace
