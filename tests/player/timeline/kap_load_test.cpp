// The project loader: a project loads completely (interfaces below data\ with a loading tick
// each, operators and keys in tracked memory), damaged and missing files end the process with their message
// and exit code; the scene cache shares one scene per file name.
#include "timeline/timeline.h"

#include "scene/scx.h"
#include "scx/scx_format.h"
#include "startup/base.h"
#include "gl_test.h"
#include "ife/ife_write.h"
#include "kap/kap_write.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fresh folder with a data folder in it, made the current directory.
std::string enterShowFolder(const char* tag) {
    std::string dir = makeTempDir(tag, true);
    EXPECT_FALSE(dir.empty());
    // The tests write their files under data/ and load them as data\, and both spellings have to
    // reach this folder.
    mkdir((dir + "/data").c_str(), 0755);
    return dir;
}

// One layer with one default key. The texture is a buffer name, so the interface needs no image
// file on disk: the handle is taken from ifeBuffers.
IfeInterfaceSpec bufferInterface(const char* buffer) {
    IfeInterfaceSpec s;
    IfeLayerSpec layer;
    layer.texture = buffer;
    layer.info1 = "info one";
    layer.info2 = "info two";
    layer.keys = {IfeKeySpec{}};
    s.layers = {layer};
    return s;
}

class KapLoad : public GLTest {};

// The number of live blocks in Base's tracked allocator, from its report.
int liveBlocks() {
    // The report is written into the current folder and read back from there. It also counts
    // blocks that have nothing to do with a load, so only the difference between two counts means
    // something.
    glTestBase().SYS_MemInfo("blocks.mem");
    std::string report = readFile("blocks.mem");
    int n = 0;
    for (size_t at = report.find(" bytes\n"); at != std::string::npos; at = report.find(" bytes\n", at + 1))
        ++n;
    return n;
}

TEST_F(KapLoad, ProjectWithoutScenesLoadsCompletely) {
    enterShowFolder("kapload");
    // Every buffer gets its own handle, so the handle read back tells which name was resolved:
    // BUF3.JPG must give 103 and BUF6.JPG 106.
    for (int b = 0; b < 8; ++b)
        ifeBuffers[b] = 100 + b;
    ASSERT_TRUE(IfeWriteFile(bufferInterface("BUF3.JPG"), "data/first.ife"));
    ASSERT_TRUE(IfeWriteFile(bufferInterface("BUF6.JPG"), "data/second.ife"));

    KapProjectSpec desc;
    desc.name = "the first part";
    desc.starttime = 0;
    desc.endtime = 40000;
    desc.reserved1 = 11;
    // Only the last path component counts; the data folder supplies the rest.
    desc.interfaces = {"C:\\authoring\\machine\\first.ife", "second.ife"};
    KapOperatorSpec clear = KapClear(1, 2, 3, true, false, false, false);
    clear.keys = {KapKey(0, 10, 1, 2, 3), KapKey(20, 30, 4, 5, 6, 1)};
    // An operator without keys, placed last, checks that a key count of 0 loads as well.
    KapOperatorSpec keyless = KapInterface(1);
    desc.operators = {clear, keyless};
    ASSERT_TRUE(KapWriteFile(desc, "data/part1.kap"));

    // The counter is global and keeps what earlier tests added, so it is set to a known value
    // before the load.
    ifeLoadingCounter = 0;
    KAP_Project p;
    // p is not initialised, so the null pointers and zero counts checked below have to be written
    // by LoadProject itself.
    LoadProject(&p, "data\\part1.kap");
    EXPECT_EQ(ifeLoadingCounter, 2) << "one loading step per interface";
    EXPECT_STREQ(p.name, "the first part");
    EXPECT_EQ(p.endtime, 40000);
    EXPECT_EQ(p.reserved1, 11);
    EXPECT_EQ(p.scenecount, 0);
    EXPECT_EQ(p.scenes, nullptr);
    ASSERT_EQ(p.interfacecount, 2);
    ASSERT_EQ(p.interfaces[0].layercount, 1);
    EXPECT_EQ(p.interfaces[0].layers[0].handle, 103);
    EXPECT_EQ(p.interfaces[1].layers[0].handle, 106);
    ASSERT_EQ(p.operatorcount, 2);
    EXPECT_EQ(p.operators[0].optype, KAP_OP_CLEAR);
    ASSERT_EQ(p.operators[0].keycount, 2);
    ASSERT_NE(p.operators[0].keys, nullptr);
    EXPECT_EQ(p.operators[0].keys[1].keystart, 20);
    EXPECT_EQ(p.operators[0].keys[1].curve, 1);
    EXPECT_EQ(p.operators[0].keys[1].value3, 6);
    EXPECT_EQ(p.operators[1].optype, KAP_OP_INTERFACE);
    EXPECT_EQ(p.operators[1].target, 1);
    EXPECT_EQ(p.operators[1].keycount, 0);

    // What the records own goes first, then the arrays that hold the records; the other way round
    // the inner pointers would be read from freed memory.
    for (int i = 0; i < p.interfacecount; ++i)
        ifeFree(&p.interfaces[i]);
    // Operator 1 has no keys, hence the test of the pointer before the free.
    for (int i = 0; i < p.operatorcount; ++i)
        if (p.operators[i].keys) SYS_MemFree(&p.operators[i].keys);
    SYS_MemFree(&p.operators);
    SYS_MemFree(&p.interfaces);
}

TEST_F(KapLoad, EmptyProjectLoadsWithoutALoadingStep) {
    enterShowFolder("kapempty");
    KapProjectSpec desc;
    desc.name = "empty";
    ASSERT_TRUE(KapWriteFile(desc, "data/part2.kap"));
    // Starting from 5 instead of 0 shows both a stray step and a reset of the counter.
    ifeLoadingCounter = 5;
    KAP_Project p;
    LoadProject(&p, "data\\part2.kap");
    EXPECT_EQ(ifeLoadingCounter, 5);
    EXPECT_EQ(p.operatorcount, 0);
    EXPECT_EQ(p.operators, nullptr);
    EXPECT_EQ(p.interfaces, nullptr);
}

// Overwrites four bytes in place, lowest byte first, so the length of the file stays the same. The
// cast to unsigned keeps the shifts free of sign bits: -1 becomes four bytes of 0xff.
void putI32(std::vector<uint8_t>* b, size_t off, int32_t v) {
    for (int i = 0; i < 4; ++i)
        (*b)[off + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Writes a damaged variant of a small project as data/bad.kap.
void writeDamaged(const std::function<void(std::vector<uint8_t>*)>& damage) {
    KapProjectSpec desc;
    desc.name = "damaged";
    KapOperatorSpec op = KapNoise();
    op.keys = {KapKey(0, 999, 0, 1000, 0)};
    // Two operators with one key each: the file ends in the key of operator 1, so dropping a
    // single byte damages exactly that key.
    desc.operators = {op, op};
    std::vector<uint8_t> bytes = KapWrite(desc);
    damage(&bytes);
    // Mode "wb" empties the file first, so nothing of a longer earlier variant is left behind.
    FILE* f = std::fopen("data/bad.kap", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Runs in the child process of a death test. Exit code 0 differs from the 100 and 2 the tests
// expect, so a load that returns makes the test fail.
void loadAndExpectNoReturn(const char* file) {
    KAP_Project p;
    LoadProject(&p, file);
    std::exit(0); // not reached when the loader ends the process itself
}

// One way to spoil the bytes of a good project; both the exit code and the message have to fit.
struct DamagedCase {
    const char* what;
    std::function<void(std::vector<uint8_t>*)> damage;
    const char* message; // regular expression on standard error
};

TEST(KapLoadDeathTest, DamagedFilesEndWithReadPastEnd) {
    // In this style the child starts the test program again and runs this test up to the death
    // statement, so the folder and the damaged file are made anew in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An operator takes 304 bytes, so two need 608, while the second row leaves 304 + 10 = 314
    // after the header. The rows with a changed count keep the full length, so there only the
    // count is wrong. The dot in data.bad matches the backslash of the path.
    const DamagedCase cases[] = {
        {"cut inside the header", [](std::vector<uint8_t>* b) { b->resize(100); },
         "Runtime error 100: project file data.bad\\.kap: the file ends inside the header"},
        {"cut inside the operators",
         [](std::vector<uint8_t>* b) { b->resize(KAP_HEADER_SIZE + KAP_OPERATOR_SIZE + 10); },
         "Runtime error 100: .*bad\\.kap.*operator count 2 needs 608 bytes"},
        {"cut inside the keys", [](std::vector<uint8_t>* b) { b->resize(b->size() - 1); },
         "Runtime error 100: .*bad\\.kap.*operator 1 key count 1"},
        {"negative operator count", [](std::vector<uint8_t>* b) { putI32(b, KAP_OPERATORCOUNT_AT, -1); },
         "Runtime error 100: .*bad\\.kap.*negative operator count -1"},
        {"negative key count",
         [](std::vector<uint8_t>* b) { putI32(b, KAP_HEADER_SIZE + KAP_OPERATOR_KEYCOUNT_AT, -7); },
         "Runtime error 100: .*bad\\.kap.*negative operator 0 key count -7"},
        {"absurd interface count",
         [](std::vector<uint8_t>* b) { putI32(b, KAP_INTERFACECOUNT_AT, 0x7fffffff); },
         "Runtime error 100: .*bad\\.kap.*interface count 2147483647"},
    };
    enterShowFolder("kapdamaged");
    for (const DamagedCase& c : cases) {
        writeDamaged(c.damage);
        EXPECT_EXIT(loadAndExpectNoReturn("data\\bad.kap"), testing::ExitedWithCode(100), c.message)
            << c.what;
    }
}

TEST(KapLoadDeathTest, MissingFileEndsWithNotFound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enterShowFolder("kapmissing");
    EXPECT_EXIT(loadAndExpectNoReturn("data\\part9.kap"), testing::ExitedWithCode(2),
                "Runtime error 2: project file data.part9\\.kap: cannot open the file");
}

// A small scene file: one lit triangle, a camera track and one light.
bool writeTriangleScene(const char* osPath) {
    _SCX_SCENE scene{};
    std::strcpy(scene.name, "ring");
    scene.camerafov = 1.0f;
    scene.cameranear = 1.0f;
    scene.camerafar = 1000.0f;
    // The scene only points at these local arrays, so it has to be written before the function
    // returns.
    _SCX_KEYVECTOR eye[2] = {{0, 0, -50, 0}, {100, 0, -40, 0}}, at[1] = {{0, 0, 0, 0}};
    scene.camposkeycount = 2;
    scene.camposkeys = eye;
    scene.camtargetkeycount = 1;
    scene.camtargetkeys = at;
    _SCX_MATERIAL material{};
    std::strcpy(material.name, "plain");
    material.diffuse = {1, 1, 1};
    material.constantalpha = 1;
    scene.materialcount = 1;
    scene.materials = &material;
    _SCX_VECTOR vertices[3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    _SCX_FACE faces[1] = {{0, 1, 2}};
    _SCX_OBJECT object{};
    std::strcpy(object.name, "triangle");
    object.visible = 1;
    object.vertexcount = 3;
    object.vertices = vertices;
    object.facecount = 1;
    object.faces = faces;
    // One array serves as both face lists: the three corners lie apart, so there is nothing to
    // weld.
    object.weldedfaces = faces;
    scene.objectcount = 1;
    scene.objects = &object;
    std::strcpy(scene.lights[0].name, "sun");
    scene.lights[0].enabled = 1;
    scene.lights[0].diffuse = {1, 1, 1};
    return ScxWriteFile(scene, osPath);
}

std::string readLog() {
    std::ifstream in(glTestLogPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(KapLoad, ProjectsShareTheirScenesThroughTheCache) {
    enterShowFolder("kapscenes");
    // The cache outlives a single test. An entry for ring.scx left by another one would be used in
    // place of the file written here.
    SceneCacheReset();
    ASSERT_TRUE(writeTriangleScene("data/ring.scx"));
    KapProjectSpec first;
    first.name = "first";
    first.scenes = {"C:\\show\\data\\ring.scx"};
    ASSERT_TRUE(KapWriteFile(first, "data/part1.kap"));
    KapProjectSpec second = first;
    second.name = "second";
    // The same file name under another folder, twice: both slots share the first load.
    second.scenes = {"D:\\elsewhere\\ring.scx", "ring.scx"};
    ASSERT_TRUE(KapWriteFile(second, "data/part2.kap"));

    ifeLoadingCounter = 0;
    // Taken before the first load, as the level that ReleaseProjects has to bring the count back
    // to.
    const int blocksBefore = liveBlocks();
    KAP_Project a, b;
    LoadProject(&a, "data\\part1.kap");
    ASSERT_EQ(a.scenecount, 1);
    const _SCX_SCENE& loaded = a.scenes[0];
    EXPECT_STREQ(loaded.name, "ring");
    ASSERT_EQ(loaded.objectcount, 1);
    EXPECT_EQ(loaded.objects[0].facecount, 1);
    // writeTriangleScene sets neither particles nor volumeextrusion, so the pool of 5000 dead
    // particles and the 1000 below come from loading.
    EXPECT_EQ(loaded.particlecount, 5000);
    ASSERT_NE(loaded.particles, nullptr);
    for (int i = 0; i < loaded.particlecount; ++i)
        ASSERT_TRUE(loaded.particles[i].dead) << i;
    EXPECT_FLOAT_EQ(loaded.volumeextrusion, 1000.0f);
    EXPECT_EQ(SceneCacheCount(), 1);

    // The second project reads no scene file: the file is gone and it loads all the same.
    ASSERT_EQ(std::remove("data/ring.scx"), 0);
    LoadProject(&b, "data\\part2.kap");
    // One slot in the first project and two in the second make 3: a slot served from the cache
    // counts as a step too.
    EXPECT_EQ(ifeLoadingCounter, 3) << "one loading step per scene slot";
    ASSERT_EQ(b.scenecount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(b.scenes[i].objects, loaded.objects) << "slot " << i << " shares the objects";
        EXPECT_EQ(b.scenes[i].particles, loaded.particles) << "and the particle pool";
    }
    EXPECT_EQ(SceneCacheCount(), 1);
    // The record's own fields belong to each copy.
    b.scenes[1].camerafov = 2.0f;
    EXPECT_FLOAT_EQ(a.scenes[0].camerafov, 1.0f);
    std::string log = readLog();
    size_t at = log.find("[CACHE] cached load ring.scx");
    ASSERT_NE(at, std::string::npos) << log;
    // Searching from at + 1 passes over the first hit, so this needs a second line in the log.
    EXPECT_NE(log.find("[CACHE] cached load ring.scx", at + 1), std::string::npos) << "once per slot";

    // Released at an end that stops Base: the shared scene once, every block the loads took.
    KAP_Project both[2] = {a, b};
    // The array holds shallow copies, and only these have their pointers cleared. a, b and loaded
    // keep the old addresses and must not be followed after this call.
    ReleaseProjects(both, 2);
    EXPECT_EQ(liveBlocks(), blocksBefore);
    EXPECT_EQ(both[0].scenes, nullptr);
    EXPECT_EQ(both[1].operators, nullptr);
    EXPECT_EQ(both[1].scenecount, 0);
    // The cache has to be empty too, or a later load would find a scene whose memory is gone.
    EXPECT_EQ(SceneCacheCount(), 0);
}

// Loading a scene takes Base's tracked memory and GL: the fixture starts both.
class SceneLoadDeathTest : public GLTest {};

TEST_F(SceneLoadDeathTest, MissingSceneFileEndsWithNotFound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enterShowFolder("kapnoscene");
    SceneCacheReset();
    KapProjectSpec desc;
    desc.name = "scene missing";
    desc.scenes = {"C:\\show\\data\\gone.scx"};
    ASSERT_TRUE(KapWriteFile(desc, "data/part1.kap"));
    // The message names the file below data, not the folder stored in the project: only the last
    // path component is used.
    EXPECT_EXIT(loadAndExpectNoReturn("data\\part1.kap"), testing::ExitedWithCode(2),
                "Runtime error 2: scene file data.gone\\.scx");
}

TEST(SceneCache, SharesOneScenePerFileName) {
    SceneCacheReset();
    // Invented addresses serve as identities. This works only as long as the cache functions store
    // and compare the pointers without following them.
    _SCX_SCENE* first = reinterpret_cast<_SCX_SCENE*>(0x1000);
    _SCX_SCENE* second = reinterpret_cast<_SCX_SCENE*>(0x2000);
    // The same file under two folders is one cache entry.
    EXPECT_EQ(SceneCacheFind(FileNamePart("C:\\show\\data\\ring.scx")), nullptr);
    ASSERT_TRUE(SceneCacheAdd(FileNamePart("C:\\show\\data\\ring.scx"), first));
    EXPECT_EQ(SceneCacheFind(FileNamePart("D:\\elsewhere\\ring.scx")), first);
    // The comparison is exact.
    EXPECT_EQ(SceneCacheFind("Ring.scx"), nullptr);
    // Neither case nor a trailing space is evened out, so callers have to pass the bare name
    // exactly as it was added.
    EXPECT_EQ(SceneCacheFind("ring.scx "), nullptr);
    ASSERT_TRUE(SceneCacheAdd("tunnel.scx", second));
    EXPECT_EQ(SceneCacheFind("tunnel.scx"), second);
    EXPECT_EQ(SceneCacheFind("ring.scx"), first) << "the first entry is found like every other";
    EXPECT_EQ(SceneCacheCount(), 2);
    SceneCacheReset();
    EXPECT_EQ(SceneCacheCount(), 0);
    EXPECT_EQ(SceneCacheFind("ring.scx"), nullptr);
}

TEST(SceneCache, A257thFileIsRefused) {
    SceneCacheReset();
    // Entry i gets address 16 x (i + 1). The + 1 keeps entry 0 from being null, which
    // SceneCacheFind returns for an unknown name; entry 255 gets 16 x 256.
    for (int i = 0; i < SCENE_CACHE_SIZE; ++i)
        ASSERT_TRUE(SceneCacheAdd("scene" + std::to_string(i) + ".scx",
                                  reinterpret_cast<_SCX_SCENE*>(static_cast<uintptr_t>(16 * (i + 1)))));
    EXPECT_FALSE(SceneCacheAdd("one-too-many.scx", reinterpret_cast<_SCX_SCENE*>(0x10)));
    // A refused file must leave the count and the last accepted entry as they were.
    EXPECT_EQ(SceneCacheCount(), SCENE_CACHE_SIZE);
    EXPECT_EQ(SceneCacheFind("one-too-many.scx"), nullptr);
    EXPECT_EQ(SceneCacheFind("scene255.scx"), reinterpret_cast<_SCX_SCENE*>(16 * 256));
    // Takes the invented pointers out again, so that no later test gets one of them as a real
    // scene.
    SceneCacheReset();
}

} // namespace
