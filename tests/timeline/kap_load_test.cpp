// The project loader: a project without scenes loads completely (interfaces below data\ with a
// loading tick each, operators and keys in tracked memory), a project with scenes is refused,
// damaged and missing files end the process with their message and exit code; the scene cache
// shares one scene per file name.
#include "timeline/timeline.h"

#include "startup/base.h"
#include "gl_test.h"
#include "ife_writer.h"
#include "kap_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fresh folder with a data folder in it, made the current directory.
std::string enterShowFolder(const char* tag) {
    std::string dir = makeTempDir(tag, true);
    EXPECT_FALSE(dir.empty());
    // The loader looks below data, so files the tests write must go there.
    mkdir((dir + "/data").c_str(), 0755);
    return dir;
}

// One layer with one default key, its texture named as a numbered buffer, so no image file has to
// exist. The handle the layer ends up with shows which buffer was chosen.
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

// Tests in this fixture load projects successfully; the refusals and the tests that end the
// process use plain TEST.
class KapLoad : public GLTest {};

TEST_F(KapLoad, ProjectWithoutScenesLoadsCompletely) {
    enterShowFolder("kapload");
    // Each buffer gets its own handle, 100 to 107, so BUF3.JPG must give 103 and BUF6.JPG 106
    // below. A mix-up of buffers or of the interface order would show.
    for (int b = 0; b < 8; ++b) ifeBuffers[b] = 100 + b;
    ASSERT_TRUE(ifeWriteFile(bufferInterface("BUF3.JPG"), "data/first.ife"));
    ASSERT_TRUE(ifeWriteFile(bufferInterface("BUF6.JPG"), "data/second.ife"));

    KapProjectSpec desc;
    desc.name = "the first part";
    desc.starttime = 0;
    desc.endtime = 40000;
    desc.reserved1 = 11;
    // Only the last path component counts; the data folder supplies the rest.
    desc.interfaces = {"C:\\authoring\\machine\\first.ife", "second.ife"};
    // One operator with two keys and one with none cover both shapes of the key list.
    KapOperatorSpec clear = kapClear(1, 2, 3, true, false, false, false);
    clear.keys = {kapKey(0, 10, 1, 2, 3), kapKey(20, 30, 4, 5, 6, 1)};
    KapOperatorSpec keyless = kapInterface(1);
    desc.operators = {clear, keyless};
    ASSERT_TRUE(kapWriteFile(desc, "data/part1.kap"));

    // The counter is global and may hold steps from an earlier test, so it is cleared before the
    // load.
    ifeLoadingCounter = 0;
    KAP_Project p;
    ASSERT_TRUE(LoadProject(&p, "data\\part1.kap"));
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
    EXPECT_EQ(p.operators[0].optype, OP_CLEAR);
    // The count and the pointer are asserted, not just expected, because the next lines index the
    // second key.
    ASSERT_EQ(p.operators[0].keycount, 2);
    ASSERT_NE(p.operators[0].keys, nullptr);
    EXPECT_EQ(p.operators[0].keys[1].keystart, 20);
    EXPECT_EQ(p.operators[0].keys[1].curve, 1);
    EXPECT_EQ(p.operators[0].keys[1].value3, 6);
    EXPECT_EQ(p.operators[1].optype, OP_INTERFACE);
    EXPECT_EQ(p.operators[1].target, 1);
    EXPECT_EQ(p.operators[1].keycount, 0);

    // What the elements own goes first, then the arrays that hold them: once p.operators is
    // released, the key pointers inside it can no longer be reached. An operator without a key
    // array is skipped.
    for (int i = 0; i < p.interfacecount; ++i) ifeFree(&p.interfaces[i]);
    for (int i = 0; i < p.operatorcount; ++i)
        if (p.operators[i].keys) SYS_MemFree(&p.operators[i].keys);
    SYS_MemFree(&p.operators);
    SYS_MemFree(&p.interfaces);
}

TEST_F(KapLoad, EmptyProjectLoadsWithoutALoadingStep) {
    enterShowFolder("kapempty");
    KapProjectSpec desc;
    desc.name = "empty";
    ASSERT_TRUE(kapWriteFile(desc, "data/part2.kap"));
    // Starting at 5 rather than 0 exposes a loader that resets the counter as well as one that
    // advances it.
    ifeLoadingCounter = 5;
    KAP_Project p;
    ASSERT_TRUE(LoadProject(&p, "data\\part2.kap"));
    EXPECT_EQ(ifeLoadingCounter, 5);
    EXPECT_EQ(p.operatorcount, 0);
    EXPECT_EQ(p.operators, nullptr);
    EXPECT_EQ(p.interfaces, nullptr);
}

TEST(KapLoadRefusal, ProjectWithScenesIsRefused) {
    enterShowFolder("kapscenes");
    KapProjectSpec desc;
    desc.name = "with scenes";
    desc.starttime = 5;
    desc.endtime = 500;
    desc.scenes = {"C:\\show\\data\\ring.scx"};
    desc.operators = {kapNoise()};
    ASSERT_TRUE(kapWriteFile(desc, "data/part3.kap"));
    KAP_Project p;
    // Standard error is captured only around the load. Unlike the damaged files further down, a
    // refusal returns to the caller, so the project record can be examined afterwards.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadProject(&p, "data\\part3.kap"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("data\\part3.kap"), std::string::npos) << err;
    EXPECT_NE(err.find("ring.scx"), std::string::npos) << err;
    EXPECT_NE(err.find("cannot load scenes"), std::string::npos) << err;
    // Nothing of it is kept: an empty window is never rendered.
    EXPECT_EQ(p.starttime, 0);
    EXPECT_EQ(p.endtime, 0);
    EXPECT_EQ(p.operatorcount, 0);
    EXPECT_EQ(p.operators, nullptr);
}

// Overwrites four bytes at `off`, lowest byte first; all four must lie inside the buffer. The
// value is made unsigned before shifting, so -7 becomes F9 FF FF FF.
void putI32(std::vector<uint8_t>* b, size_t off, int32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[off + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Writes a damaged variant of a small project as data/bad.kap.
void writeDamaged(const std::function<void(std::vector<uint8_t>*)>& damage) {
    // Without interfaces or scenes the operators follow the header directly, which keeps the
    // offsets used by the damage cases fixed. Two operators with one key each let a case cut the
    // file in the second one.
    KapProjectSpec desc;
    desc.name = "damaged";
    KapOperatorSpec op = kapNoise();
    op.keys = {kapKey(0, 999, 0, 1000, 0)};
    desc.operators = {op, op};
    std::vector<uint8_t> bytes = kapWrite(desc);
    // Damage is applied to the finished bytes, so counts and sizes can contradict each other in
    // ways a project description could not express.
    damage(&bytes);
    FILE* f = std::fopen("data/bad.kap", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Body of the death tests. Should the loader return, the process exits with 0, which matches
// neither expected code, 100 or 2, so the test fails.
void loadAndExpectNoReturn(const char* file) {
    KAP_Project p;
    LoadProject(&p, file);
    std::exit(0); // not reached when the loader ends the process itself
}

// One way to spoil the file: `what` labels a failure, `damage` edits the bytes in place.
struct DamagedCase {
    const char* what;
    std::function<void(std::vector<uint8_t>*)> damage;
    const char* message; // regular expression on standard error
};

TEST(KapLoadDeathTest, DamagedFilesEndWithReadPastEnd) {
    // In this style the child process runs the test again from its start up to the checked
    // statement. It therefore makes its own folder and writes its own bad.kap before loading.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The interface count lies at byte 276, the operator count at 280, and the operators start at
    // 284 with 304 bytes each and their key count 44 bytes in. Cutting at 284 + 304 + 10 leaves
    // one whole operator and ten bytes of the second, while two need 608. A plain dot in data.bad
    // matches the backslash of the path.
    const DamagedCase cases[] = {
        {"cut inside the header", [](std::vector<uint8_t>* b) { b->resize(100); },
         "Runtime error 100: project file data.bad\\.kap: the file ends inside the header"},
        {"cut inside the operators", [](std::vector<uint8_t>* b) { b->resize(284 + 304 + 10); },
         "Runtime error 100: .*bad\\.kap.*operator count 2 needs 608 bytes"},
        {"cut inside the keys", [](std::vector<uint8_t>* b) { b->resize(b->size() - 1); },
         "Runtime error 100: .*bad\\.kap.*operator 1 key count 1"},
        {"negative operator count", [](std::vector<uint8_t>* b) { putI32(b, 280, -1); },
         "Runtime error 100: .*bad\\.kap.*negative operator count -1"},
        {"negative key count", [](std::vector<uint8_t>* b) { putI32(b, 284 + 44, -7); },
         "Runtime error 100: .*bad\\.kap.*negative operator 0 key count -7"},
        {"absurd interface count", [](std::vector<uint8_t>* b) { putI32(b, 276, 0x7fffffff); },
         "Runtime error 100: .*bad\\.kap.*interface count 2147483647"},
    };
    enterShowFolder("kapdamaged");
    for (const DamagedCase& c : cases) {
        // The file is rewritten from a good project for each case, so damage does not add up.
        writeDamaged(c.damage);
        EXPECT_EXIT(loadAndExpectNoReturn("data\\bad.kap"), testing::ExitedWithCode(100), c.message)
            << c.what;
    }
}

TEST(KapLoadDeathTest, MissingFileEndsWithNotFound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enterShowFolder("kapmissing");
    // A file that cannot be opened has its own exit code, 2, apart from the 100 of a file that
    // ends too early.
    EXPECT_EXIT(loadAndExpectNoReturn("data\\part9.kap"), testing::ExitedWithCode(2),
                "Runtime error 2: project file data.part9\\.kap: cannot open the file");
}

TEST(SceneCache, SharesOneScenePerFileName) {
    // The cache is shared by the whole process, so each cache test starts and ends with a reset.
    SceneCacheReset();
    // These addresses are made up and serve only as distinct values to compare; no scene lies
    // behind them.
    _SCX_SCENE* first = reinterpret_cast<_SCX_SCENE*>(0x1000);
    _SCX_SCENE* second = reinterpret_cast<_SCX_SCENE*>(0x2000);
    // The same file under two folders is one cache entry.
    EXPECT_EQ(SceneCacheFind(FileNamePart("C:\\show\\data\\ring.scx")), nullptr);
    // Folders are cut off by FileNamePart before the cache sees the name; the cache itself
    // compares what it is given, as the letter case and trailing space checks show.
    ASSERT_TRUE(SceneCacheAdd(FileNamePart("C:\\show\\data\\ring.scx"), first));
    EXPECT_EQ(SceneCacheFind(FileNamePart("D:\\elsewhere\\ring.scx")), first);
    // The comparison is exact.
    EXPECT_EQ(SceneCacheFind("Ring.scx"), nullptr);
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
    // Fills every slot. The i + 1 keeps the first pointer from being null, which would look like a
    // name that was not found; scene255.scx gets 16 * 256.
    for (int i = 0; i < SCENE_CACHE_SIZE; ++i)
        ASSERT_TRUE(SceneCacheAdd("scene" + std::to_string(i) + ".scx",
                                  reinterpret_cast<_SCX_SCENE*>(static_cast<uintptr_t>(16 * (i + 1)))));
    // The pointer is the one scene0.scx already has, so a full cache refuses a new name even for a
    // scene it knows.
    EXPECT_FALSE(SceneCacheAdd("one-too-many.scx", reinterpret_cast<_SCX_SCENE*>(0x10)));
    EXPECT_EQ(SceneCacheCount(), SCENE_CACHE_SIZE);
    // A refused name leaves no trace, and the entry in the last slot is still found.
    EXPECT_EQ(SceneCacheFind("one-too-many.scx"), nullptr);
    EXPECT_EQ(SceneCacheFind("scene255.scx"), reinterpret_cast<_SCX_SCENE*>(16 * 256));
    SceneCacheReset();
}

} // namespace
