// ifeLoad against files the tests write: records and key values, the reserved texture names,
// the wrap setting of file textures, and damaged files (message naming file and line, exit code).
#include "interface/ife.h"

#include "startup/base.h"
#include "startup/gl.h"
#include "gl_test.h"
#include "ife/ife_write.h"
#include "texture/texture.h"
#include "im_test.h"
#include "tex_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test gets a new folder with data and textures in it, three small pictures, a reset texture
// cache and eight buffer textures in the global ifeBuffers.
class IfeLoad : public GLTest {
  protected:
    void SetUp() override {
        testStartDir();
        GLTest::SetUp();
        std::string why;
        ASSERT_TRUE(imTestBind(&why)) << why;
        dir = makeTempDir("ifeload", true);
        ASSERT_EQ(mkdir("data", 0755), 0);
        ASSERT_EQ(mkdir("textures", 0755), 0);
        // Written as TGA in spite of its ending. The lower-case name matters: it must be taken as
        // a file, unlike the reserved BUF0.JPG.
        ASSERT_TRUE(texfiles::writeTga("textures/buf0.jpg", 2, 2, 24, texfiles::pattern(2, 2)));
        ASSERT_TRUE(texfiles::writeTga("textures/white.tga", 2, 2, 24, texfiles::pattern(2, 2)));
        // The only picture with 32 bits, which RecordsAndKeys reads back from the cache to show
        // that this file was loaded.
        ASSERT_TRUE(texfiles::writeTga("textures/pic.tga", 4, 4, 32, texfiles::pattern(4, 4)));
        // ReservedNames counts the cache nodes in use, so none may remain from an earlier test.
        texReset();
        glGenTextures(8, buffers);
        for (int i = 0; i < 8; ++i) {
            ifeBuffers[i] = static_cast<int32_t>(buffers[i]);
            glBindTexture(GL_TEXTURE_2D, buffers[i]);
            // A value other than the GL_CLAMP that the loader gives to file textures, so a buffer
            // texture it had changed would show.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        }
    }
    void TearDown() override {
        // Also runs after failed loads and after a test that has already freed the interface, so
        // ifeFree has to accept one without layers.
        ifeFree(&iface);
        glDeleteTextures(8, buffers);
    }

    // Leaves the texture bound, so a caller cannot count on its earlier binding.
    GLint wrapOf(int32_t handle, GLenum which) {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(handle));
        glGetTexParameteriv(GL_TEXTURE_2D, which, &v);
        return v;
    }

    std::string dir;
    GLuint buffers[8] = {};
    // Zeroed, so that TearDown can free it even when no load took place.
    ife_interface iface{};
};

IfeLayerSpec layer(const char* texture, int blend = 0) {
    IfeLayerSpec l;
    l.texture = texture;
    // Built from the name, so a text that ended up in the wrong layer or field would be noticed.
    l.info1 = std::string("about ") + texture;
    l.info2 = "second";
    l.blend = blend;
    l.keys = {IfeKeySpec{}};
    return l;
}

TEST_F(IfeLoad, RecordsAndKeys) {
    IfeInterfaceSpec desc;
    desc.headernumber = 42;
    desc.comment = "made by the test";
    IfeLayerSpec a = layer("pic.tga", 2);
    // The keys are out of time order on purpose: 500 stays first, so the loader keeps the order of
    // the file. In the second key, time 99.6 becomes 100 and mode 1.5 becomes 2, rounded and not
    // cut off.
    a.keys = {IfeKeySpec{500, 512, 384, 0, 0, 1024, 768, 255, 255, 255, 128},
              IfeKeySpec{99.6f, 1, 2, 1.5f, 45, 3, 4, 5, 6, 7, 8}};
    desc.layers = {a, layer("white.tga", 4)};
    ASSERT_TRUE(IfeWriteFile(desc, "data/one.ife"));

    char message[256] = "";
    // The file was written with a forward slash and is opened with a backslash, so the loader has
    // to accept that separator.
    ASSERT_EQ(ifeTryLoad(&iface, "data\\one.ife", "textures", message, sizeof message), 0) << message;
    EXPECT_EQ(iface.layercount, 2);
    EXPECT_EQ(iface.headernumber, 42);
    const ife_layer& l = iface.layers[0];
    EXPECT_STREQ(l.texture, "pic.tga");
    EXPECT_STREQ(l.info1, "about pic.tga");
    EXPECT_STREQ(l.info2, "second");
    EXPECT_EQ(l.blend, 2);
    ASSERT_EQ(l.keycount, 2);
    EXPECT_EQ(l.keys[0].time, 500);
    EXPECT_FLOAT_EQ(l.keys[0].x, 512);
    EXPECT_FLOAT_EQ(l.keys[0].a, 128);
    EXPECT_EQ(l.keys[1].time, 100);
    EXPECT_EQ(l.keys[1].interp, 2);
    EXPECT_FLOAT_EQ(l.keys[1].angle, 45);
    EXPECT_EQ(iface.layers[1].blend, 4);
    // File textures come from the cache with filter type 1, under texturedir + "/" + name.
    EXPECT_NE(l.handle, 0);
    // Asking again for the same path and filter type returns the handle already in the cache,
    // which makes this comparison possible.
    EXPECT_EQ(l.handle, texRequest("textures/pic.tga", 1));
    EXPECT_EQ(texBits(l.handle), 32);

    // The arrays are Base tracked blocks under their descriptions, and ifeFree releases them.
    SYS_MemInfo("mem.txt");
    std::string report = readFile("mem.txt");
    EXPECT_NE(report.find("Interface layers -> " + std::to_string(2 * sizeof(ife_layer)) + " bytes"),
              std::string::npos)
        << report;
    // One key takes 44 bytes: the mode is a single byte but is padded to four. The first layer has
    // two keys, 88 bytes, and the second has one.
    EXPECT_NE(report.find("Animation keys for interface -> 88 bytes"), std::string::npos) << report;
    EXPECT_NE(report.find("Animation keys for interface -> 44 bytes"), std::string::npos) << report;
    ifeFree(&iface);
    EXPECT_EQ(iface.layers, nullptr);
    // The same file is written anew. Had the report been appended, the old entries would still be
    // found.
    SYS_MemInfo("mem.txt");
    report = readFile("mem.txt");
    EXPECT_EQ(report.find("Interface layers"), std::string::npos) << report;
    EXPECT_EQ(report.find("Animation keys for interface"), std::string::npos) << report;
}

// A buffer name must match in full and in upper case, with a digit that has a slot. BUF9.JPG,
// BUF.JPG and BUF0.JPGX fit no slot, yet they are not looked up as files either and get handle 0.
TEST_F(IfeLoad, ReservedNames) {
    struct Case {
        const char* name;
        int buffer; // the buffer slot whose texture the layer takes, -1: none
        bool file;  // requested from the texture cache
    } cases[] = {
        {"BUF0.JPG", 0, false},   {"BUF3.JPG", 3, false},  {"BUF7.JPG", 7, false}, {"BUF9.JPG", -1, false},
        {"BUF0.JPGX", -1, false}, {"BUF.JPG", -1, false},  {"RT", -1, false},      {"GLOW", -1, false},
        {"buf0.jpg", -1, true},   {"white.tga", -1, true},
    };
    IfeInterfaceSpec desc;
    // All names go into one interface, so layer i belongs to case i.
    for (const Case& c : cases)
        desc.layers.push_back(layer(c.name));
    ASSERT_TRUE(IfeWriteFile(desc, "data/names.ife"));
    ifeLoad(&iface, "data\\names.ife", "textures");
    // The log shows the path as the caller passed it, with its backslash.
    EXPECT_NE(readFile(testLogPath()).find("[ife] load: data\\names.ife\n"), std::string::npos);
    ASSERT_EQ(iface.layercount, static_cast<int32_t>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ife_layer& l = iface.layers[i];
        EXPECT_STREQ(l.texture, c.name);
        if (c.file) {
            EXPECT_NE(l.handle, 0) << c.name;
            // This second request must find the existing entry, or the count of nodes at the end
            // would exceed two.
            EXPECT_EQ(l.handle, texRequest((std::string("textures/") + c.name).c_str(), 1)) << c.name;
            // The layer's own texture clamps at its edges.
            EXPECT_EQ(wrapOf(l.handle, GL_TEXTURE_WRAP_S), GL_CLAMP) << c.name;
            EXPECT_EQ(wrapOf(l.handle, GL_TEXTURE_WRAP_T), GL_CLAMP) << c.name;
        } else {
            EXPECT_EQ(l.handle, c.buffer >= 0 ? ifeBuffers[c.buffer] : 0) << c.name;
        }
    }
    // Buffer textures keep the wrapping the timeline gave them.
    EXPECT_EQ(wrapOf(ifeBuffers[0], GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    // Only the two file names reached the cache.
    int taken = 0;
    // white.tga takes a node like any other file, although ifeDraw never uses its texture.
    for (const TexNode& node : texNodes)
        taken += !node.free;
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(IfeLoad, MissingTextureGivesNoTexture) {
    IfeInterfaceSpec desc;
    desc.layers = {layer("nothere.tga")};
    ASSERT_TRUE(IfeWriteFile(desc, "data/missing.ife"));
    // Goes through ifeLoad, which ends the process on a damaged interface file. A missing picture
    // is no such error: the layer stays, with its key and handle 0.
    ifeLoad(&iface, "data\\missing.ife", "textures");
    ASSERT_EQ(iface.layercount, 1);
    EXPECT_EQ(iface.layers[0].handle, 0);
    EXPECT_EQ(iface.layers[0].keycount, 1);
}

struct Damage {
    const char* name;
    const char* text;
    // ifeTryLoad returns this code, and ifeLoad ends the process with it. Both tests below use the
    // same table.
    int code;
    const char* where; // expected in the message
};

const Damage kDamaged[] = {
    {"layer count", "x\n0\n", 106, "data\\bad.ife line 1: layer count \"x\" is not a whole number"},
    {"key count", "#c\n1\n0\nt.tga\na\nb\n2.5\n0\n", 106, "data\\bad.ife line 7: key count \"2.5\""},
    {"early end", "1\n0\nt.tga\na\nb\n2\n0\n1 2 3\n", 100, "data\\bad.ife line 9: file ends where key 2"},
};

TEST_F(IfeLoad, DamagedFilesReportFileAndLine) {
    for (const Damage& d : kDamaged) {
        ASSERT_TRUE(
            texfiles::save("data/bad.ife", std::vector<uint8_t>(d.text, d.text + std::strlen(d.text))));
        char message[256] = "";
        // A left-over count, to show that a failed load resets the interface and does not merely
        // leave it alone.
        iface.layercount = 99;
        EXPECT_EQ(ifeTryLoad(&iface, "data\\bad.ife", "textures", message, sizeof message), d.code) << d.name;
        EXPECT_NE(std::string(message).find(d.where), std::string::npos) << d.name << ": " << message;
        EXPECT_EQ(iface.layercount, 0) << d.name;
        EXPECT_EQ(iface.layers, nullptr) << d.name;
    }
    char message[256] = "";
    EXPECT_EQ(ifeTryLoad(&iface, "data\\none.ife", "textures", message, sizeof message), 2);
    EXPECT_NE(std::string(message).find("data\\none.ife cannot be opened"), std::string::npos) << message;
    // On Linux a folder can be opened with fopen and fails only when it is read, so it is a case
    // apart from the missing file.
    EXPECT_EQ(ifeTryLoad(&iface, "data", "textures", message, sizeof message), 2); // a folder
}

// Bytes of a damaged file quoted in the message cannot reach the terminal as they are.
TEST_F(IfeLoad, DamagedBytesAreShownEscapedInTheMessage) {
    // The literal is split after \xff because a 2 directly behind it would be read as part of the
    // hex escape.
    const std::string text = "1\x1b]0;t\x07\xff"
                             "2\n";
    ASSERT_TRUE(texfiles::save("data/bad.ife", std::vector<uint8_t>(text.begin(), text.end())));
    char message[256] = "";
    EXPECT_EQ(ifeTryLoad(&iface, "data\\bad.ife", "textures", message, sizeof message), 106);
    const std::string m = message;
    EXPECT_NE(m.find("\"1\\x1B]0;t\\x07\\xFF2\" is not a whole number"), std::string::npos) << m;
    // Read as unsigned, so a byte such as 0xff is tested and printed as 255 and not as a negative
    // number. A line break would fail as well.
    for (unsigned char c : m)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(c);
}

using IfeLoadDeathTest = IfeLoad;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has this second name.
TEST_F(IfeLoadDeathTest, DamagedFileEndsTheProcess) {
    // In this style the child process starts the test program again and runs this test from its
    // beginning, SetUp included, instead of carrying on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Damage& d : kDamaged) {
        ASSERT_TRUE(
            texfiles::save("data/bad.ife", std::vector<uint8_t>(d.text, d.text + std::strlen(d.text))));
        // The pattern is a regular expression, so the dot in data.bad.ife stands for the backslash
        // of the path.
        EXPECT_EXIT(ifeLoad(&iface, "data\\bad.ife", "textures"), testing::ExitedWithCode(d.code),
                    "Runtime error [0-9]+: interface file data.bad.ife line")
            << d.name;
    }
    EXPECT_EXIT(ifeLoad(&iface, "data\\none.ife", "textures"), testing::ExitedWithCode(2),
                "data.none.ife cannot be opened");
}

} // namespace
