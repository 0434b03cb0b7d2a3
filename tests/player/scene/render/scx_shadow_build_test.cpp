// Shadow-volume construction without GL: the light test, the silhouette and the extruded quads of
// a lone triangle and of a closed cube, the position-track offset (and that rotation plays no
// part), and casters the construction refuses.
#include "test_scene.h"
#include "scene_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {

_SCX_VECTOR extruded(const _SCX_VECTOR& v, const _SCX_VECTOR& light, float k) {
    return {v.x + (v.x - light.x) * k, v.y + (v.y - light.y) * k, v.z + (v.z - light.z) * k};
}

TestMesh loneTriangle() {
    TestMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}; // counter-clockwise seen from +z
    m.faces = {{0, 1, 2}};
    return m;
}

int contourCount(const _SCX_OBJECT& o) {
    int n = 0;
    for (int i = 0; i < o.facecount * 3; ++i)
        n += o.contour[i];
    return n;
}

TEST(ShadowBuild, TriangleFacingTheLightGivesOneQuadPerEdge) {
    TestScene ts;
    const int32_t o = ts.addObject(loneTriangle(), ts.addMaterial());
    _SCX_SCENE* scene = ts.finish(false);
    const _SCX_VECTOR light{0.25f, 0.25f, 10};

    ASSERT_EQ(scxBuildShadowVolume(scene, o, light, 0), 3);
    EXPECT_EQ(scene->volumequadcount, 3);
    EXPECT_EQ(ts.object(o).lightvisible[0], 1);
    EXPECT_EQ(contourCount(ts.object(o)), 3);

    // Quad e runs A, A', B', B along edge e (a-b, b-c, c-a).
    const _SCX_VECTOR* v = ts.object(o).vertices;
    const int edges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (int e = 0; e < 3; ++e) {
        const _SCX_VECTOR& a = v[edges[e][0]];
        const _SCX_VECTOR& b = v[edges[e][1]];
        const _SCX_VECTOR* quad = scene->volume + 4 * e;
        expectVec(quad[0], a, "A");
        expectVec(quad[1], extruded(a, light, 1000), "A'");
        expectVec(quad[2], extruded(b, light, 1000), "B'");
        expectVec(quad[3], b, "B");
    }
}

TEST(ShadowBuild, TriangleWithItsBackToTheLightGivesNone) {
    TestScene ts;
    const int32_t o = ts.addObject(loneTriangle(), ts.addMaterial());
    _SCX_SCENE* scene = ts.finish(false);
    scene->volumequadcount = 99;
    EXPECT_EQ(scxBuildShadowVolume(scene, o, {0.25f, 0.25f, -10}, 0), 0);
    EXPECT_EQ(scene->volumequadcount, 0);
    EXPECT_EQ(ts.object(o).lightvisible[0], 0);
    EXPECT_EQ(contourCount(ts.object(o)), 0);
}

struct CubeCase {
    _SCX_VECTOR light;
    int litFaces;
    int quads;
};

class CubeShadow : public ::testing::TestWithParam<CubeCase> {};

// One quad per edge between the lit and the unlit sides, none for the edges inside a lit side.
TEST_P(CubeShadow, OneQuadPerBoundaryEdge) {
    TestScene ts;
    const int32_t o = ts.addObject(cubeMesh({0, 0, 0}, 1), ts.addMaterial());
    _SCX_SCENE* scene = ts.finish(false);
    const CubeCase c = GetParam();
    EXPECT_EQ(scxBuildShadowVolume(scene, o, c.light, 0), c.quads);
    int lit = 0;
    for (int f = 0; f < 12; ++f)
        lit += ts.object(o).lightvisible[f];
    EXPECT_EQ(lit, c.litFaces);
    EXPECT_EQ(contourCount(ts.object(o)), c.quads);
    // Every quad starts on a cube corner and ends on one.
    for (int q = 0; q < c.quads; ++q) {
        for (int k : {0, 3}) {
            const _SCX_VECTOR& p = scene->volume[4 * q + k];
            EXPECT_EQ(std::abs(p.x) + std::abs(p.y) + std::abs(p.z), 3.0f) << q;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lights, CubeShadow,
                         ::testing::Values(CubeCase{{10, 0, 0}, 2, 4},   // one side lit
                                           CubeCase{{0, 0, 10}, 2, 4},   // the top
                                           CubeCase{{10, 10, 0}, 4, 6},  // two sides
                                           CubeCase{{10, 10, 10}, 6, 6}, // three sides: a hexagon
                                           CubeCase{{0, 0, 0}, 0, 0}));  // inside: nothing looks at it

// On a closed mesh the silhouette is a set of closed loops: every corner where a quad starts is
// also where exactly as many quads end, and the edges are those between lit and unlit faces.
TEST(ShadowBuild, ClosedSphereGivesClosedSilhouetteLoops) {
    TestScene ts;
    const int32_t o = ts.addObject(sphereMesh(24, 13, 2.0f), ts.addMaterial());
    _SCX_SCENE* scene = ts.finish(false);
    const _SCX_OBJECT& sphere = ts.object(o);
    const int32_t quads = scxBuildShadowVolume(scene, o, {7, 3, 5}, 0);
    int boundary = 0;
    for (int32_t f = 0; f < sphere.facecount; ++f)
        for (int e = 0; e < 3; ++e)
            boundary += sphere.lightvisible[f] && !sphere.lightvisible[(&sphere.neighbours[f].a)[e]];
    EXPECT_EQ(quads, boundary);
    EXPECT_GE(quads, 24);

    std::map<std::tuple<float, float, float>, int> degree;
    for (int32_t q = 0; q < quads; ++q) {
        const _SCX_VECTOR& a = scene->volume[4 * q];
        const _SCX_VECTOR& b = scene->volume[4 * q + 3];
        ++degree[{a.x, a.y, a.z}];
        --degree[{b.x, b.y, b.z}];
    }
    for (const auto& [corner, balance] : degree)
        EXPECT_EQ(balance, 0);
}

TEST(ShadowBuild, OnlyThePositionTrackMovesTheVolume) {
    TestScene ts;
    const int32_t o = ts.addObject(loneTriangle(), ts.addMaterial());
    ts.setObjectKeys(o, {{0, 5, 0, 0}, {10, 15, 0, 0}});
    _SCX_SCENE* scene = ts.finish(false);
    ts.object(o).rotation = {0, 0, 90};
    ts.object(o).pivot = {3, 3, 3};
    const _SCX_VECTOR light{10.25f, 0.25f, 10};

    ASSERT_EQ(scxBuildShadowVolume(scene, o, light, 5), 3); // offset (10, 0, 0)
    const _SCX_VECTOR a{10, 0, 0}, b{11, 0, 0};
    expectVec(scene->volume[0], a, "A");
    expectVec(scene->volume[1], extruded(a, light, 1000), "A'");
    expectVec(scene->volume[2], extruded(b, light, 1000), "B'");
    expectVec(scene->volume[3], b, "B");
    // Without the track the quads start on the unmoved corners.
    ts.object(o).poskeycount = 0;
    ASSERT_EQ(scxBuildShadowVolume(scene, o, light, 5), 3);
    expectVec(scene->volume[0], {0, 0, 0}, "A unmoved");
}

TEST(ShadowBuild, RefusedCastersBuildNothing) {
    TestScene ts;
    const int32_t o = ts.addObject(loneTriangle(), ts.addMaterial());
    _SCX_SCENE* scene = ts.finish(false);
    const _SCX_VECTOR light{0.25f, 0.25f, 10};
    ts.object(o).rejected = 1;
    EXPECT_EQ(scxBuildShadowVolume(scene, o, light, 0), 0);
    ts.object(o).rejected = 0;
    for (int32_t index : {-1, 1, 500})
        EXPECT_EQ(scxBuildShadowVolume(scene, index, light, 0), 0);
    EXPECT_EQ(scxBuildShadowVolume(scene, o, light, 0), 3);
}

// A neighbour index past the object's faces is taken as an open edge, never read.
TEST(ShadowBuild, NeighbourOutsideTheObjectCountsAsOpen) {
    TestScene ts;
    const int32_t o = ts.addObject(loneTriangle(), ts.addMaterial());
    _SCX_SCENE* scene = ts.finish(false);
    ts.object(o).neighbours[0] = {7, -5, 1};
    EXPECT_EQ(scxBuildShadowVolume(scene, o, {0.25f, 0.25f, 10}, 0), 3);
}

} // namespace
