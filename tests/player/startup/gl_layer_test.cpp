// The OpenGL ES 3 path under the real show (the generated show of the build's runtime folder, in
// the offscreen window): the table holds the layer's names and stand-ins, never an empty pointer,
// and once every kind of frame has been drawn the show draws again without compiling a program.
#include <gtest/gtest.h>

#include <unistd.h>

#include "FixedGL.h"
#include "gl_test.h"
#include "loop/frame_loop.h"
#include "loop/show_steps.h"
#include "startup/gl.h"

namespace {

class GlLayerShow : public GLTest {
  protected:
    void SetUp() override {
        if (!getenv("GLIDER_TEST_GL") || std::string(getenv("GLIDER_TEST_GL")) != "es3")
            GTEST_SKIP() << "the ES 3 path only (es3.* in ctest)";
        GLTest::SetUp();
    }
};

TEST_F(GlLayerShow, EveryNameIsBound) {
    int empty = 0;
#define X(ret, name, params) empty += glCoreApi.name == nullptr;
    GL_CORE_FUNCTIONS(X)
#undef X
#define X(ret, name, params) empty += glExtensionApi.name == nullptr;
    GL_EXTENSION_FUNCTIONS(X)
#undef X
#define X(ret, name, params) empty += gluApi.name == nullptr;
    GLU_FUNCTIONS(X)
#undef X
    EXPECT_EQ(empty, 0);
    // A name the layer leaves out answers as a stand-in: nothing drawn, no crash, no GL error.
    glAccum(GL_LOAD, 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlLayerShow, TheSecondRunOfTheShowCompilesNoProgram) {
    ASSERT_EQ(chdir(GLIDER_SHOW_DIR), 0);
    ShowSetupResources(width(), height());
    ShowLoadProjects();
    // Twice over the show at a frame a second, the frames of a 1 fps capture.
    auto run = [] {
        for (uint32_t t = 0; t < kShowEndTime; t += 1000) {
            ResetFixedFunctionState();
            ShowRenderProjects(t);
        }
        glFinish();
    };
    run();
    const FixedGLStats first = FixedGLGetStats();
    EXPECT_GT(first.programs, 4) << "the show's kinds of drawing each have a program";
    run();
    const FixedGLStats second = FixedGLGetStats();
    EXPECT_EQ(second.compiles, first.compiles);
    EXPECT_EQ(second.programs, first.programs);
    EXPECT_GT(second.draws, first.draws);
}

} // namespace
