// GX when the system OpenGL library cannot be loaded: gxInit logs its fatal line and fails with
// 3001. The program runs itself once more with a library path whose libGL.so.1 is not a library,
// so that the name Base maps OpenGL32.dll to resolves to that file.
#include "gx_fixture.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// Before main: on the first run, prepare the broken library and start over with it on the path.
const bool onBrokenPath = [] {
    if (getenv("GX_TEST_BROKEN_GL")) return true;
    std::string dir = makeTempDir("gxnogl", false);
    if (dir.empty()) return false;
    std::ofstream(dir + "/libGL.so.1") << "not a shared library\n";
    const char* old = getenv("LD_LIBRARY_PATH");
    std::string path = dir + (old && *old ? ":" + std::string(old) : "");
    setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    setenv("GX_TEST_BROKEN_GL", "1", 1);
    std::ifstream cmd("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string w; std::getline(cmd, w, '\0');)
        words.push_back(w);
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    return false; // exec failed: the test reports it
}();

} // namespace

TEST_F(GxTest, InitFailsWith3001WhenOpenGLCannotBeLoaded) {
    ASSERT_TRUE(onBrokenPath) << "could not restart with the broken library path";
    EXPECT_EQ(gx->gxInit(), -1);
    EXPECT_EQ(lastError(), GX_ERR_GL);
    std::string text = log();
    size_t loading = text.find("[gx][gl] loading OpenGL32.dll ...\n");
    size_t failed = text.find("[gx][gl] ... failed.\n");
    size_t fatal = text.find("[gx]  ! FATAL ERROR in WGL initialization.\n");
    ASSERT_NE(loading, std::string::npos) << text;
    ASSERT_NE(failed, std::string::npos) << text;
    ASSERT_NE(fatal, std::string::npos) << text;
    EXPECT_LT(loading, failed);
    EXPECT_LT(failed, fatal);
    // Nothing else of GX started.
    EXPECT_EQ(text.find("[gx][dm]"), std::string::npos);
    EXPECT_EQ(gx->gxOptions(nullptr, GX_OPT_GL_LIB, 0), 0);
    EXPECT_EQ(gx->gxDone(), 0);
}
