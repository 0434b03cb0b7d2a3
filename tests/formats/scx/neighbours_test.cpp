// The neighbour search against the quadratic search that defines it: hand-made meshes whose
// answers are spelled out, then seams, non-manifold edges, degenerate faces and random meshes.
#include "scene_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Holds the face neighbour search to known answers and to a slower reference. A face is three
// corner indices, and its answer is three face indices for the edges a-b, b-c and c-a, with -1
// where no face lies across. The hand-made table tests the reference as well as the search, so the
// cube, seam and random tests can lean on the reference. The last test calls the search directly
// with nothing to work on.
struct NeighbourCase {
    const char* name;
    std::vector<_SCX_FACE> welded;
    std::vector<_SCX_FACE> expected;
};

// Faces are taken in order and an edge pairs with the first later face that still has it free,
// whatever its direction; it does not pair within its own face. So (0, 1, 0) beside (1, 0, 2)
// answers (1, 1, -1): edges 0-1 and 1-0 both find face 1, while 0-0 finds none. With three faces
// on an edge the third is left over.
const NeighbourCase kCases[] = {
    {"open mesh: two triangles of a quad keep -1 on the border",
     {{0, 1, 2}, {2, 3, 0}},
     {{-1, -1, 1}, {-1, -1, 0}}},
    {"an edge given in the same direction in both faces still joins them",
     {{0, 1, 2}, {0, 1, 3}},
     {{1, -1, -1}, {0, -1, -1}}},
    {"closed mesh: a tetrahedron has no -1",
     {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}},
     {{3, 2, 1}, {0, 2, 3}, {0, 3, 1}, {0, 1, 2}}},
    {"three faces on one edge: the first two pair, the third keeps -1",
     {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}},
     {{1, -1, -1}, {0, -1, -1}, {-1, -1, -1}}},
    {"four faces on one edge: first with second, third with fourth",
     {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {1, 0, 5}},
     {{1, -1, -1}, {0, -1, -1}, {3, -1, -1}, {2, -1, -1}}},
    {"a degenerate face (0, 1, 0) links both of its edges on the pair to the same face",
     {{0, 1, 0}, {1, 0, 2}},
     {{1, 1, -1}, {0, -1, -1}}},
    {"a later degenerate face: every matching edge of it is pointed back",
     {{1, 0, 2}, {0, 1, 0}},
     {{1, -1, -1}, {0, 0, -1}}},
    {"a degenerate face between two ordinary ones takes the first and leaves the third alone",
     {{0, 1, 5}, {0, 1, 0}, {1, 0, 6}},
     {{1, -1, -1}, {0, 0, -1}, {-1, -1, -1}}},
    {"two points faces (p, p, p) pair on every edge",
     {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}},
     {{1, 1, 1}, {0, 0, 0}, {-1, -1, -1}}},
    {"negative and large welded indices are only compared",
     {{-5, 2147483647, 9}, {2147483647, -5, 1}},
     {{1, -1, -1}, {0, -1, -1}}},
};

TEST(SceneNeighbours, HandMadeTable) {
    for (const NeighbourCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<_SCX_FACE> ref = referenceNeighbours(c.welded);
        ASSERT_EQ(ref.size(), c.expected.size());
        for (size_t f = 0; f < ref.size(); ++f)
            EXPECT_EQ(ref[f], c.expected[f]) << "reference, face " << f;
        std::vector<_SCX_FACE> fast = fastNeighbours(c.welded);
        for (size_t f = 0; f < fast.size(); ++f)
            EXPECT_EQ(fast[f], c.expected[f]) << "face " << f;
    }
}

TEST(SceneNeighbours, ClosedCubeHasNoOpenEdge) {
    // Twelve triangles have 36 edge sides, which pair up into 18 edges when the surface is closed.
    std::vector<_SCX_FACE> cube = {{0, 1, 2}, {2, 3, 0}, {4, 6, 5}, {6, 4, 7}, {0, 4, 5}, {5, 1, 0},
                                   {1, 5, 6}, {6, 2, 1}, {2, 6, 7}, {7, 3, 2}, {3, 7, 4}, {4, 0, 3}};
    std::vector<_SCX_FACE> fast = fastNeighbours(cube);
    EXPECT_EQ(fast, referenceNeighbours(cube));
    for (const _SCX_FACE& n : fast) {
        EXPECT_NE(n.a, -1);
        EXPECT_NE(n.b, -1);
        EXPECT_NE(n.c, -1);
    }
}

TEST(SceneNeighbours, SeamsJoinByWeldedCorners) {
    SeamMesh m = seamGrid(12, 5, 3);
    std::vector<_SCX_FACE> byWelded = fastNeighbours(m.welded), byFaces = fastNeighbours(m.faces);
    EXPECT_EQ(byWelded, referenceNeighbours(m.welded));
    EXPECT_EQ(byFaces, referenceNeighbours(m.faces));
    // The welded grid is one sheet; the split faces fall apart at the three inner seams.
    auto open = [](const std::vector<_SCX_FACE>& nb) {
        int n = 0;
        for (const _SCX_FACE& f : nb)
            n += (f.a == -1) + (f.b == -1) + (f.c == -1);
        return n;
    };
    // The border of a 12 by 5 grid has 34 edges. Each of the 3 seams opens 5 edges on both sides,
    // 30 more, which makes 64 for the split faces.
    EXPECT_EQ(open(byWelded), 2 * (12 + 5));
    EXPECT_EQ(open(byFaces), 2 * (12 + 5) + 2 * 3 * 5);
}

TEST(SceneNeighbours, RandomMeshesMatchTheQuadraticSearch) {
    // A fixed seed gives the same 300 meshes on every run; mt19937's sequence is set by the C++
    // standard.
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        // Few distinct corners make shared, non-manifold and degenerate edges common.
        int corners = 2 + static_cast<int>(rng() % 12);
        // From 0 to 79 faces, so the empty mesh can come up too.
        int faces = static_cast<int>(rng() % 80);
        std::vector<_SCX_FACE> welded(static_cast<size_t>(faces));
        for (_SCX_FACE& f : welded) {
            f.a = static_cast<int32_t>(rng() % corners);
            f.b = static_cast<int32_t>(rng() % corners);
            f.c = static_cast<int32_t>(rng() % corners);
        }
        ASSERT_EQ(fastNeighbours(welded), referenceNeighbours(welded)) << "round " << round;
    }
}

TEST(SceneNeighbours, NothingForNoFaces) {
    // The search writes face indices or -1, so a stray write would show against the 4s.
    _SCX_FACE untouched{4, 4, 4};
    ScxFindNeighbours(nullptr, 3, &untouched);
    _SCX_FACE w{0, 1, 2};
    ScxFindNeighbours(&w, 0, &untouched);
    ScxFindNeighbours(&w, -1, &untouched);
    EXPECT_EQ(untouched, (_SCX_FACE{4, 4, 4}));
}

} // namespace
