// GL test support: Base, the player's GL binding, a hidden SDL window with a compatibility context
// and pixel read-back.
#include "gl_test.h"
#include "player_base.h"

#include "startup/base.h"
#include "startup/gl.h"
#include "startup/registry.h"
#include "loop/window_sdl.h"

#include <SDL.h>

#include <cstdlib>
#include <ostream>

#include <unistd.h>

namespace {

// Brings up Base, the GL binding and a hidden window once for the whole process, then reads pixels
// and errors back for the tests. glTestStart runs the three steps in that order, each relying on
// the one before, and the flags and sizes here let later calls skip finished work. GLTest::SetUp
// goes through it before each test and then puts the GL state back to a known start.
BaseApi base;
bool baseBound = false;
bool glBound = false;
int pictureWidth = 0, pictureHeight = 0;
std::string startFolder;

bool startBase(std::string* why) {
    if (baseBound) return true;
    char cwd[4096];
    // Taken before baseStart, because Base runs from another folder and glTestLogPath needs the
    // one the process began in.
    if (getcwd(cwd, sizeof cwd)) startFolder = cwd;
    if (!baseStart(&base, {"-v"}, why)) return false;
    bindPlayerToBase(base);
    baseBound = true;
    return true;
}

bool bindGL(std::string* why) {
    if (glBound) return true;
    // GLIDER_TEST_GL=es3 runs the test on the ES path (ctest registers each pixel test both ways).
    const char* path = getenv("GLIDER_TEST_GL");
    // Unset or any value other than "es3" means desktop; the path is chosen before the init steps
    // below bind anything.
    glPath = path && std::string(path) == "es3" ? GlPath::Es3 : GlPath::Desktop;
    GLRegisterUnits();
    for (int slot : {kSlotGL, kSlotGLU}) {
        const RegistryEntry* e = RegistryInitEntry(slot);
        if (!e || !e->active || !e->proc) {
            *why = "the GL units did not register init slot " + std::to_string(slot);
            return false;
        }
        e->proc();
    }
    // One check for both libraries: the first two pointers come from GL, the last from GLU.
    if (!glClear || !glReadPixels || !gluOrtho2D) {
        *why = "OpenGL or GLU could not be bound (OpenGL32.dll / glu32.dll through Base)";
        return false;
    }
    // Set only after all steps succeed, so a failed attempt is tried again by the next call
    // instead of passing as bound.
    glBound = true;
    return true;
}

bool openContext(int width, int height, std::string* why) {
    if (WindowHandle()) {
        if (width == pictureWidth && height == pictureHeight) return true;
        CloseWindow();
    }
    displayRequest.fullScreen = false;
    displayRequest.hidden = true;
    displayRequest.width = static_cast<uint16_t>(width);
    displayRequest.height = static_cast<uint16_t>(height);
    if (!OpenWindow()) {
        *why = std::string("OpenWindow failed (window, context or render framebuffer): ") + SDL_GetError();
        // The SDL message is already copied into *why, so closing cannot replace it.
        CloseWindow();
        return false;
    }
    pictureWidth = width;
    pictureHeight = height;
    GLExtensionsInit();
    return true;
}

} // namespace

bool glTestStart(int width, int height, std::string* why) {
    // && stops at the first failing step, so *why holds that step's reason.
    return startBase(why) && bindGL(why) && openContext(width, height, why);
}

BaseApi& glTestBase() {
    return base;
}
std::string glTestLogPath() {
    return startFolder + "/debug.log";
}
int glTestWidth() {
    return pictureWidth;
}
int glTestHeight() {
    return pictureHeight;
}

std::vector<GLTestPixel> glTestPixels(int x, int y, int w, int h) {
    // A negative side counts as 0; cast directly to size_t it would ask for a huge buffer.
    std::vector<GLTestPixel> pixels(static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0));
    if (pixels.empty()) return pixels;
    glFinish();
    // Rows must lie back to back as in the vector. With an alignment of 8, a row of 3 pixels (12
    // bytes) would be padded to 16 and run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, RenderFramebuffer());
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLTestPixel glTestPixel(int x, int y) {
    return glTestPixels(x, y, 1, 1)[0];
}

bool glTestNear(GLTestPixel p, int r, int g, int b, int tolerance) {
    // The channels are widened to int, so a difference below zero stays negative and both
    // directions are checked.
    auto near = [tolerance](int a, int e) { return a - e <= tolerance && e - a <= tolerance; };
    return near(p.r, r) && near(p.g, g) && near(p.b, b);
}

std::vector<uint8_t> glTestColumnPicture(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p =
                &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            // The cast wraps modulo 256: row 36 gives 252, row 37 gives 3. As 7 is odd, no red
            // repeats within 256 rows.
            p[0] = static_cast<uint8_t>(y * 7);
            p[1] = p[2] = x % 2 ? 255 : 0;
        }
    return pixels;
}

unsigned glTestErrors() {
    unsigned first = 0;
    // Bounded, since glGetError can go on reporting an error when no context is usable.
    for (int i = 0; i < 32; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (!first) first = e;
    }
    return first;
}

void GLTest::SetUp() {
    std::string why;
    ASSERT_TRUE(glTestStart(width(), height(), &why)) << why;
    glViewport(0, 0, width(), height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // GL_MODELVIEW comes last so that it is the current matrix when the test begins.
    for (GLenum m : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(m);
        glLoadIdentity();
    }
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Drops errors left by earlier tests or by this setup, so a test sees only its own.
    glTestErrors();
}

std::ostream& operator<<(std::ostream& os, const GLTestPixel& p) {
    // Without int() a uint8_t would be printed as a character.
    return os << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}
