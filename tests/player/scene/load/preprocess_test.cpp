// Load-time preprocessing: camera tangents, face normals and centres, the volume index pattern.
#include "scene/scx.h"
#include "scene_support.h"
#include "scene_expect.h"

#include <gtest/gtest.h>

namespace {

// Calls the preprocessing functions one at a time on small hand-built scenes and compares their
// results with tables or index patterns worked out by hand. The functions write into arrays that
// the caller has already sized, so each test points the scene or object at local vectors before
// the call. Those vectors keep ownership, so these scenes must never be passed to ScxFree. Several
// outputs start with values that no correct result contains, which exposes entries left unwritten.
struct EaseCase {
    const char* name;
    std::vector<_SCX_KEYVECTOR> keys;
    std::vector<_SCX_VECTOR> ease;
};

// Inner keys take (next - previous) / 6, end keys the one-sided difference / 6. In the three-key
// case the middle is ((6, 12, 0) - (0, 0, 0)) / 6 = (1, 2, 0) and the last is ((6, 12, 0) - (6, 0,
// 0)) / 6 = (0, 2, 0).
const EaseCase kEase[] = {
    {"one key: a zero tangent", {{0, 5, 6, 7}}, {{0, 0, 0}}},
    {"two keys: both (K1 - K0) / 6", {{0, 0, 0, 0}, {100, 6, 12, -18}}, {{1, 2, -3}, {1, 2, -3}}},
    {"three keys", {{0, 0, 0, 0}, {50, 6, 0, 0}, {150, 6, 12, 0}}, {{1, 0, 0}, {1, 2, 0}, {0, 2, 0}}},
    {"key times play no part",
     {{900, 0, 0, 0}, {1, 3, 0, 0}, {5, 3, 3, 0}, {7, 0, 3, 6}},
     {{0.5f, 0, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 1}, {-0.5f, 0, 1}}},
};

TEST(ScenePreprocess, CameraEaseTable) {
    for (const EaseCase& c : kEase) {
        SCOPED_TRACE(c.name);
        _SCX_SCENE s{};
        std::vector<_SCX_KEYVECTOR> target = {{0, 1, 1, 1}, {10, 1, 1, 7}};
        // The cast only satisfies the non-const field. The keys belong to a constant table, so the
        // function must not write to them.
        s.camposkeys = const_cast<_SCX_KEYVECTOR*>(c.keys.data());
        s.camposkeycount = static_cast<int32_t>(c.keys.size());
        s.camtargetkeys = target.data();
        s.camtargetkeycount = 2;
        std::vector<_SCX_VECTOR> pos(c.keys.size(), _SCX_VECTOR{9, 9, 9}), tgt(2, _SCX_VECTOR{9, 9, 9});
        s.camposease = pos.data();
        s.camtargetease = tgt.data();
        scxComputeCameraEase(&s);
        for (size_t i = 0; i < c.ease.size(); ++i)
            expectVec(pos[i], c.ease[i].x, c.ease[i].y, c.ease[i].z);
        // The target's z goes from 1 to 7, so both tangents are 6 / 6 = 1 whatever the position
        // track holds.
        expectVec(tgt[0], 0, 0, 1);
        expectVec(tgt[1], 0, 0, 1);
    }
}

struct FaceCase {
    const char* name;
    std::vector<_SCX_VECTOR> vertices;
    _SCX_FACE face;
    _SCX_VECTOR normal, centre;
};

// In the large case the cross product is (-120000, 0, 0), which must be scaled to length 1. Equal
// or collinear corners make it zero, and it must stay zero instead of being divided by its zero
// length.
const FaceCase kFaces[] = {
    // (a - b) x (c - b) = (-1, 0, 0) x (-1, 1, 0) = (0, 0, -1): the normal of the order c, b, a.
    {"counter-clockwise a, b, c seen from +z faces -z",
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
     {0, 1, 2},
     {0, 0, -1},
     {1.0f / 3, 1.0f / 3, 0}},
    {"the reverse order faces +z",
     {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
     {2, 1, 0},
     {0, 0, 1},
     {1.0f / 3, 1.0f / 3, 0}},
    {"a large face still has a unit normal",
     {{0, 0, 0}, {0, 300, 0}, {0, 0, 400}},
     {0, 1, 2},
     {-1, 0, 0},
     {0, 100, 400.0f / 3}},
    {"two equal corners: zero normal, the centroid as usual",
     {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}},
     {0, 1, 2},
     {0, 0, 0},
     {2, 3, 4}},
    {"three corners on one line: zero normal",
     {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
     {0, 1, 2},
     {0, 0, 0},
     {1, 1, 1}},
};

TEST(ScenePreprocess, FaceNormalAndCentreTable) {
    for (const FaceCase& c : kFaces) {
        SCOPED_TRACE(c.name);
        _SCX_OBJECT o{};
        // The vertices are copied because the object takes a non-const pointer; normals and
        // centres need one entry per face.
        std::vector<_SCX_VECTOR> v = c.vertices, normals(1), centres(1);
        _SCX_FACE f = c.face;
        o.vertices = v.data();
        o.vertexcount = static_cast<int32_t>(v.size());
        o.faces = &f;
        o.facecount = 1;
        o.facenormals = normals.data();
        o.facecenters = centres.data();
        scxComputeFaceData(&o);
        expectVec(normals[0], c.normal.x, c.normal.y, c.normal.z);
        expectVec(centres[0], c.centre.x, c.centre.y, c.centre.z);
    }
}

TEST(ScenePreprocess, VolumeIndexPattern) {
    _SCX_SCENE s{};
    const int32_t T = 2;
    // Each of the T faces yields three quads of two triangles, hence 6 * T entries. No entry of
    // the pattern is negative, so a leftover -5 marks a gap.
    std::vector<_SCX_FACE> index(6 * T, _SCX_FACE{-5, -5, -5});
    s.volumeindex = index.data();
    scxFillVolumeIndex(&s, T);
    for (int32_t q = 0; q < 3 * T; ++q) {
        EXPECT_EQ(index[2 * q], (_SCX_FACE{4 * q, 4 * q + 1, 4 * q + 2})) << "quad " << q;
        // Both triangles share the diagonal between 4q and 4q + 2 and run the same way round. For
        // the last quad, q = 5, they are (20, 21, 22) and (22, 23, 20).
        EXPECT_EQ(index[2 * q + 1], (_SCX_FACE{4 * q + 2, 4 * q + 3, 4 * q})) << "quad " << q;
    }
    // T = 0 touches nothing.
    _SCX_FACE untouched{-5, -5, -5};
    s.volumeindex = &untouched;
    scxFillVolumeIndex(&s, 0);
    EXPECT_EQ(untouched, (_SCX_FACE{-5, -5, -5}));
}

TEST(ScenePreprocess, NeighboursUseWeldedCornersElseFaces) {
    // Two triangles split along their shared edge: only the welded corners join them.
    std::vector<_SCX_FACE> faces = {{0, 1, 2}, {3, 4, 5}}, welded = {{0, 1, 2}, {2, 1, 6}};
    std::vector<_SCX_FACE> nb(2);
    _SCX_OBJECT o{};
    o.facecount = 2;
    o.faces = faces.data();
    o.weldedfaces = welded.data();
    o.neighbours = nb.data();
    scxComputeNeighbours(&o);
    // The slots stand for the edges a-b, b-c and c-a. The shared edge 1-2 is b-c in face 0 and a-b
    // in face 1, so the links sit in different slots; -1 means no neighbour.
    EXPECT_EQ(nb[0], (_SCX_FACE{-1, 1, -1}));
    EXPECT_EQ(nb[1], (_SCX_FACE{0, -1, -1}));
    o.weldedfaces = nullptr;
    // nb still holds the links from the first call. The plain faces share no vertex number, so the
    // function must overwrite those links with -1.
    scxComputeNeighbours(&o);
    EXPECT_EQ(nb[0], (_SCX_FACE{-1, -1, -1}));
    EXPECT_EQ(nb[1], (_SCX_FACE{-1, -1, -1}));
}

} // namespace
