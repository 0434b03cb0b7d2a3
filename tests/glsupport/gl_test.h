// GL test support for the player's subsystems. A test binary links test_gl_support and either
// derives its fixture from GLTest or calls glTestStart itself.
//
// glTestStart, once per process (later calls reuse what is there):
//   1. starts Base from the runtime folder (tests/support baseStart with "-v": the log goes to
//      debug.log in the folder the process was in, glTestLogPath) and copies its entry points into the
//      player's Base variables (SYS_MemGet, SYS_DbgLog, ...), so that LogLine and the tracked allocator work;
//   2. binds OpenGL and GLU through the player's GL units (the init steps of slots 2 and 3, which
//      open OpenGL32.dll and glu32.dll through Base's module loader), or with GLIDER_TEST_GL=es3
//      in the environment binds them to the fixed-function layer on an OpenGL ES 3.0 context (the
//      player's --gl es3; glider_gtest(... BOTH_GL) registers a binary's tests both ways);
//   3. opens the player's own window (loop/window.h OpenWindow) hidden, at the given render size:
//      an SDL window (SDL_VIDEODRIVER=offscreen is set by glider_gtest) with an OpenGL
//      compatibility context and the render-size framebuffer with depth and stencil, then runs
//      the extension check (GLExtensionsInit). A later call with another size reopens it.
// Drawing goes to the render framebuffer, which glTestPixels reads; PresentFrame works as in the
// player (loading ticks can run).
#pragma once

#include "base_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Starts everything above for a width x height picture. False with the reason in *why when a step
// fails (no Base module, no OpenGL library, no context).
bool glTestStart(int width, int height, std::string* why);
// The Base entry points of the started Base (valid after glTestStart).
BaseApi& glTestBase();
// The log file of the started Base (debug.log in the folder current at the first glTestStart).
std::string glTestLogPath();
// The picture size of the started context.
int glTestWidth();
int glTestHeight();

// One RGBA pixel read back from the back buffer.
struct GLTestPixel {
    uint8_t r, g, b, a;
};
// The pixels of the rectangle (x, y, w, h), bottom row first (OpenGL's order).
std::vector<GLTestPixel> glTestPixels(int x, int y, int w, int h);
// One pixel at (x, y), y counted from the bottom.
GLTestPixel glTestPixel(int x, int y);
// True when every channel of `p` lies within `tolerance` of (r, g, b).
bool glTestNear(GLTestPixel p, int r, int g, int b, int tolerance = 2);
// An RGB picture (rows in upload order) that shows whether a copy is exact: columns alternately
// black and white in green and blue, each row a different red (7 steps per row).
std::vector<uint8_t> glTestColumnPicture(int width, int height);
// The GL error flags raised since the last call, 0 when none (reads and clears them all).
unsigned glTestErrors();

// A fixture with an 800 x 600 context; SetUp fails the test when glTestStart fails, and resets the
// fixed-function state the player's frame loop resets (depth test off, identity matrices,
// texturing on, lighting off, colour white) plus blending off and a full viewport.
class GLTest : public ::testing::Test {
  protected:
    void SetUp() override;
    // The picture size the fixture starts with; override for another size.
    virtual int width() const { return 800; }
    virtual int height() const { return 600; }
};

// Streams a pixel in test messages.
std::ostream& operator<<(std::ostream& os, const GLTestPixel& p);
