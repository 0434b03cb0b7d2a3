// The show effects: the emitter switches and the flicker against the one generator, the struck
// faces of the lightning, and the ring, grid, tunnel and point cloud read back from the picture.
// Scenes are built in memory: only the fields the effects read are filled.
#include "timeline/operators.h"
#include "timeline/timeline.h"

#include "startup/gl.h"
#include "random/random.h"
#include "gl_test.h"
#include "scene/scx.h"
#include "test_project.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A scene of `count` objects; object 0 is a strip of `faces` triangles along x (the struck mesh).
struct EffectScene {
    std::vector<_SCX_OBJECT> objects;
    std::vector<_SCX_VECTOR> vertices;
    std::vector<_SCX_FACE> faces;
    _SCX_SCENE scene{};

    EffectScene(int count, int faceCount, float far = 0) : objects(static_cast<size_t>(count)) {
        std::memset(objects.data(), 0, objects.size() * sizeof(_SCX_OBJECT));
        for (int f = 0; f < faceCount; ++f) {
            auto base = static_cast<int32_t>(vertices.size());
            vertices.push_back({far + f * 10.0f, 0, 0});
            vertices.push_back({far + f * 10.0f + 5, 0, 0});
            vertices.push_back({far + f * 10.0f, 5, 0});
            faces.push_back({base, base + 1, base + 2});
        }
        if (count > 0) {
            objects[0].facecount = faceCount;
            objects[0].vertexcount = static_cast<int32_t>(vertices.size());
            objects[0].faces = faces.empty() ? nullptr : faces.data();
            objects[0].vertices = vertices.empty() ? nullptr : vertices.data();
        }
        for (int j = 1; j <= 4 && j < count; ++j)
            objects[j].pivot = {far, far, far};
        std::strcpy(scene.name, "effects");
        scene.objectcount = count;
        scene.objects = objects.data();
    }
};

// A project of one operator with one key giving v, on `scene` (and interfaces, when given).
void runEffect(int32_t type, int v, _SCX_SCENE* scene, ife_interface* interfaces = nullptr,
               int interfaceCount = 0) {
    KapOperatorSpec op;
    op.optype = type;
    KapProjectSpec desc;
    desc.operators = {withValue(op, v)};
    TestProject p(desc, interfaces, interfaceCount);
    p.project.scenes = scene;
    p.project.scenecount = scene ? 1 : 0;
    ProjectRender(&p.project, 500);
}

TEST(Effects, FlickerDrawsItsThreeEmittersFromTheGeneratorAndStopsThemAtZero) {
    EffectScene s(115, 4);
    for (int run = 0; run < 50; ++run) {
        RandomReset();
        for (int skip = 0; skip < run; ++skip)
            RandomInt(40);
        runEffect(KAP_OP_EMITTER_FLICKER, 500, &s.scene);
        RandomReset();
        for (int skip = 0; skip < run; ++skip)
            RandomInt(40);
        for (int index : {111, 105, 114})
            ASSERT_EQ(s.objects[index].particle.particleenabled, RandomInt(40) == 20 ? 1 : 0)
                << "object " << index << " run " << run;
    }
    for (int index : {105, 111, 114})
        s.objects[index].particle.particleenabled = 1;
    for (int run = 0; run < 100; ++run)
        runEffect(KAP_OP_EMITTER_FLICKER, 0, &s.scene);
    for (int index : {105, 111, 114})
        EXPECT_EQ(s.objects[index].particle.particleenabled, 0);
}

TEST(Effects, SwitchTradesObject99ForItsEmitter) {
    EffectScene s(100, 4);
    s.objects[99].visible = 1;
    // A key 0..1000 rising from 0 to 1 at its middle gives 0.5 at t = 250.
    KapOperatorSpec op;
    op.optype = KAP_OP_EMITTER_SWITCH;
    op.keys = {KapKey(0, 1000, 0, 1, 1)};
    KapProjectSpec desc;
    desc.operators = {op};
    TestProject p(desc);
    p.project.scenes = &s.scene;
    p.project.scenecount = 1;
    ProjectRender(&p.project, 250);
    EXPECT_EQ(s.objects[99].visible, 0);
    EXPECT_EQ(s.objects[99].particle.particleenabled, 1);
    runEffect(KAP_OP_EMITTER_SWITCH, 0, &s.scene);
    EXPECT_EQ(s.objects[99].visible, 1);
    EXPECT_EQ(s.objects[99].particle.particleenabled, 0);
}

TEST(Effects, MissingSceneOrObjectsSkipTheEffect) {
    runEffect(KAP_OP_EMITTER_SWITCH, 1, nullptr); // no scene at all
    EffectScene small(10, 4);
    small.objects[9].visible = 1;
    runEffect(KAP_OP_EMITTER_SWITCH, 1, &small.scene);
    runEffect(KAP_OP_EMITTER_FLICKER, 1, &small.scene);
    EXPECT_EQ(small.objects[9].visible, 1);
    for (const _SCX_OBJECT& o : small.objects)
        EXPECT_EQ(o.particle.particleenabled, 0);
}

TEST(Effects, LightningStrikesFourNeighbouringFacesHeldAtTheLast) {
    struct Case {
        int32_t faces, j;
        float v;
        int32_t face;
    };
    const Case cases[] = {
        {100, 1, 0, 0},     {100, 2, 0, 1},      {100, 3, 0, 2},
        {100, 4, 0, 3},     {101, 1, 1000, 100}, // 4 x trunc(25) + 0 = 100: the last face
        {100, 4, 1000, 99},                      // 4 x trunc(24.75) + 3 = 99
        {5, 4, 1000, 4},                         // 4 x 1 + 3 = 7 passes the last face (4)
        {1, 3, 500, 0},                          // one face: every bolt strikes it
        {100, 1, 400, 36},                       // 4 x trunc(9.9) + 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightningFace(c.faces, c.j, c.v), c.face)
            << c.faces << " faces, bolt " << c.j << ", v " << c.v;
}

class EffectPictures : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        TimelineSetupOnce(width(), height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glTestErrors();
    }
    // An orthographic view of the box, seen along -z (model-view rotated by `rotate`).
    static void view(float l, float r, float b, float t, float rx = 0, float ry = 0) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(l, r, b, t, -10000, 10000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (rx != 0) glRotatef(rx, 1, 0, 0);
        if (ry != 0) glRotatef(ry, 0, 1, 0);
    }
    static int grey(GLTestPixel p) { return p.r; }
};

TEST_F(EffectPictures, RingIsBrightestOppositeItsStart) {
    // A white opaque texture as the first layer of the second interface.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t white[4 * 4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    ife_layer layer{};
    layer.handle = static_cast<int32_t>(texture);
    ife_interface interfaces[2]{};
    interfaces[1].layercount = 1;
    interfaces[1].layers = &layer;
    glDisable(GL_DEPTH_TEST);
    view(-100, 100, -100, 100);
    runEffect(KAP_OP_RING, 0, nullptr, interfaces, 2);
    // 200 units over 800 x 600: the ring's middle radius 75 is 300 pixels across, 225 up.
    const int bottom = grey(glTestPixel(400, 300 - 225)), top = grey(glTestPixel(400, 300 + 225));
    const int side = grey(glTestPixel(400 + 300, 300));
    EXPECT_GT(bottom, 245) << "sin 90 degrees opposite the start";
    EXPECT_LT(top, 12) << "sin 0 and sin 180 degrees at the start";
    EXPECT_NEAR(side, 180, 12) << "sin 45 degrees a quarter round";
    EXPECT_EQ(grey(glTestPixel(400, 300)), 0) << "the hole inside radius 60";
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(EffectPictures, GridFadesFromItsCentreLines) {
    // Looking down on the plane y = -170: screen x is world x, screen y is world -z.
    view(-4000, 4000, -3000, 3000, 90);
    glDisable(GL_BLEND);
    runEffect(KAP_OP_GRID, 1000, nullptr);
    glDisable(GL_BLEND);
    // The line along z at x = 0 (screen column 400): bright near the centre line z = 0, fading
    // to black at its ends.
    auto brightestAround = [](int y) {
        int best = 0;
        for (GLTestPixel p : glTestPixels(396, y, 9, 1))
            best = std::max(best, static_cast<int>(p.r));
        return best;
    };
    const int centre = brightestAround(320), middle = brightestAround(450), edge = brightestAround(590);
    EXPECT_GT(centre, middle);
    EXPECT_GT(middle, edge);
    EXPECT_GT(centre, 200);
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(EffectPictures, TunnelMovesByOneRingSpacingFromZeroToAThousand) {
    // Object 0 and the bolt sources far outside the view: only the tunnel is in the picture.
    EffectScene s(5, 8, 1e6f);
    // Seen from the side: screen x is world -z, screen y is world y. Only the middle of the tunnel
    // is compared, where the rings of v = 0 and v = 1000 coincide.
    auto picture = [&](int v) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view(-200, 200, -150, 150, 0, 90);
        runEffect(KAP_OP_LIGHTNING_TUNNEL, v, &s.scene);
        glDisable(GL_BLEND);
        return glTestPixels(100, 0, 600, 600);
    };
    std::vector<GLTestPixel> a = picture(0), b = picture(1000), c = picture(500);
    int lit = 0, differ = 0, differHalf = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        lit += a[i].r > 0;
        differ += a[i].r != b[i].r;
        differHalf += a[i].r != c[i].r;
    }
    EXPECT_GT(lit, 10000) << "the tunnel is drawn";
    EXPECT_EQ(differ, 0) << "v 1000 shifts the rings by exactly one spacing";
    EXPECT_GT(differHalf, 1000) << "half a spacing moves them";
    EXPECT_FLOAT_EQ(facefraction, 0.5f) << "the last run left v / 1000";
    picture(0);
    EXPECT_FLOAT_EQ(facefraction, 0.0f);
    facefraction = -1.0f;
    glLineWidth(1.0f);
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(EffectPictures, PointCloudDrawsEveryPointInItsGreyLevel) {
    view(-3000, 2000, -3000, 2000);
    glDisable(GL_BLEND);
    runEffect(KAP_OP_POINT_CLOUD, 1, nullptr);
    int lit = 0, tooDark = 0;
    for (GLTestPixel p : glTestPixels(0, 0, 800, 600)) {
        if (p.r == 0) continue;
        ++lit;
        tooDark += p.r < 126;
    }
    EXPECT_GT(lit, 15000) << "20001 points over 480000 pixels, few overlapping";
    EXPECT_EQ(tooDark, 0) << "grey levels run from 0.5 to 1.0";
    EXPECT_EQ(glTestErrors(), 0u);
}

} // namespace
