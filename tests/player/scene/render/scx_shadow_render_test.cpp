// The shadowed sequence read back from the picture: a floor lit from above and to the side, a
// small square above it casting a shadow. Pixels in the shadow keep the base pass's colour, the
// others get the lit colour; casters that are hidden or do not cast leave the floor lit.
#include "test_scene.h"

#include "startup/gl.h"
#include "gl_test.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The light at (-5, 0, 10) throws the shadow of the square (-0.5..0.5 at height 2) onto the floor
// around (1.25, 0, 0), 1.25 units wide.
struct FloorScene {
    TestScene ts;
    int32_t caster = 0;
    FloorScene() {
        ts.setFixedCamera({0, -1, 20}, {0, 0, 0});
        ts.scene.shadowfactor = 0.0f;
        ts.light(0).enabled = 1;
        ts.light(0).pos = {-5, 0, 10};
        ts.light(0).ambient = {0, 0, 0.5f};
        ts.light(0).diffuse = {1, 1, 1};

        const int32_t floorMaterial = ts.addMaterial();
        _SCX_MATERIAL& fm = ts.material(floorMaterial);
        fm.receivelight = 1;
        fm.ambient = {0, 0, 1};
        fm.diffuse = {1, 0, 0};
        const int32_t floor = ts.addObject(quadFacingUp(-8, -8, 8, 8, 0), floorMaterial);
        ts.object(floor).receiveshadow = 1;

        const int32_t casterMaterial = ts.addMaterial();
        ts.material(casterMaterial).ambient = {1, 1, 1};
        caster = ts.addObject(quadFacingUp(-0.5f, -0.5f, 0.5f, 0.5f, 2), casterMaterial);
        ts.object(caster).castshadow = 1;
        ts.finish(true);
    }
};

class ShadowedScene : public GLTest {
  protected:
    static void clearPicture() {
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // The pixel showing the floor point (x, y, 0), through the matrices the last render left.
    static GLTestPixel floorPixel(double x, double y) {
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx = 0, wy = 0, wz = 0;
        gluProject(x, y, 0, model, projection, viewport, &wx, &wy, &wz);
        return glTestPixel(static_cast<int>(wx), static_cast<int>(wy));
    }
};

constexpr double kShadowX = 1.25, kLitX = -3.0, kBeyondX = 3.5;

TEST_F(ShadowedScene, ShadowKeepsTheBasePassColour) {
    FloorScene fs;
    _SCX_SCENE* scene = &fs.ts.scene;

    clearPicture();
    scxRenderShadowBase(scene, 0);
    const GLTestPixel base = floorPixel(kShadowX, 0);
    clearPicture();
    scxRender(scene, 0);
    const GLTestPixel litShadowSpot = floorPixel(kShadowX, 0);
    const GLTestPixel lit = floorPixel(kLitX, 0);
    const GLTestPixel beyond = floorPixel(kBeyondX, 0);
    // The two looks differ (the base pass has no diffuse light on the floor).
    ASSERT_GT(std::abs(litShadowSpot.r - base.r), 60) << base << " " << litShadowSpot;

    clearPicture();
    scxRenderShadowedScene(scene, 0);
    EXPECT_TRUE(glTestNear(floorPixel(kShadowX, 0), base.r, base.g, base.b)) << floorPixel(kShadowX, 0);
    EXPECT_TRUE(glTestNear(floorPixel(kShadowX - 0.5, 0.5), base.r, base.g, base.b));
    EXPECT_TRUE(glTestNear(floorPixel(kLitX, 0), lit.r, lit.g, lit.b)) << floorPixel(kLitX, 0);
    EXPECT_TRUE(glTestNear(floorPixel(kBeyondX, 0), beyond.r, beyond.g, beyond.b)) << floorPixel(kBeyondX, 0);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_GT(scene->volumequadcount, 0);
    EXPECT_EQ(glTestErrors(), 0u);
}

// The same steps spelled out, with the light on a track: the volumes follow the light's key.
TEST_F(ShadowedScene, SequenceStepByStepWithAMovingLight) {
    FloorScene fs;
    fs.ts.scene.lights[0].pos = {50, 50, 50}; // not used: the light has keys
    static _SCX_KEYVECTOR keys[] = {{0, -5, 0, 10}, {100, -5, 0, 10}};
    fs.ts.scene.lights[0].poskeys = keys;
    fs.ts.scene.lights[0].poskeycount = 2;
    _SCX_SCENE* scene = &fs.ts.scene;

    clearPicture();
    scxRender(scene, 50);
    const GLTestPixel lit = floorPixel(kShadowX, 0);
    clearPicture();
    scxRenderShadowBase(scene, 50);
    const GLTestPixel base = floorPixel(kShadowX, 0);
    scxRenderShadowVolumes(scene, scxLightPositionAt(scene, 0, 50), 50);
    glClear(GL_DEPTH_BUFFER_BIT);
    glStencilFunc(GL_EQUAL, 0, ~0u);
    scxRender(scene, 50);
    glDisable(GL_STENCIL_TEST);
    EXPECT_TRUE(glTestNear(floorPixel(kShadowX, 0), base.r, base.g, base.b)) << floorPixel(kShadowX, 0);
    EXPECT_FALSE(glTestNear(base, lit.r, lit.g, lit.b, 30));
}

struct CasterCase {
    uint8_t visible, castshadow;
    bool shadowed;
};

class CasterSwitches : public ShadowedScene, public ::testing::WithParamInterface<CasterCase> {};

TEST_P(CasterSwitches, OnlyVisibleCastersCast) {
    FloorScene fs;
    fs.ts.object(fs.caster).visible = GetParam().visible;
    fs.ts.object(fs.caster).castshadow = GetParam().castshadow;
    _SCX_SCENE* scene = &fs.ts.scene;
    clearPicture();
    scxRenderShadowBase(scene, 0);
    const GLTestPixel base = floorPixel(kShadowX, 0);
    clearPicture();
    scxRender(scene, 0);
    const GLTestPixel lit = floorPixel(kShadowX, 0);
    clearPicture();
    scxRenderShadowedScene(scene, 0);
    const GLTestPixel want = GetParam().shadowed ? base : lit;
    EXPECT_TRUE(glTestNear(floorPixel(kShadowX, 0), want.r, want.g, want.b)) << floorPixel(kShadowX, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CasterSwitches,
                         ::testing::Values(CasterCase{1, 1, true}, CasterCase{0, 1, false},
                                           CasterCase{1, 0, false}, CasterCase{0, 0, false}));

} // namespace
