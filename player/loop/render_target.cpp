// The render target: the framebuffer the show draws into, its presentation and its read-back.
#include "loop/render_target.h"

#include <algorithm>
#include <cstring>

#include "loop/window.h"
#include "startup/gl.h"

namespace {

GLuint fbo = 0, colorBuffer = 0, depthBuffer = 0;
// The driver turns read-back rows over itself (GL_MESA_pack_invert); -1: not asked yet. Asked at
// the first read-back, so that only capture pays for the query.
int packInvert = -1;
bool driverRowOrderAllowed = true;

constexpr GLenum kPackInvertMesa = 0x8758; // GL_PACK_INVERT_MESA

} // namespace

bool RenderTargetCreate(int width, int height) {
    if (!glGenFramebuffers || !glBindFramebuffer || !glGenRenderbuffers || !glBindRenderbuffer ||
        !glRenderbufferStorage || !glFramebufferRenderbuffer || !glCheckFramebufferStatus ||
        !glBlitFramebuffer)
        return false;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    packInvert = -1;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void RenderTargetDelete() {
    if (fbo && glDeleteFramebuffers) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &colorBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
    }
    fbo = colorBuffer = depthBuffer = 0;
}

void RenderTargetBind() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

// The render-size picture into the window, scaled with its aspect kept; black bars around it.
void RenderTargetPresent(int ww, int wh) {
    const int rw = displayRequest.width, rh = displayRequest.height;
    int dw = ww, dh = static_cast<int>(static_cast<int64_t>(ww) * rh / rw);
    if (dh > wh) {
        dh = wh;
        dw = static_cast<int>(static_cast<int64_t>(wh) * rw / rh);
    }
    const int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The show's state (scissor, masks) must not cut the copy or the bars.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Bars only where the picture leaves room: a window of the render size is all picture, and
    // clearing it first would cost a software rasteriser a pass over the window for nothing.
    if (dw != ww || dh != wh) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBlitFramebuffer(0, 0, rw, rh, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT,
                      (dw == rw && dh == rh) ? GL_NEAREST : GL_LINEAR);
    glPopAttrib();
    if (windowOverlay) windowOverlay(ww, wh);
}

uint32_t RenderFramebuffer() {
    return fbo;
}

bool ReadRenderPicture(uint8_t* rgb) {
    if (!fbo) return false;
    const int w = displayRequest.width, h = displayRequest.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows run bottom to top; images run top to bottom. Where the driver can store the rows
    // turned over, the frame's main thread does not spend a pass over the picture on it.
    if (packInvert < 0) {
        const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        packInvert = extensions && strstr(extensions, "GL_MESA_pack_invert") ? 1 : 0;
    }
    if (packInvert && driverRowOrderAllowed) {
        glPixelStorei(kPackInvertMesa, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        glPixelStorei(kPackInvertMesa, 0);
        return true;
    }
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    const size_t row = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = rgb + static_cast<size_t>(y) * row;
        uint8_t* b = rgb + static_cast<size_t>(h - 1 - y) * row;
        std::swap_ranges(a, a + row, b);
    }
    return true;
}

void AllowDriverRowOrder(bool allow) {
    driverRowOrderAllowed = allow;
}
