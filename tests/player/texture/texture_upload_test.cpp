// texUpload with image records made by the test: rows without padding, one-byte images, images
// that bring their own levels, DXT blocks level by level, and levels shorter than their size needs
// (skipped, never read past their end).
#include "texture/texture.h"

#include "IM/IM.h"
#include "startup/gl.h"
#include "gl_test.h"
#include "tex_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Hands texUpload hand-made image records and reads the result back from the GL, checking sizes,
// bytes and the highest usable level. The fixture binds a fresh texture before each test, and both
// the upload and the queries work on whatever texture is bound. Tests that need further textures
// bind their own and delete them. The records only point at the test's byte vectors, so these must
// stay alive and in place until the upload returns.
class TexUpload : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
    }
    void TearDown() override { glDeleteTextures(1, &tex); }

    // A record whose levels point into `levels` (the test owns the bytes).
    static txBitmap record(int type, int subtype, int w, int h, int bpp,
                           std::vector<std::vector<uint8_t>>& levels) {
        // Zeroed first, so entries past the supplied levels have a null pointer and size 0. The
        // short-level cases depend on this when they claim more levels than they hold.
        txBitmap b{};
        b.type = type;
        b.subtype = subtype;
        b.width = w;
        b.height = h;
        b.bpp = bpp;
        b.mipmap = static_cast<int32_t>(levels.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            b.image[i] = levels[i].data();
            b.imagesize[i] = static_cast<int32_t>(levels[i].size());
        }
        return b;
    }
    static GLint level(int lvl, GLenum which) {
        // A level that was never defined reports width 0, which is how the tests tell that nothing
        // was uploaded there.
        GLint v = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, lvl, which, &v);
        return v;
    }
    static std::vector<uint8_t> readBack(int lvl, GLenum format, size_t bytes) {
        std::vector<uint8_t> out(bytes);
        // With the default alignment of four, the 9-byte rows of a 3 x 2 RGB image would start 12
        // bytes apart, and the second would end at byte 21 of an 18-byte buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, lvl, format, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    GLuint tex = 0;
};

TEST_F(TexUpload, RgbRowsWithoutPadding) {
    // 3 x 2 pixels of 3 bytes: 9-byte rows, not a multiple of four.
    std::vector<std::vector<uint8_t>> levels = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
    txBitmap b = record(TX_TYPE_RGB, TX_SUB_COLOR, 3, 2, 24, levels);
    texUpload(&b, true);
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 3);
    EXPECT_EQ(readBack(0, GL_RGB, 18), levels[0]);
    // With nomipmaps set, a single-level image must not get a second level.
    EXPECT_EQ(level(1, GL_TEXTURE_WIDTH), 0);
}

TEST_F(TexUpload, SingleLevelWithMipmapsBuildsTheChain) {
    std::vector<std::vector<uint8_t>> levels = {texfiles::pattern(8, 4)};
    txBitmap b = record(TX_TYPE_RGB, TX_SUB_ALPHA, 8, 4, 32, levels);
    texUpload(&b, false);
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 8);
    // The chain runs 8 x 4, 4 x 2, 2 x 1, 1 x 1, so level 3 is the last and one pixel wide.
    EXPECT_EQ(level(3, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(readBack(0, GL_RGBA, levels[0].size()), levels[0]);
}

TEST_F(TexUpload, OneByteImagesGoUpAsLuminance) {
    std::vector<std::vector<uint8_t>> levels = {{10, 20, 30, 40}};
    txBitmap b = record(TX_TYPE_RGB, TX_SUB_GREY, 2, 2, 8, levels);
    texUpload(&b, true);
    EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), 2);
    // A luminance texture returns its value in the red channel, so reading red alone gives back
    // the four source bytes.
    EXPECT_EQ(readBack(0, GL_RED, 4), levels[0]);
}

TEST_F(TexUpload, ImagesWithTheirOwnLevels) {
    std::vector<std::vector<uint8_t>> levels = {texfiles::pattern(4, 4), texfiles::pattern(2, 2),
                                                texfiles::pattern(1, 1)};
    txBitmap b = record(TX_TYPE_RGB, TX_SUB_ALPHA, 4, 4, 32, levels);
    texUpload(&b, true); // nomipmaps plays no part when the image brings levels
    GLint maxLevel = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    // Three levels are numbered 0 to 2. Without this limit the GL would expect a chain as long as
    // the default maximum level allows.
    EXPECT_EQ(maxLevel, 2);
    EXPECT_EQ(readBack(1, GL_RGBA, 16), levels[1]);
    EXPECT_EQ(readBack(2, GL_RGBA, 4), levels[2]);
}

TEST_F(TexUpload, ShortLevelsAreNotRead) {
    // A 4 x 4 image of four bytes a pixel needs 64 bytes, and its 2 x 2 level 16. The first case
    // has 63, so nothing goes up; the second has 15 for level 1, so the chain stops at level 0;
    // the third claims 20 levels but holds two. A maxLevel of -1 means that value is not checked.
    struct Case {
        const char* name;
        int mipmap;            // levels claimed
        size_t level0, level1; // bytes really there
        GLint width0, maxLevel;
    } cases[] = {
        {"short single level", 1, 4 * 4 * 4 - 1, 0, 0, -1},
        {"second level short", 2, 4 * 4 * 4, 2 * 2 * 4 - 1, 4, 0},
        {"more levels claimed than held", 20, 4 * 4 * 4, 2 * 2 * 4, 4, 1},
    };
    for (const Case& c : cases) {
        // A new texture for each case, since a level left by the case before would hide one that
        // was skipped.
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        std::vector<std::vector<uint8_t>> levels = {std::vector<uint8_t>(c.level0, 7)};
        if (c.level1) levels.push_back(std::vector<uint8_t>(c.level1, 7));
        txBitmap b = record(TX_TYPE_RGB, TX_SUB_ALPHA, 4, 4, 32, levels);
        // Replaces the count that record() took from the vector, so that the claim and the data
        // can disagree.
        b.mipmap = c.mipmap;
        texUpload(&b, true);
        EXPECT_EQ(level(0, GL_TEXTURE_WIDTH), c.width0) << c.name;
        if (c.maxLevel >= 0) {
            GLint maxLevel = -1;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
            EXPECT_EQ(maxLevel, c.maxLevel) << c.name;
        }
        glDeleteTextures(1, &t);
    }
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(TexUpload, DxtBlocksLevelByLevel) {
    ASSERT_NE(glCompressedTexImage2DARB, nullptr);
    texfiles::DxtLevels d = texfiles::compress(33779, 8, 8, 4);
    txBitmap b = record(TX_TYPE_DXT, TX_SUB_DXT5, 8, 8, 32, d.blocks);
    texUpload(&b, true);
    GLint maxLevel = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 3);
    for (int l = 0; l < 4; ++l) {
        EXPECT_EQ(level(l, GL_TEXTURE_COMPRESSED), GL_TRUE) << l;
        // DXT5 stores each 4 x 4 block in 16 bytes and rounds small levels up to a whole block: 64
        // bytes for 8 x 8, then 16 each for 4 x 4, 2 x 2 and 1 x 1.
        EXPECT_EQ(level(l, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), static_cast<GLint>(d.blocks[l].size())) << l;
    }

    // A level shorter than its blocks ends the chain there.
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Half of the one 16-byte block that level 2 needs. The record is made again afterwards
    // because it holds its own copy of the sizes.
    d.blocks[2].resize(8);
    b = record(TX_TYPE_DXT, TX_SUB_DXT5, 8, 8, 32, d.blocks);
    texUpload(&b, true);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    // Level 3 still has all its bytes, but the chain does not resume after the short level, so
    // level 1 is the last.
    EXPECT_EQ(maxLevel, 1);
    EXPECT_EQ(level(2, GL_TEXTURE_WIDTH), 0);
    glDeleteTextures(1, &t);
    EXPECT_EQ(glTestErrors(), 0u);
}

} // namespace
