// glider-import on models the tests write: the scene file loads in the player's scene loader with
// the counts, positions (in the scene's +z-up axes) and keys of the model, its textures load in
// the image module, what the scene cannot hold is reported item by item, and a model that cannot
// be read is exit code 65.
#include "import.h"
#include "import_fixtures.h"
#include "import_internal.h"

#include "base_api.h"
#include "im_test.h"
#include "scene/scx.h"
#include "scene_support.h"
#include "scx/scx_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Returns an empty vector, with no error of its own, when the file cannot be opened, so the caller
// has to notice a missing file.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Matches a substring of any one report, so a test pins the telling part of a message and not its
// whole wording.
bool anyReport(const std::vector<std::string>& reports, const std::string& part) {
    for (const auto& r : reports)
        if (r.find(part) != std::string::npos) return true;
    return false;
}

class Import : public ::testing::Test {
  protected:
    // A fatal failure here skips the test body, but TearDown still runs; that is why scene starts
    // zeroed, so there is a defined value to free.
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(sceneBaseStart(&why)) << why;
        root = makeTempDir("import", false);
        ASSERT_FALSE(root.empty());
        fs::create_directories(root + "/model");
        // Only show/data is made here. The textures folder beside it is left to the importer, and
        // the cube test checks that a texture arrives there.
        fs::create_directories(root + "/show/data");
    }
    void TearDown() override {
        ScxFree(&scene, scxTrackedHooks());
        std::error_code ec;
        // The error_code overload keeps a failed delete from throwing out of TearDown.
        fs::remove_all(root, ec);
    }
    // Imports `model` into show/data/<name>.scx and loads it with the player's loader.
    int importAndLoad(const std::string& model, const char* name, import::ImportOptions options = {}) {
        // options came in by value, so filling in the model and the scene path leaves the caller's
        // copy as it was.
        options.model = model;
        options.sceneFile = root + "/show/data/" + name;
        std::string error;
        const int code = import::ImportModel(options, &summary, &reports, &error);
        // A refused import returns its exit code before scene is touched; summary and reports then
        // hold whatever ImportModel left in them.
        if (code != 0) return code;
        const std::vector<uint8_t> bytes = readAll(options.sceneFile);
        // Wipes the struct without freeing what it holds, so call this at most once per test;
        // TearDown frees only the scene loaded last.
        std::memset(static_cast<void*>(&scene), 0, sizeof scene);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand
        // in a function returning int. A failed parse therefore marks the test as failed, yet 0 is
        // still returned and the test body goes on.
        EXPECT_EQ(scxParseScene(&scene, bytes.data(), bytes.size(), name), 0);
        return 0;
    }
    std::string root;
    _SCX_SCENE scene{};
    import::ImportSummary summary;
    std::vector<std::string> reports;
};

// Compares all three coordinates within 1e-4. A failure is reported at these lines and not at the
// caller's, so the printed values have to tell which key was meant.
void expectNear(const _SCX_KEYVECTOR& k, float x, float y, float z) {
    EXPECT_NEAR(k.x, x, 1e-4f);
    EXPECT_NEAR(k.y, y, 1e-4f);
    EXPECT_NEAR(k.z, z, 1e-4f);
}

TEST_F(Import, TexturedCubeWithCameraAndAnimatedLight) {
    ASSERT_EQ(importAndLoad(writeCubeGltf(root + "/model"), "cube.scx"), 0);
    EXPECT_EQ(scene.majorversion, 1);
    EXPECT_EQ(scene.minorversion, 2);
    ASSERT_EQ(scene.objectcount, 1);
    const _SCX_OBJECT& cube = scene.objects[0];
    EXPECT_FALSE(cube.rejected);
    // Six sides of two triangles each.
    EXPECT_EQ(cube.facecount, 12);
    EXPECT_EQ(summary.faces, 12);
    EXPECT_TRUE(cube.castshadow) << "a closed surface casts a shadow";
    EXPECT_EQ(cube.passno, 0);
    EXPECT_TRUE(cube.hasnormals);
    EXPECT_TRUE(cube.hastexcoords);
    // A closed cube: every edge has a face across it (the file's own neighbours, version 1.2).
    ASSERT_NE(cube.neighbours, nullptr);
    // Each face has one neighbour entry per edge, a, b and c; a negative entry would be an edge
    // with no face across it.
    for (int f = 0; f < cube.facecount; ++f) {
        EXPECT_GE(cube.neighbours[f].a, 0) << f;
        EXPECT_GE(cube.neighbours[f].b, 0) << f;
        EXPECT_GE(cube.neighbours[f].c, 0) << f;
    }
    // Faces run counter-clockwise seen from outside, as in the model (the winding the renderer
    // culls by and the shadow volumes take as front): (b - a) x (c - a) points away from the centre.
    for (int f = 0; f < cube.facecount; ++f) {
        const _SCX_FACE t = cube.faces[f];
        const _SCX_VECTOR a = cube.vertices[t.a], b = cube.vertices[t.b], c = cube.vertices[t.c];
        // u = b - a and v = c - a are two edges of the face; their cross product n is its normal,
        // whose sign depends on the winding.
        const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y,
                    vz = c.z - a.z;
        const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // The sum of the corners is three times the face's centre, which points outward because
        // the cube is centred on the origin. For corners (.5,-.5,-.5), (.5,.5,-.5), (.5,.5,.5), n
        // is (1,0,0) and the sum of x is 1.5, giving 1.5; with b and c swapped it would be -1.5.
        EXPECT_GT(nx * (a.x + b.x + c.x) + ny * (a.y + b.y + c.y) + nz * (a.z + b.z + c.z), 0.0f)
            << "face " << f;
    }
    // The cube keeps its size and sits at the origin.
    for (int v = 0; v < cube.vertexcount; ++v) {
        // Each corner lies at plus or minus a half, so the absolute value checks size and centring
        // together.
        EXPECT_NEAR(std::fabs(cube.vertices[v].x), 0.5f, 1e-6f);
        EXPECT_NEAR(std::fabs(cube.vertices[v].z), 0.5f, 1e-6f);
    }

    ASSERT_EQ(scene.materialcount, summary.materials);
    int textured = 0;
    for (int m = 0; m < scene.materialcount; ++m)
        if (scene.materials[m].textured) {
            ++textured;
            EXPECT_STREQ(scene.materials[m].texturename, "checker.png");
        }
    // Exactly one material carries the texture, and the next check makes sure it is the one the
    // cube uses.
    EXPECT_EQ(textured, 1);
    EXPECT_EQ(scene.materials[cube.material].textured, 1);
    // The texture went to the textures folder beside data, and the image module reads it.
    const std::string texture = root + "/show/textures/checker.png";
    ASSERT_TRUE(fs::exists(texture));
    std::string why;
    // Bound before the first txLoad, and with ASSERT, since the image calls below depend on it.
    ASSERT_TRUE(imTestBind(&why)) << why;
    txBitmap* image = txLoad(texture.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 4);
    txFree(&image);

    // The camera at (0, 1, 5) y-up is (0, -5, 1) in scene space, looking along +y; the field of
    // view stays vertical.
    ASSERT_EQ(scene.camposkeycount, 1);
    ASSERT_EQ(scene.camtargetkeycount, 1);
    // A model point (x, y, z) lands at (x, -z, y) in the scene. That is a quarter turn about x and
    // not a mirror image, so the winding of the faces survives it.
    expectNear(scene.camposkeys[0], 0, -5, 1);
    EXPECT_NEAR(scene.camtargetkeys[0].x, 0, 1e-4f);
    // A camera gives a direction but no target distance, so the target is only required to lie
    // somewhere ahead in +y, level with the camera in x and z.
    EXPECT_GT(scene.camtargetkeys[0].y, -5);
    EXPECT_NEAR(scene.camtargetkeys[0].z, 1, 1e-4f);
    EXPECT_NEAR(scene.camerafov, 0.8f, 1e-3f);
    EXPECT_NEAR(scene.cameranear, 0.5f, 1e-5f);
    EXPECT_NEAR(scene.camerafar, 200.0f, 1e-3f);

    // The light rises from y 0 to 4 (model) over a second: scene z stays 3, scene y runs 0 to -4,
    // 31 keys at 30 per second, times in milliseconds.
    EXPECT_EQ(summary.lights, 1);
    const _SCX_LIGHT& lamp = scene.lights[0];
    EXPECT_TRUE(lamp.enabled);
    EXPECT_STREQ(lamp.name, "Lamp");
    EXPECT_NEAR(lamp.diffuse.g, 0.5f, 1e-3f);
    // One second at 30 keys per second is 30 steps, plus the key that closes the last step. Key 15
    // is half way, at 500 ms, and must hold the midpoint of the path.
    ASSERT_EQ(lamp.poskeycount, 31);
    EXPECT_EQ(lamp.poskeys[0].time, 0);
    EXPECT_EQ(lamp.poskeys[30].time, 1000);
    EXPECT_EQ(lamp.poskeys[15].time, 500);
    expectNear(lamp.poskeys[0], 2, 0, 3);
    expectNear(lamp.poskeys[15], 2, -2, 3);
    expectNear(lamp.poskeys[30], 2, -4, 3);
    // lights is a fixed array of SCX_LIGHTS slots; those the model does not fill must stay
    // switched off.
    for (int l = 1; l < SCX_LIGHTS; ++l)
        EXPECT_FALSE(scene.lights[l].enabled);
    EXPECT_FALSE(anyReport(reports, "UV set")) << "nothing in the cube is left out";
}

TEST_F(Import, OptionsScaleTimeAndTexturesFolder) {
    import::ImportOptions options;
    // The scale multiplies every position: the camera goes from (0, -5, 1) to (0, -50, 10) and the
    // light's last key from (2, -4, 3) to (20, -40, 30).
    options.scale = 10.0f;
    options.timeUnitsPerSecond = 100.0f;
    // Four keys per second over one second give 4 + 1 = 5 keys. With 100 time units to the second
    // the last one falls at 100.
    options.keyRate = 4;
    options.texturesDir = root + "/elsewhere";
    ASSERT_EQ(importAndLoad(writeCubeGltf(root + "/model"), "cube.scx", options), 0);
    expectNear(scene.camposkeys[0], 0, -50, 10);
    ASSERT_EQ(scene.lights[0].poskeycount, 5);
    EXPECT_EQ(scene.lights[0].poskeys[4].time, 100);
    expectNear(scene.lights[0].poskeys[4], 20, -40, 30);
    EXPECT_TRUE(fs::exists(root + "/elsewhere/checker.png"));
    // The named folder replaces the default one; the texture must not be written to both.
    EXPECT_FALSE(fs::exists(root + "/show/textures/checker.png"));
}

TEST_F(Import, MeshWithTwoMaterials) {
    ASSERT_EQ(importAndLoad(writeTwoMaterialObj(root + "/model"), "two.scx"), 0);
    int faces = 0;
    std::vector<std::string> used;
    for (int o = 0; o < scene.objectcount; ++o) {
        EXPECT_FALSE(scene.objects[o].rejected);
        faces += scene.objects[o].facecount;
        EXPECT_FALSE(scene.objects[o].castshadow) << "an open quad casts no shadow volume";
        // The pass follows the material: blended objects are drawn in pass 1, opaque ones in pass
        // 0.
        EXPECT_EQ(scene.objects[o].passno, scene.materials[scene.objects[o].material].blend ? 1 : 0);
        used.push_back(scene.materials[scene.objects[o].material].name);
    }
    EXPECT_EQ(faces, 4);
    // Sorted so that the test does not depend on the order in which the importer writes its
    // objects.
    std::sort(used.begin(), used.end());
    // used has one entry per object, so this also proves that there are exactly two objects, one
    // for each material.
    EXPECT_EQ(used, (std::vector<std::string>{"Glass", "Red"}));
    // Materials with other names are passed over. Red and Glass cannot be missing here, as the
    // names compared above were read from this same table.
    for (int m = 0; m < scene.materialcount; ++m) {
        const _SCX_MATERIAL& mat = scene.materials[m];
        if (std::string(mat.name) == "Red") {
            EXPECT_FLOAT_EQ(mat.diffuse.r, 1.0f);
            EXPECT_EQ(mat.blend, 0);
            EXPECT_EQ(mat.shine, 40);
        } else if (std::string(mat.name) == "Glass") {
            EXPECT_EQ(mat.blend, 2) << "a half-transparent material blends";
            EXPECT_EQ(mat.depthtest, 1) << "blended: depth tested, not written";
            EXPECT_FLOAT_EQ(mat.constantalpha, 0.5f);
        }
    }
    // The ground plane (y up) lies in z = 0 and spans x 0..2, y 0..1 in scene space.
    for (int o = 0; o < scene.objectcount; ++o)
        for (int v = 0; v < scene.objects[o].vertexcount; ++v) {
            const _SCX_VECTOR p = scene.objects[o].vertices[v];
            EXPECT_NEAR(p.z, 0.0f, 1e-6f);
            EXPECT_GE(p.y, -1e-6f);
            EXPECT_LE(p.y, 1.0f + 1e-6f);
        }
    EXPECT_TRUE(anyReport(reports, "camera: the model has none"));
    // A model without a camera still gets one position key, so the scene has a view to draw from.
    EXPECT_EQ(scene.camposkeycount, 1);
}

TEST_F(Import, WhatTheSceneCannotHoldIsReported) {
    // Leaving something out is no failure: the import returns 0 and the loss appears only in the
    // reports.
    ASSERT_EQ(importAndLoad(writeOddGltf(root + "/model"), "odd.scx"), 0);
    EXPECT_EQ(scene.objectcount, 1);
    EXPECT_TRUE(anyReport(reports, "2 UV sets")) << ::testing::PrintToString(reports);
    EXPECT_TRUE(anyReport(reports, "morph target")) << ::testing::PrintToString(reports);
    EXPECT_TRUE(anyReport(reports, "normal map")) << ::testing::PrintToString(reports);
    EXPECT_FALSE(fs::exists(root + "/show/textures/bumps.png")) << "a normal map is not converted";
}

TEST_F(Import, UnreadableModelsAreExit65) {
    const std::string garbage = root + "/model/garbage.gltf";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // import starts.
    std::ofstream(garbage) << "{ this is not json";
    const std::string unknown = root + "/model/noise.xyz123";
    std::ofstream(unknown) << "\x01\x02\x03";
    // Three ways to be unreadable: a known extension with broken contents, an extension that names
    // no format, and a file that does not exist.
    for (const std::string& model : {garbage, unknown, root + "/model/missing.obj"}) {
        import::ImportOptions options;
        options.model = model;
        options.sceneFile = root + "/show/data/out.scx";
        std::string error;
        EXPECT_EQ(import::ImportModel(options, &summary, &reports, &error), import::kExitUnreadable) << model;
        // The message has to name the model, so the user can tell which input failed.
        EXPECT_NE(error.find(model), std::string::npos) << error;
        // A failed import must leave no scene file behind. The three models share this output
        // path, so a leftover from one would also fail the next.
        EXPECT_FALSE(fs::exists(options.sceneFile));
    }
}

TEST_F(Import, AnUnknownCameraIsAUsageError) {
    import::ImportOptions options;
    options.model = writeCubeGltf(root + "/model");
    options.sceneFile = root + "/show/data/cube.scx";
    options.camera = "Nobody";
    std::string error;
    EXPECT_EQ(import::ImportModel(options, &summary, &reports, &error), import::kExitUsage);
    // The error lists the cameras the model does have, each with its number and name.
    EXPECT_NE(error.find("0 Eye"), std::string::npos) << error;
    // The same options then succeed with the number from that list, so a camera can be chosen by
    // index given as text.
    options.camera = "0";
    EXPECT_EQ(import::ImportModel(options, &summary, &reports, &error), 0) << error;
}

TEST(ImportNames, TextureNamesStayInTheirFolder) {
    // Only the part after the last separator is kept, and a backslash counts as one on every
    // platform. Leading dots are dropped, a space or a dollar sign becomes an underscore, and a
    // name with nothing left, such as two dots, falls back to "texture".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"wood.png", "wood.png"},
                 {"../../etc/passwd", "passwd"},
                 {"C:\\maps\\stone tile.jpg", "stone_tile.jpg"},
                 {"..", "texture"},
                 {"/abs/.hidden", "hidden"},
                 {"a$b.png", "a_b.png"}};
    for (const auto& c : cases)
        EXPECT_EQ(import::safeFileName(c.in), c.out) << c.in;
}

} // namespace
