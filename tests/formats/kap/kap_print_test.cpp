// glider-inspect's project listing: header, lists, operators decoded by type, keys; damaged files
// listed with their error; the program itself on a project and an interface file.
#include "kap/kap_print.h"

#include "ife/ife_write.h"
#include "kap/kap_write.h"
#include "base_api.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Builds the project that most tests here share: it is written to bytes with KapWrite, listed by
// KapPrint or by the glider-inspect program, and the listing is searched for fragments. The order
// of its operators fixes the numbers the tests look for, and its only key belongs to operator 2.
// The damaged-file test relies on that key being the last thing in the file, so a key added
// elsewhere changes what its cut hits.
KapProjectSpec sample() {
    KapProjectSpec p;
    p.name = "listing";
    p.starttime = 40000;
    p.endtime = 80000;
    p.scenes = {"C:\\show\\data\\ring.scx"};
    // This path has no data folder, yet the listing must resolve it to data\logo.ife, just as the
    // scene path above is cut down to data\ring.scx.
    p.interfaces = {"D:\\art\\logo.ife"};
    KapOperatorSpec overlay = KapBufferOverlay(255, 128, 0, 5, 2);
    overlay.keys = {KapKey(0, 999, KAP_FLICKER_VALUE, 0, 0, 1)};
    // Buffer 12 and interface 4 point at nothing (the interface list has one entry), so that the
    // "does nothing" notes of the listing are covered.
    p.operators = {KapViewport(0, 0, 1024, 768),
                   KapClear(1, 2, 3, true, false, false, true),
                   overlay,
                   KapGrab(8, 9, 512, 384, 12),
                   KapBlur(1),
                   KapInterface(4)};
    return p;
}

TEST(KapPrint, ListsHeaderListsOperatorsAndKeys) {
    std::vector<uint8_t> bytes = KapWrite(sample());
    std::string out;
    ASSERT_TRUE(KapPrint(bytes.data(), bytes.size(), "sample.kap", &out)) << out;
    // The params fragment is the viewport's: 1024 is stored as 00 04 and 768 as 00 03, low byte
    // first.
    const char* expected[] = {
        "name: \"listing\"",
        "window: 40000 .. 80000 ms",
        "scene 0: \"C:\\show\\data\\ring.scx\" -> data\\ring.scx",
        "interface 0: \"D:\\art\\logo.ife\" -> data\\logo.ife",
        "operator 0: type 1 viewport",
        "x 0, y 0, size 1024 x 768",
        "operator 1: type 1000 clear",
        "colour (1, 2, 3) x v/1000, alpha v/1000; clears colour stencil",
        "operator 2: type 1005 buffer overlay",
        "buffer 5 (256 x 256), blend colour (SRC_COLOR, ONE_MINUS_SRC_COLOR)",
        "  p[4] blend 2: ",
        "  p[0..1] x 8: left edge in pixels, not scaled",
        "key 0: 0 .. 999, 1 rounded peak, values -303 / 0 / 0 (flicker",
        "into buffer 12 (no such buffer: the operator does nothing)",
        "h1_blur then v_blur",
        "interface 4 (not in the list: the operator does nothing)",
        "params: 00 00 00 00 00 04 00 03",
    };
    for (const char* e : expected)
        EXPECT_NE(out.find(e), std::string::npos) << e << "\n" << out;
}

TEST(KapPrint, SceneOperatorsAndEffectsByTheTable) {
    KapProjectSpec p;
    p.scenes = {"ring.scx"};
    // Object 258 needs both bytes of its 16-bit field; a listing that read only the low byte would
    // show 2.
    p.operators = {KapScene(0, true, true), KapObjectRotation(0, 258, 1, false), KapCameraFov(0),
                   KapEffect(KAP_OP_LIGHTNING_TUNNEL)};
    std::vector<uint8_t> bytes = KapWrite(p);
    std::string out;
    ASSERT_TRUE(KapPrint(bytes.data(), bytes.size(), "scenes.kap", &out)) << out;
    const char* expected[] = {
        "operator 0: type 1001 scene",
        "scene 0, shadowed, with particles",
        "  p[1] particles 1: ",
        "  p[2] shadowed 1: ",
        "operator 1: type 6 object rotation",
        "scene 0, object 258, rotation y := v",
        "  p[0..1] object 258: ",
        "operator 2: type 7 camera field of view",
        "operator 3: type 4004 lightning and tunnel",
    };
    for (const char* e : expected)
        EXPECT_NE(out.find(e), std::string::npos) << e << "\n" << out;
}

TEST(KapPrint, DamagedFileEndsWithItsError) {
    std::vector<uint8_t> bytes = KapWrite(sample());
    bytes.resize(bytes.size() - 10); // inside the one key
    std::string out;
    // The listing must still be filled on failure, because the error is looked for in the same
    // text.
    EXPECT_FALSE(KapPrint(bytes.data(), bytes.size(), "cut.kap", &out));
    EXPECT_NE(out.find("error 100: the operator 2 key count 1 needs 24 bytes"), std::string::npos) << out;
}

// Runs glider-inspect on a file; returns its exit code and its output.
int inspect(const std::string& file, std::string* out) {
    // The quotes keep a path with spaces as one argument, and 2>&1 brings error messages into the
    // captured text.
    std::string cmd = std::string(GLIDER_INSPECT) + " '" + file + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    // Reads until the program closes its output, before pclose waits for it. Text is appended, so
    // callers clear out between runs.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out->append(buf, n);
    int status = pclose(p);
    // A program ended by a signal has no exit code and gives -1, which matches neither the 0 nor
    // the 1 expected below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GliderInspect, PrintsProjectsAndInterfaces) {
    std::string dir = makeTempDir("inspect", false);
    // With an empty folder name the files below would land in the root directory.
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(KapWriteFile(sample(), dir + "/part1.kap"));
    IfeInterfaceSpec iface;
    IfeLayerSpec layer;
    layer.texture = "BUF2.JPG";
    layer.keys = {IfeKeySpec{}};
    iface.layers = {layer};
    ASSERT_TRUE(IfeWriteFile(iface, dir + "/blur.ife"));

    std::string out;
    EXPECT_EQ(inspect(dir + "/part1.kap", &out), 0) << out;
    EXPECT_NE(out.find("operator 3: type 3000 grab"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(inspect(dir + "/blur.ife", &out), 0) << out;
    EXPECT_NE(out.find("BUF2.JPG"), std::string::npos) << out;
    out.clear();
    // Nothing writes this file, so the program has to report the failure both in its text and in
    // its exit code.
    EXPECT_EQ(inspect(dir + "/missing.kap", &out), 1) << out;
    EXPECT_NE(out.find("cannot open"), std::string::npos) << out;
}

} // namespace
