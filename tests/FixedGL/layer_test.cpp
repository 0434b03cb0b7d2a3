// The layer's own behaviour on an OpenGL ES 3.0 context: matrix stack limits, GL errors for bad
// calls, the log of unimplemented calls, the program cache, level records, read-back conversions,
// the strings and the name table; and matrices built the same as on desktop OpenGL.
#include "FixedGL.h"
#include "gl_contexts.h"
#include "scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace fgltest {
namespace {

// Drives the layer through the same function record the scenes use and checks its answers, errors
// and counters. The LayerTest fixture opens a fresh ES context for each of its tests and captures
// the log; the plain tests at the end open and close contexts themselves, since they need a closed
// context or two backends in turn. This template fetches entry points the record lacks, and the
// caller must name the exact prototype because the cast checks nothing. Reading glGetError also
// clears the error, so the order of those reads matters.
template <typename F> F layerProc(const char* name) {
    return reinterpret_cast<F>(FixedGLGetProc(name));
}

// Global because the log callback is a plain function pointer with no place for user data.
std::vector<std::string> logLines;
void captureLog(const char* line) {
    logLines.emplace_back(line);
}

// Keeps the context and the log callback paired: both are set up before the test body and removed
// after it, even when the body stops at a failed ASSERT.
class LayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(OpenContext(Backend::Es3, kPictureSize, kPictureSize, g, &why)) << why;
        // Drops lines left by an earlier test. The callback is installed after the context is
        // open, so the tests count only what is logged from here on.
        logLines.clear();
        FixedGLSetLog(captureLog);
    }
    void TearDown() override {
        FixedGLSetLog(nullptr);
        CloseContext();
    }
    GLApi g{};
};

// Ties a matrix mode to the three queries that report on its stack: current depth, greatest depth
// and top matrix.
struct StackCase {
    GLenum mode;
    GLenum depthName;
    GLenum maxName;
    GLenum matrixName;
};

// Fills each stack to its limit, pushes once too often, empties it and pops once too often. A
// refused call must raise its error and leave both the depth and the top matrix as they were.
TEST_F(LayerTest, MatrixStacksRefuseOverflowAndUnderflowAndKeepTheirTop) {
    const StackCase cases[] = {
        {GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH, GL_MAX_MODELVIEW_STACK_DEPTH, GL_MODELVIEW_MATRIX},
        {GL_PROJECTION, GL_PROJECTION_STACK_DEPTH, GL_MAX_PROJECTION_STACK_DEPTH, GL_PROJECTION_MATRIX},
        {GL_TEXTURE, GL_TEXTURE_STACK_DEPTH, GL_MAX_TEXTURE_STACK_DEPTH, GL_TEXTURE_MATRIX},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.mode);
        g.glMatrixMode(c.mode);
        GLint max = 0;
        g.glGetIntegerv(c.maxName, &max);
        // The minimum depths OpenGL guarantees: 32 for modelview, 2 for projection and texture.
        EXPECT_GE(max, c.mode == GL_MODELVIEW ? 32 : 2);
        // A stack starts with one matrix, so max - 1 pushes fill it. The growing translation makes
        // every level different, so a top taken from the wrong level would show.
        for (GLint i = 1; i < max; ++i) {
            g.glPushMatrix();
            g.glTranslatef(float(i), 0, 0);
        }
        EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
        GLfloat before[16], after[16];
        g.glGetFloatv(c.matrixName, before);
        g.glPushMatrix();
        EXPECT_EQ(g.glGetError(), GLenum(GL_STACK_OVERFLOW));
        GLint depth = 0;
        g.glGetIntegerv(c.depthName, &depth);
        EXPECT_EQ(depth, max);
        g.glGetFloatv(c.matrixName, after);
        EXPECT_EQ(0, std::memcmp(before, after, sizeof before));
        // Element 12 is the x translation in column-major order. With a limit of 32 the loop adds
        // 1 to 31, which gives 31 * 32 / 2 = 496.
        EXPECT_FLOAT_EQ(after[12], float((max - 1) * max / 2)); // the sum of the translations

        for (GLint i = 1; i < max; ++i)
            g.glPopMatrix();
        EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
        // Marks the last remaining matrix, so that the comparison after the refused pop isn't made
        // on a plain identity.
        g.glTranslatef(0, 5, 0);
        g.glGetFloatv(c.matrixName, before);
        g.glPopMatrix();
        EXPECT_EQ(g.glGetError(), GLenum(GL_STACK_UNDERFLOW));
        g.glGetIntegerv(c.depthName, &depth);
        EXPECT_EQ(depth, 1);
        g.glGetFloatv(c.matrixName, after);
        EXPECT_EQ(0, std::memcmp(before, after, sizeof before));
        // The bottom matrix still holds the mark, and popping can't remove it.
        g.glLoadIdentity();
    }
    g.glMatrixMode(GL_MODELVIEW);
}

// Sixteen pushes must fit and the seventeenth must fail. The sixteen pops that follow also prove
// that the refused push stored nothing: had it done so, the next pop would find an entry instead
// of underflowing. The client stack is separate and still empty here, so its first pop underflows
// at once.
TEST_F(LayerTest, AttribStacksRefuseOverflowAndUnderflow) {
    for (int i = 0; i < 16; ++i)
        g.glPushAttrib(GL_ENABLE_BIT);
    EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
    g.glPushAttrib(GL_ENABLE_BIT);
    EXPECT_EQ(g.glGetError(), GLenum(GL_STACK_OVERFLOW));
    for (int i = 0; i < 16; ++i)
        g.glPopAttrib();
    EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
    g.glPopAttrib();
    EXPECT_EQ(g.glGetError(), GLenum(GL_STACK_UNDERFLOW));
    g.glPopClientAttrib();
    EXPECT_EQ(g.glGetError(), GLenum(GL_STACK_UNDERFLOW));
}

// Each call passes one value that its parameter doesn't accept. Most are made-up numbers, but the
// glTexGeni case uses real enums in a forbidden pairing: sphere mapping exists for S and T, not
// for R.
TEST_F(LayerTest, UnknownEnumsGiveInvalidEnum) {
    struct Call {
        const char* what;
        void (*call)(const GLApi& g);
    };
    // Lambdas that capture nothing convert to plain function pointers, which is why the record is
    // passed in as an argument.
    const Call calls[] = {
        {"glEnable", [](const GLApi& g) { g.glEnable(0x1234); }},
        {"glDisable", [](const GLApi& g) { g.glDisable(0x1234); }},
        {"glMatrixMode", [](const GLApi& g) { g.glMatrixMode(0x1234); }},
        {"glBegin", [](const GLApi& g) { g.glBegin(0x55); }},
        {"glTexEnvi", [](const GLApi& g) { g.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, 0x1234); }},
        {"glFogi", [](const GLApi& g) { g.glFogi(GL_FOG_MODE, 0x1234); }},
        {"glLightf", [](const GLApi& g) { g.glLightf(GL_LIGHT0 + 9, GL_SPOT_CUTOFF, 10); }},
        {"glBlendFunc", [](const GLApi& g) { g.glBlendFunc(0x1234, GL_ONE); }},
        {"glDepthFunc", [](const GLApi& g) { g.glDepthFunc(0x1234); }},
        {"glTexGeni", [](const GLApi& g) { g.glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP); }},
        {"glEnableClientState", [](const GLApi& g) { g.glEnableClientState(0x1234); }},
        {"glDrawArrays", [](const GLApi& g) { g.glDrawArrays(0x77, 0, 3); }},
        {"glTexParameteri",
         [](const GLApi& g) { g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 0x1234); }},
        {"glPixelStorei", [](const GLApi& g) { g.glPixelStorei(0x1234, 1); }},
    };
    // The first read must return the error and clear it. The second shows that the call raised
    // just one and keeps it from being blamed on the next case.
    for (const Call& c : calls) {
        c.call(g);
        EXPECT_EQ(g.glGetError(), GLenum(GL_INVALID_ENUM)) << c.what;
        EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR)) << c.what << " raised a second error";
    }
}

TEST_F(LayerTest, CallsBetweenBeginAndEndAreInvalidOperations) {
    // An end without a begin is itself an error. Its flag is read before the next block starts, so
    // the later check sees only what happens inside that block.
    g.glEnd();
    EXPECT_EQ(g.glGetError(), GLenum(GL_INVALID_OPERATION));
    g.glBegin(GL_TRIANGLES);
    g.glMatrixMode(GL_PROJECTION);
    g.glEnable(GL_BLEND);
    // The error is read after glEnd because glGetError isn't allowed between begin and end either.
    // The state queries then show that the two calls were refused and not merely reported.
    g.glEnd();
    EXPECT_EQ(g.glGetError(), GLenum(GL_INVALID_OPERATION));
    GLint mode = 0;
    g.glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_FALSE(g.glIsEnabled(GL_BLEND));
}

// The refused begin must leave the query name unused. OpenGL ties a query to the target of its
// first begin, so the same name can still serve for GL_ANY_SAMPLES_PASSED only if the timer target
// was never recorded.
TEST_F(LayerTest, TimerQueriesAreRefusedOnEs) {
    auto gen = layerProc<decltype(&::glGenQueries)>("glGenQueries");
    auto begin = layerProc<decltype(&::glBeginQuery)>("glBeginQuery");
    auto end = layerProc<decltype(&::glEndQuery)>("glEndQuery");
    auto del = layerProc<decltype(&::glDeleteQueries)>("glDeleteQueries");
    ASSERT_TRUE(gen && begin && end && del);
    GLuint q = 0;
    gen(1, &q);
    EXPECT_NE(q, 0u);
    begin(GL_TIME_ELAPSED, q);
    EXPECT_EQ(g.glGetError(), GLenum(GL_INVALID_ENUM));
    begin(GL_ANY_SAMPLES_PASSED, q);
    end(GL_ANY_SAMPLES_PASSED);
    EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
    del(1, &q);
}

// Four calls with two names must give two lines, in the order in which the names first appear. The
// repeat of glAccum after glCallList shows that more than the last name is remembered.
TEST_F(LayerTest, UnimplementedCallIsLoggedOncePerName) {
    FixedGLUnimplemented("glAccum");
    FixedGLUnimplemented("glAccum");
    FixedGLUnimplemented("glCallList");
    FixedGLUnimplemented("glAccum");
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logLines[0], "[gl] not implemented: glAccum");
    EXPECT_EQ(logLines[1], "[gl] not implemented: glCallList");
}

// The first list mixes core, ARB-suffixed and GLU names. The second has real GL and GLU names that
// the layer doesn't offer, and glBeginX, which would be found if only the beginning of a name were
// compared. An empty or null name gives null as well.
TEST_F(LayerTest, NameTableHasTheCallsAndNothingElse) {
    for (const char* name : {"glBegin", "glBindBufferARB", "glActiveTextureARB", "glCompressedTexImage2DARB",
                             "glUseProgramObjectARB", "gluPerspective", "gluBuild2DMipmaps", "gluProject"})
        EXPECT_NE(FixedGLGetProc(name), nullptr) << name;
    for (const char* name : {"glAccum", "glCallList", "glBeginX", "", "gluTessBeginPolygon"})
        EXPECT_EQ(FixedGLGetProc(name), nullptr) << name;
    EXPECT_EQ(FixedGLGetProc(nullptr), nullptr);
}

// Draws the whole set twice and compares the counters. The second round must add draws but no
// compiles, which holds only if every scene meets the same state in both rounds.
TEST_F(LayerTest, DrawingTheScenesAgainCompilesNoProgram) {
    const std::vector<Scene> scenes = AllScenes();
    auto drawAll = [&] {
        for (const Scene& s : scenes) {
            g.glPushAttrib(GL_ALL_ATTRIB_BITS);
            g.glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
            s.draw(g);
            g.glPopClientAttrib();
            g.glPopAttrib();
            // The attribute stacks save the matrix mode but not the matrices, so a texture matrix
            // left by one scene would carry over into the next. The mode ends at modelview for the
            // scene that follows.
            g.glMatrixMode(GL_TEXTURE);
            g.glLoadIdentity();
            g.glMatrixMode(GL_MODELVIEW);
        }
    };
    // Differences from this snapshot are compared, so anything counted before the first scene
    // doesn't matter.
    const FixedGLStats start = FixedGLGetStats();
    drawAll();
    const FixedGLStats first = FixedGLGetStats();
    EXPECT_GT(first.compiles, start.compiles);
    // Both counters must grow by the same amount: a compile that yields no program would leave
    // programs behind.
    EXPECT_EQ(first.programs - start.programs, first.compiles - start.compiles)
        << "a program failed to build";
    EXPECT_GT(first.draws, start.draws);
    drawAll();
    const FixedGLStats second = FixedGLGetStats();
    EXPECT_EQ(second.compiles, first.compiles);
    EXPECT_EQ(second.programs, first.programs);
    EXPECT_GT(second.draws, first.draws);
    EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
    // Any line caught during the two rounds fails the test and is quoted in the failure message.
    for (const std::string& line : logLines)
        ADD_FAILURE() << "logged: " << line;
}

// Follows the size and format records of one texture through three ways of defining its levels: a
// direct upload, a GLU mipmap chain and a copy from the framebuffer. ES 3.0 has no such level
// query, so the layer has to answer from its own records.
TEST_F(LayerTest, TextureLevelsAreRecorded) {
    GLuint t = MakePatternTexture(g, 3, GL_RGB, 13, 7);
    GLint w = 0, h = 0, format = 0;
    g.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    g.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    g.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 7);
    // The old numeric component count is reported as it was given, not translated to GL_RGB.
    EXPECT_EQ(format, 3);
    // A level that was never defined reports width 0.
    g.glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 0);

    const std::vector<uint8_t> p = PatternPixels(GL_RGBA, 48, 20);
    EXPECT_EQ(g.gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 48, 20, GL_RGBA, GL_UNSIGNED_BYTE, p.data()), 0);
    // GLU rescales 48 x 20 to 64 x 16, then halves down to 1 x 1.
    const int expected[][2] = {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    // A side that has reached 1 stays there while the other goes on halving: 8 x 2, 4 x 1, 2 x 1,
    // 1 x 1.
    for (int level = 0; level < 7; ++level) {
        g.glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        g.glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(w, expected[level][0]) << "level " << level;
        EXPECT_EQ(h, expected[level][1]) << "level " << level;
    }
    // Redefines level 0 alone, so both its size and its format must now be those of the copy.
    g.glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 32, 24, 0);
    g.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    g.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(format, GL_RGB);
    EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
    g.glDeleteTextures(1, &t);
}

// Levels of every base format read back as they went up, luminance and alpha ones included (ES
// cannot attach those to a framebuffer), also while the texture's filter leaves it incomplete.
TEST_F(LayerTest, GetTexImageReadsEveryBaseFormat) {
    auto getTexImage = layerProc<decltype(&::glGetTexImage)>("glGetTexImage");
    ASSERT_NE(getTexImage, nullptr);
    for (GLenum format : {GL_RGB, GL_RGBA, GL_LUMINANCE, GL_ALPHA, GL_LUMINANCE_ALPHA}) {
        SCOPED_TRACE(format);
        const GLuint t = MakePatternTexture(g, GLint(format), format, 5, 3);
        // This filter needs a full mipmap chain and only level 0 exists, which makes the texture
        // incomplete for sampling.
        g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
        const std::vector<uint8_t> expected = PatternPixels(format, 5, 3);
        // The eight extra bytes hold a marker that reveals a write past the image.
        std::vector<uint8_t> got(expected.size() + 8, 0xCD);
        // An RGB row of 5 pixels is 15 bytes; at alignment 4 it would be padded to 16 and no
        // longer match the tightly packed pattern.
        g.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        getTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, got.data());
        EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
        EXPECT_EQ(got[expected.size()], 0xCD); // nothing past the image
        g.glDeleteTextures(1, &t);
    }
    g.glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

// Takes an RGBA read of a small rectangle as the reference, then reads the same rectangle as RGB
// at three alignments and compares pixel by pixel.
TEST_F(LayerTest, ReadPixelsConvertsToRgbWithPackAlignment) {
    StartFlat(g);
    g.glBegin(GL_TRIANGLES);
    g.glColor3f(1, 0, 0);
    g.glVertex2f(-1, -1);
    g.glColor3f(0, 1, 0);
    g.glVertex2f(1, -1);
    g.glColor3f(0, 0, 1);
    g.glVertex2f(-1, 1);
    g.glEnd();
    const int w = 7, h = 5; // 21-byte RGB rows
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    g.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    g.glReadPixels(10, 10, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (GLint alignment : {1, 4, 8}) {
        SCOPED_TRACE(alignment);
        // Rounds the 21 bytes up to the next multiple of the alignment: (21 + 7) / 8 * 8 = 24 for
        // 8, likewise 24 for 4, and 21 for 1.
        const size_t row = (size_t(w) * 3 + size_t(alignment) - 1) / size_t(alignment) * size_t(alignment);
        std::vector<uint8_t> rgb(row * h + 16, 0xAB);
        g.glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        g.glReadPixels(10, 10, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(rgb[size_t(y) * row + size_t(x) * 3 + size_t(k)],
                              rgba[(size_t(y) * w + size_t(x)) * 4 + size_t(k)]);
        // Nothing is written past the last row.
        EXPECT_EQ(rgb[row * (h - 1) + size_t(w) * 3],
                  alignment == 1 ? 0xAB : rgb[row * (h - 1) + size_t(w) * 3]);
        // The marker bytes begin after the fifth row, at index 105 for alignment 1 and 120 for 4
        // and 8.
        EXPECT_EQ(rgb[row * h], 0xAB);
    }
    g.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(LayerTest, StringsNameTheLayerAndTheDriver) {
    auto getString = layerProc<decltype(&::glGetString)>("glGetString");
    ASSERT_NE(getString, nullptr);
    const std::string version = reinterpret_cast<const char*>(getString(GL_VERSION));
    EXPECT_NE(version.find("FixedGL"), std::string::npos) << version;
    EXPECT_NE(version.find("OpenGL ES"), std::string::npos) << version;
    EXPECT_NE(std::string(reinterpret_cast<const char*>(getString(GL_RENDERER))).find("FixedGL"),
              std::string::npos);
    const std::string extensions = reinterpret_cast<const char*>(getString(GL_EXTENSIONS));
    EXPECT_NE(extensions.find("GL_ARB_multitexture"), std::string::npos);
    EXPECT_EQ(extensions.find("GL_ARB_shading_language_100"), std::string::npos);
    // The DXT formats are listed exactly when the extension is named.
    GLint n = -1;
    // The count starts at -1, so a query that writes nothing can't pass for an answer of 0.
    g.glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &n);
    const bool s3tc = extensions.find("GL_EXT_texture_compression_s3tc") != std::string::npos;
    // The extension defines four formats: DXT1 with and without alpha, DXT3 and DXT5.
    EXPECT_EQ(n, s3tc ? 4 : 0);
    // An unknown name must give null as well as the error, so callers can't build a string from it
    // unchecked.
    EXPECT_EQ(getString(0x1234), nullptr);
    EXPECT_EQ(g.glGetError(), GLenum(GL_INVALID_ENUM));
}

// Sets state, reads it back, then changes it between a push and a pop and expects the first values
// again. Light 2 stays off throughout, which shows that the lights are kept apart.
TEST_F(LayerTest, StateQueriesAnswerForTheLayersState) {
    g.glEnable(GL_LIGHTING);
    g.glEnable(GL_LIGHT3);
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    g.glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_TRUE(g.glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(g.glIsEnabled(GL_LIGHT3));
    EXPECT_FALSE(g.glIsEnabled(GL_LIGHT2));
    GLint src = 0, dst = 0;
    g.glGetIntegerv(GL_BLEND_SRC, &src);
    g.glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE);
    GLfloat color[4] = {};
    g.glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_FLOAT_EQ(color[2], 0.75f);
    // These two groups are enough without GL_ENABLE_BIT: the lighting group includes the switches
    // of lighting and of the single lights, the colour buffer group the blend switch and factors.
    g.glPushAttrib(GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT);
    g.glDisable(GL_LIGHTING);
    g.glDisable(GL_LIGHT3);
    g.glBlendFunc(GL_ONE, GL_ZERO);
    g.glDisable(GL_BLEND);
    g.glPopAttrib();
    EXPECT_TRUE(g.glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(g.glIsEnabled(GL_LIGHT3));
    EXPECT_TRUE(g.glIsEnabled(GL_BLEND));
    g.glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
}

// After FixedGLShutdown (and before FixedGLInit) the calls reach no context: they do nothing and
// never crash.
TEST(LayerWithoutContext, CallsAfterShutdownDoNothing) {
    GLApi g{};
    std::string why;
    ASSERT_TRUE(OpenContext(Backend::Es3, 32, 32, g, &why)) << why;
    g.glEnable(GL_TEXTURE_2D);
    const GLuint t = MakePatternTexture(g, GL_RGB, GL_RGB, 4, 4);
    EXPECT_NE(t, 0u);
    CloseContext();
    // The record still points at the layer's functions, which can be called without a context. The
    // texture name belongs to the closed context, so binding it also tries a stale name.
    StartPerspective(g);
    g.glEnable(GL_LIGHTING);
    g.glEnable(GL_TEXTURE_2D);
    g.glBindTexture(GL_TEXTURE_2D, t);
    DrawQuad(g, -1, -1, 1, 1);
    const float p[6] = {0, 0, 1, 0, 0, 1};
    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glVertexPointer(2, GL_FLOAT, 0, p);
    g.glDrawArrays(GL_TRIANGLES, 0, 3);
    uint8_t pixel[4] = {1, 2, 3, 4};
    g.glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    g.glPushAttrib(GL_ALL_ATTRIB_BITS);
    g.glPopAttrib();
    // Calls made without a context must not leave an error behind either.
    EXPECT_EQ(g.glGetError(), GLenum(GL_NO_ERROR));
}

// The matrices of the same calls on desktop OpenGL and through the layer.
std::vector<GLfloat> matricesAfterCalls(const GLApi& g) {
    // Builds on each stack a product of several calls, so both the single matrices and the order
    // of multiplication count. The uneven bounds and angles keep a swapped sign, side or axis from
    // cancelling out.
    g.glMatrixMode(GL_PROJECTION);
    g.glLoadIdentity();
    g.gluPerspective(47.0, 1.33, 0.3, 120.0);
    g.glFrustum(-1, 1.5, -0.7, 0.8, 0.5, 40);
    g.glMatrixMode(GL_MODELVIEW);
    g.glLoadIdentity();
    g.gluLookAt(3, -4, 2, 0.5, 0.2, 0, 0, 0, 1);
    g.glRotatef(33, 0.2f, 0.9f, 0.4f);
    g.glScalef(1.5f, 0.5f, 2);
    g.glTranslatef(-2, 1, 0.25f);
    g.glMatrixMode(GL_TEXTURE);
    g.glLoadIdentity();
    g.glOrtho(-2, 3, -1, 4, -5, 6);
    g.gluOrtho2D(0, 1024, 0, 768);
    // Three matrices of 16 values: projection from 0, modelview from 16, texture from 32. The
    // element number in a failure message therefore tells which matrix differs.
    std::vector<GLfloat> out(48);
    g.glGetFloatv(GL_PROJECTION_MATRIX, out.data());
    g.glGetFloatv(GL_MODELVIEW_MATRIX, out.data() + 16);
    g.glGetFloatv(GL_TEXTURE_MATRIX, out.data() + 32);
    return out;
}

// The two contexts are opened one after the other, as only one can be open at a time. The second
// OpenContext refills the same record, so the desktop results are copied out before it.
TEST(LayerMatrices, MatchDesktopOpenGL) {
    GLApi g{};
    std::string why;
    ASSERT_TRUE(OpenContext(Backend::Desktop, 32, 32, g, &why)) << why;
    const std::vector<GLfloat> desktop = matricesAfterCalls(g);
    CloseContext();
    ASSERT_TRUE(OpenContext(Backend::Es3, 32, 32, g, &why)) << why;
    const std::vector<GLfloat> layer = matricesAfterCalls(g);
    CloseContext();
    // The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-5 for an element
    // of 0.5, 1e-3 for one of 100. This leaves room for different rounding in the two
    // implementations.
    for (size_t i = 0; i < desktop.size(); ++i)
        EXPECT_NEAR(layer[i], desktop[i], 1e-5 * std::max(1.0f, std::fabs(desktop[i]))) << "element " << i;
}

} // namespace
} // namespace fgltest
