// scxParseScene on Base's tracked memory: the preprocessing after the read and the check
// (texture bits, passes, rotation, working arrays, face data, neighbours by version, the volume
// arrays), rejected objects left out, and the log lines in Base's log.
#include "scene/scx.h"
#include "scene_support.h"

#include <gtest/gtest.h>

namespace {

// Writes scenes to bytes in memory, parses them back and compares the result with what
// preprocessing should have added. Each test changes one aspect of a source scene, turns it into a
// file image with ScxWrite and hands that to parse, which fills the fixture's scene. Two
// allocators are in play: source scenes are released with the default hooks, the parsed one with
// the tracked hooks in TearDown, and the two must not be mixed. Base has to be started before the
// first parse.
class SceneParse : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(sceneBaseStart(&why)) << why;
    }
    // Runs after failed parses too, so scxParseScene must leave a partly filled scene in a state
    // ScxFree can release.
    void TearDown() override { ScxFree(&scene, scxTrackedHooks()); }
    int parse(const std::vector<uint8_t>& bytes, const char* file = "data\\parse.scx") {
        // Clears every pointer without freeing it, so a test should parse once only: a second call
        // would lose the arrays of the first.
        std::memset(static_cast<void*>(&scene), 0, sizeof scene);
        return scxParseScene(&scene, bytes.data(), bytes.size(), file);
    }
    _SCX_SCENE scene{};
};

TEST_F(SceneParse, FullScenePreprocessed) {
    _SCX_SCENE original = fullScene();
    // A non-zero rotation in the source, so that the zero expected below can only come from the
    // parser clearing it.
    original.objects[0].rotation = {10, 20, 30};
    ASSERT_EQ(parse(ScxWrite(original)), 0);
    // Texture bits 24 everywhere until the textures are bound; the largest pass; no rotation.
    for (int m = 0; m < scene.materialcount; ++m)
        EXPECT_EQ(scene.materials[m].texturebits, 24);
    EXPECT_EQ(scene.maxpass, 2);
    EXPECT_EQ(scene.objects[0].rotation.x, 0.0f);
    // Camera tangents for both tracks.
    ASSERT_NE(scene.camposease, nullptr);
    ASSERT_NE(scene.camtargetease, nullptr);
    // At an end of the track the tangent is the difference of the last two keys divided by 6, and
    // between keys it is that of the two surrounding keys.
    EXPECT_FLOAT_EQ(scene.camposease[1].x, 10.0f / 6);
    EXPECT_FLOAT_EQ(scene.camtargetease[0].z, 1.0f / 6);
    // Per-face arrays for every object with faces.
    const _SCX_OBJECT& quad = scene.objects[0];
    ASSERT_NE(quad.facenormals, nullptr);
    ASSERT_NE(quad.facecenters, nullptr);
    ASSERT_NE(quad.lightvisible, nullptr);
    ASSERT_NE(quad.contour, nullptr);
    EXPECT_FLOAT_EQ(quad.facenormals[0].z, -1.0f);
    EXPECT_FLOAT_EQ(quad.facecenters[1].y, 2.0f / 3);
    EXPECT_EQ(scene.objects[2].facenormals, nullptr) << "an object without faces has none";
    // The tetrahedron is closed.
    const _SCX_OBJECT& tetra = scene.objects[1];
    ASSERT_NE(tetra.neighbours, nullptr);
    for (int f = 0; f < tetra.facecount; ++f)
        EXPECT_NE(tetra.neighbours[f].a, -1);
    // Volume arrays for the six faces: 12 vectors and 6 triangles each.
    ASSERT_NE(scene.volume, nullptr);
    ASSERT_NE(scene.volumeindex, nullptr);
    // Six faces give 18 quads and 36 triangles. The last triangle, 35, is the second one of quad
    // 17 and starts at vector 4 * 17 + 2 = 70.
    EXPECT_EQ(scene.volumeindex[6 * 6 - 1].a, 4 * (3 * 6 - 1) + 2);
    ScxFree(&original, ScxDefaultHooks());
}

TEST_F(SceneParse, OldFileNeighboursAreComputedAgain) {
    _SCX_SCENE original = fullScene();
    // Wrong neighbours in a 1.1 file: replaced by the computed ones.
    std::vector<_SCX_FACE> wrong(4, _SCX_FACE{3, 3, 3});
    // 3 is a valid face number among four faces, so a range check alone would let these entries
    // pass; the file version has to cause the replacement.
    original.objects[1].neighbours = heapArray(wrong);
    ScxWriteOptions old;
    old.minorversion = 1;
    ASSERT_EQ(parse(ScxWrite(original, old)), 0);
    // The reference is computed from the source's welded corners, independently of what the parser
    // stored.
    std::vector<_SCX_FACE> welded(original.objects[1].weldedfaces, original.objects[1].weldedfaces + 4);
    std::vector<_SCX_FACE> expected = referenceNeighbours(welded);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(scene.objects[1].neighbours[f], expected[f]) << "face " << f;
    ScxFree(&original, ScxDefaultHooks());
}

TEST_F(SceneParse, NewFileWithoutNeighboursGetsThem) {
    SeamMesh m = seamGrid(6, 3, 2);
    _SCX_SCENE original = meshScene(m.vertices, m.faces);
    // ScxFree releases the source scene's arrays, so it gets a heap copy and not the buffer that
    // the vector in m owns.
    original.objects[0].weldedfaces = heapArray(m.welded);
    ScxWriteOptions options;
    options.neighbours = false;
    ASSERT_EQ(parse(ScxWrite(original, options)), 0);
    ASSERT_NE(scene.objects[0].neighbours, nullptr);
    std::vector<_SCX_FACE> expected = referenceNeighbours(m.welded);
    for (size_t f = 0; f < expected.size(); ++f)
        ASSERT_EQ(scene.objects[0].neighbours[f], expected[f]) << f;
    ScxFree(&original, ScxDefaultHooks());
}

// The triangles share the edge 1-2, so a search would give (-1, 1, -1) for face 0 and (0, -1, -1)
// for face 1. Finding -1 in all three places of face 0 shows that no search replaced the stored
// values.
TEST_F(SceneParse, TrustedNeighboursOfNewFilesAreKept) {
    _SCX_SCENE original = meshScene({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}});
    // In range but not what the search gives: a 1.2 file's neighbours are taken as they are.
    original.objects[0].neighbours = heapArray<_SCX_FACE>({{-1, -1, -1}, {-1, -1, -1}});
    ASSERT_EQ(parse(ScxWrite(original)), 0);
    EXPECT_EQ(scene.objects[0].neighbours[0], (_SCX_FACE{-1, -1, -1}));
    ScxFree(&original, ScxDefaultHooks());
}

TEST_F(SceneParse, RejectedObjectsAreLeftOutAndLogged) {
    _SCX_SCENE original = fullScene();
    original.objects[0].faces[1].c = 4; // past the quad's four vertices
    // If the rejected object still counted, maxpass would come out as 9.
    original.objects[0].passno = 9;
    // A rejected object is no failure: the parse still returns 0 and the other objects stay
    // usable.
    ASSERT_EQ(parse(ScxWrite(original), "data\\rejects.scx"), 0);
    const _SCX_OBJECT& quad = scene.objects[0];
    EXPECT_EQ(quad.rejected, 1);
    EXPECT_EQ(quad.facenormals, nullptr);
    EXPECT_EQ(quad.lightvisible, nullptr);
    EXPECT_EQ(scene.maxpass, 1) << "a rejected object's pass is not drawn";
    // Only the tetrahedron's four faces need volume room: the last index triangle is quad 11's.
    EXPECT_EQ(scene.volumeindex[6 * 4 - 1].c, 4 * 11);
    std::string log = sceneLog();
    EXPECT_NE(log.find("[scx] load: data\\rejects.scx: object 0 (quad) is not drawn: face 1 (2, 3, 4) has a "
                       "corner outside the 4 vertices"),
              std::string::npos)
        << log;
    ScxFree(&original, ScxDefaultHooks());
}

TEST_F(SceneParse, OneCameraKeyGetsAZeroTangent) {
    _SCX_SCENE original = fullScene();
    // Only the count is lowered, which leaves the array whole for ScxFree. With a single key there
    // is no difference to take, so the tangent must be zero and not read past the key.
    original.camposkeycount = 1;
    ASSERT_EQ(parse(ScxWrite(original)), 0);
    ASSERT_EQ(scene.camposkeycount, 1);
    ASSERT_NE(scene.camposease, nullptr);
    EXPECT_EQ(scene.camposease[0].x, 0.0f);
    EXPECT_EQ(scene.camposease[0].y, 0.0f);
    EXPECT_EQ(scene.camposease[0].z, 0.0f);
    ScxFree(&original, ScxDefaultHooks());
}

// One empty track is enough to leave out both tangent arrays, even though the position track still
// has its keys.
TEST_F(SceneParse, NoTangentsWithoutBothTracks) {
    _SCX_SCENE original = fullScene();
    original.camtargetkeycount = 0;
    ASSERT_EQ(parse(ScxWrite(original)), 0);
    EXPECT_EQ(scene.camposease, nullptr);
    EXPECT_EQ(scene.camtargetease, nullptr);
    ScxFree(&original, ScxDefaultHooks());
}

TEST_F(SceneParse, CountsOnlySceneHasNoVolume) {
    // Holds no heap arrays, so unlike the other sources it needs no ScxFree.
    _SCX_SCENE empty{};
    empty.majorversion = 1;
    setName(empty.name, "nothing");
    ASSERT_EQ(parse(ScxWrite(empty)), 0);
    EXPECT_EQ(scene.volume, nullptr);
    EXPECT_EQ(scene.volumeindex, nullptr);
    EXPECT_EQ(scene.maxpass, 0);
}

TEST_F(SceneParse, DataEndingInsideAChunkFailsWithALogLine) {
    _SCX_SCENE original = fullScene();
    std::vector<uint8_t> bytes = ScxWrite(original);
    bytes.resize(bytes.size() - 3);
    // The parser reports the error to its caller; ending the process with an exit code is left to
    // scxLoadScene.
    EXPECT_EQ(parse(bytes, "data\\short.scx"), SCX_IO_READ_PAST_END);
    std::string log = sceneLog();
    EXPECT_NE(log.find("[scx] load: data\\short.scx: the file ends inside the chunk at offset"),
              std::string::npos)
        << log;
    ScxFree(&original, ScxDefaultHooks());
}

TEST_F(SceneParse, ChunkSizeCorruptionIsLoggedAsItIs) {
    std::vector<uint8_t> bytes;
    uint8_t v = 1;
    // A longint chunk with a single byte of data: the mismatch is logged, yet the parse succeeds
    // and the value 1 still arrives.
    ScxAppendChunk(&bytes, SCX_TYPE_LONGINT, SCX_KIND_MAJORVERSION, 1, 0, &v, 1);
    ASSERT_EQ(parse(bytes), 0);
    EXPECT_EQ(scene.majorversion, 1);
    EXPECT_NE(sceneLog().find("Chunk size corruption !\n"), std::string::npos);
}

} // namespace
