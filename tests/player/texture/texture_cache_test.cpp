// The texture cache with IM loading files the tests write: hits, names as distinct entries,
// filters and mipmaps, the DXT path for files compressed with libsquish, and failures.
#include "texture/texture.h"

#include "startup/gl.h"
#include "gl_test.h"
#include "im_test.h"
#include "tex_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// First in the file: in a fresh process no request has been made yet.
TEST(TexUnit, TableStartsFree) {
    for (const TexNode& node : texNodes) {
        ASSERT_EQ(node.free, 1);
        ASSERT_STREQ(node.name, "empty");
        ASSERT_EQ(node.filter, 3);
        ASSERT_EQ(node.glref, 0);
    }
}

class TexCache : public GLTest {
  protected:
    void SetUp() override {
        testStartDir();
        GLTest::SetUp();
        std::string why;
        ASSERT_TRUE(imTestBind(&why)) << why;
        makeTempDir("texcache", true);
        ASSERT_EQ(mkdir("textures", 0755), 0);
        ASSERT_TRUE(texfiles::writeTga("textures/a.tga", 8, 8, 24, texfiles::pattern(8, 8)));
        ASSERT_TRUE(texfiles::writeTga("textures/A.tga", 8, 8, 24, texfiles::pattern(8, 8)));
        ASSERT_TRUE(texfiles::writeTga("textures/alpha.tga", 4, 2, 32, texfiles::pattern(4, 2)));
        texReset();
        savedDxt[0] = glDXT1;
        savedDxt[1] = glDXT3;
        savedDxt[2] = glDXT5;
    }
    void TearDown() override {
        glDXT1 = savedDxt[0];
        glDXT3 = savedDxt[1];
        glDXT5 = savedDxt[2];
    }

    static int takenNodes() {
        int n = 0;
        for (const TexNode& node : texNodes)
            n += !node.free;
        return n;
    }
    static GLint param(GLenum which) {
        GLint v = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, which, &v);
        return v;
    }
    static GLint level(int lvl, GLenum which) {
        GLint v = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, lvl, which, &v);
        return v;
    }

    uint8_t savedDxt[3] = {};
};

TEST_F(TexCache, SameNameAndFilterIsAHit) {
    int32_t first = texRequest("textures/a.tga", 1);
    ASSERT_NE(first, 0);
    // The file is gone, but the cache still holds its texture: it was loaded once.
    ASSERT_EQ(std::remove("textures/a.tga"), 0);
    EXPECT_EQ(texRequest("textures/a.tga", 1), first);
    EXPECT_EQ(takenNodes(), 1);
    EXPECT_STREQ(texNodes[0].name, "textures/a.tga");
    EXPECT_EQ(texNodes[0].filter, 1);
    EXPECT_EQ(texNodes[0].glref, first);
    EXPECT_EQ(texNodes[0].uploaded, 1);
}

TEST_F(TexCache, OtherFilterCaseOrSeparatorIsAnotherEntry) {
    int32_t linear = texRequest("textures/a.tga", 1);
    int32_t trilinear = texRequest("textures/a.tga", 3);
    int32_t upper = texRequest("textures/A.tga", 1);
    int32_t backslash = texRequest("textures\\a.tga", 1);
    for (int32_t t : {linear, trilinear, upper, backslash})
        EXPECT_NE(t, 0);
    EXPECT_NE(linear, trilinear);
    EXPECT_NE(linear, upper);
    EXPECT_NE(linear, backslash);
    EXPECT_EQ(takenNodes(), 4);
}

TEST_F(TexCache, DuplicatesReturnTheHighestNumberedNode) {
    int32_t t = texRequest("textures/a.tga", 1);
    ASSERT_NE(t, 0);
    // A second node with the same name and filter (as after a hand-made duplicate).
    texNodes[5] = texNodes[0];
    texNodes[5].glref = t + 1000;
    EXPECT_EQ(texRequest("textures/a.tga", 1), t + 1000);
}

TEST_F(TexCache, FiltersAndMipmaps) {
    struct Case {
        int32_t filter;
        GLint mag, min;
        bool mipmaps;
    } cases[] = {
        {0, GL_NEAREST, GL_NEAREST, false},
        {1, GL_LINEAR, GL_LINEAR, false},
        {2, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, true},
        {3, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, true},
    };
    for (const Case& c : cases) {
        int32_t t = texRequest("textures/a.tga", c.filter);
        ASSERT_NE(t, 0) << c.filter;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t));
        EXPECT_EQ(param(GL_TEXTURE_MAG_FILTER), c.mag) << c.filter;
        EXPECT_EQ(param(GL_TEXTURE_MIN_FILTER), c.min) << c.filter;
        EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 8) << c.filter;
        // Single-level images get a built chain only for the mipmapped filter types.
        EXPECT_EQ(level(3, GL_TEXTURE_WIDTH), c.mipmaps ? 1 : 0) << c.filter;
    }
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(TexCache, UnknownFilterGivesATextureWithoutImage) {
    int32_t t = texRequest("textures/a.tga", 9);
    ASSERT_NE(t, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t));
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(texRequest("textures/a.tga", 9), t);
}

TEST_F(TexCache, UploadedPixelsAndBits) {
    int32_t rgb = texRequest("textures/a.tga", 0);
    int32_t rgba = texRequest("textures/alpha.tga", 0);
    EXPECT_EQ(texBits(rgb), 24);
    EXPECT_EQ(texBits(rgba), 32);
    EXPECT_EQ(texBits(rgba + 1000), 0);
    EXPECT_EQ(texBits(0), 0);

    std::vector<uint8_t> expected = texfiles::pattern(4, 2), got(4 * 2 * 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(rgba));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
    EXPECT_EQ(got, expected); // red first, rows top to bottom as in the file
}

TEST_F(TexCache, MissingFileFreesTheNodeAndGivesZero) {
    EXPECT_EQ(texRequest("textures/none.tga", 1), 0);
    EXPECT_NE(readFile(testLogPath()).find("Error occoured ! Texture Loader Error. ( textures/none.tga )\n"),
              std::string::npos);
    EXPECT_EQ(takenNodes(), 0);
    EXPECT_STREQ(texNodes[0].name, "empty");
    EXPECT_EQ(texNodes[0].filter, 3);
    // The freed node is taken by the next request.
    int32_t t = texRequest("textures/a.tga", 1);
    EXPECT_NE(t, 0);
    EXPECT_EQ(texNodes[0].glref, t);
}

// Names written inside the show's files are read from inside its folder: an absolute name (here
// one of a file that exists) or one whose ".." climbs out is refused before any file is looked
// at, with one line and no node taken, and gives 0 as a missing file does.
TEST_F(TexCache, NamesLeavingTheShowFolderAreRefusedLikeMissingFiles) {
    ASSERT_TRUE(texfiles::writeTga("outside.tga", 8, 8, 24, texfiles::pattern(8, 8)));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string outside = std::string(cwd) + "/outside.tga";
    struct {
        const char* folder;
        std::string name;
    } const refused[] = {
        {"textures", outside}, // absolute
        {"textures", "..\\..\\outside.tga"},
        {"textures", "../../outside.tga"},
        {"textures", "a\\..\\..\\..\\outside.tga"},
        {"textures", "\\outside.tga"},
        {"textures", "C:\\outside.tga"},
        {"", "../outside.tga"},
    };
    for (const auto& c : refused) {
        const size_t before = readFile(testLogPath()).size();
        EXPECT_EQ(texRequestIn(c.folder, c.name.c_str(), 1), 0) << c.name;
        const std::string added = readFile(testLogPath()).substr(before);
        // Named as the cache would name the file: below its folder, or as written when absolute.
        const bool absolute = c.name[0] == '/' || c.name[0] == '\\' || c.name[1] == ':';
        const std::string shown = absolute || !*c.folder ? c.name : std::string(c.folder) + "/" + c.name;
        EXPECT_EQ(added, "Error occoured ! Texture outside the show's folder refused. ( " + shown + " )\n")
            << c.name;
        EXPECT_EQ(takenNodes(), 0) << c.name;
    }
    // A path the cache is handed straight is held to the same rule.
    EXPECT_EQ(texRequest("textures/../../outside.tga", 1), 0);
    EXPECT_EQ(takenNodes(), 0);
    // The names the show's own files use load as before, ".." that stays inside included.
    EXPECT_NE(texRequestIn("textures", "a.tga", 1), 0);
    EXPECT_NE(texRequestIn("textures", "..\\textures\\alpha.tga", 1), 0);
    EXPECT_NE(texRequestIn("", "textures\\A.tga", 1), 0);
    EXPECT_STREQ(texNodes[0].name, "textures/a.tga");
    EXPECT_EQ(takenNodes(), 3);
}

TEST_F(TexCache, FullCacheGivesZeroButStillHits) {
    int32_t t = texRequest("textures/a.tga", 1);
    for (int i = 1; i < TEX_NODES; ++i) {
        std::snprintf(texNodes[i].name, sizeof texNodes[i].name, "filler%d", i);
        texNodes[i].free = 0;
        texNodes[i].uploaded = 1;
        texNodes[i].filter = 1;
    }
    EXPECT_EQ(texRequest("textures/alpha.tga", 1), 0);
    EXPECT_NE(readFile(testLogPath()).find("Error occoured ! Texture cache full. ( textures/alpha.tga )\n"),
              std::string::npos);
    EXPECT_EQ(texRequest("textures/a.tga", 1), t);
    texReset();
    EXPECT_EQ(takenNodes(), 0);
}

TEST_F(TexCache, ResetForgetsWithoutDeleting) {
    int32_t t = texRequest("textures/a.tga", 1);
    texReset();
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(t)));
    int32_t again = texRequest("textures/a.tga", 1);
    EXPECT_NE(again, 0);
    EXPECT_NE(again, t); // loaded a second time into a new texture
}

struct DxtCase {
    int format;
    uint8_t* flag;
};

TEST_F(TexCache, DxtFilesStayCompressedExactlyWhenTheDriverTakesThem) {
    ASSERT_NE(glCompressedTexImage2DARB, nullptr);
    const DxtCase cases[] = {{33776, &glDXT1}, {33778, &glDXT3}, {33779, &glDXT5}};
    for (const DxtCase& c : cases) {
        texfiles::DxtLevels d = texfiles::compress(c.format, 16, 8, 4);
        std::string name = "textures/t" + std::to_string(c.format) + ".dds";
        ASSERT_TRUE(texfiles::writeDds(name, c.format, d));
        std::vector<uint8_t> reference = texfiles::decompress(c.format, d, 0);
        std::vector<uint8_t> got(reference.size());

        *c.flag = 1;
        int32_t compressed = texRequest(name.c_str(), 3);
        ASSERT_NE(compressed, 0) << c.format;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(compressed));
        EXPECT_EQ(level(0, GL_TEXTURE_COMPRESSED), GL_TRUE) << c.format;
        EXPECT_EQ(level(0, GL_TEXTURE_INTERNAL_FORMAT), c.format) << c.format;
        EXPECT_EQ(param(GL_TEXTURE_MAX_LEVEL), 3) << c.format;
        EXPECT_EQ(level(3, GL_TEXTURE_WIDTH), 2) << c.format;
        EXPECT_EQ(level(3, GL_TEXTURE_HEIGHT), 1) << c.format;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
        // The driver decodes the very blocks libsquish made.
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (c.format == 33776 && i % 4 == 3) continue; // DXT1 here carries no alpha
            worst = std::max(worst, std::abs(int(got[i]) - int(reference[i])));
        }
        EXPECT_LE(worst, 2) << c.format;

        // Without the flag IM hands back pixels, which go up uncompressed.
        *c.flag = 0;
        int32_t plain = texRequest(name.c_str(), 1);
        ASSERT_NE(plain, 0) << c.format;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(plain));
        EXPECT_EQ(level(0, GL_TEXTURE_COMPRESSED), GL_FALSE) << c.format;
        EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 16) << c.format;
    }
    EXPECT_EQ(glTestErrors(), 0u);
}

} // namespace
