// The general 2D operators: viewport, clear, interface overlay, noise, buffer overlay, shader
// passes, blur and grab. Sizes are authored for 1024 x 768 and scaled to the render size; each
// operator leaves the GL state it sets (the main loop resets only part of it every frame).
#include "timeline/operators.h"
#include "timeline/timeline.h"

#include "interface/blend.h"
#include "interface/ife_cover.h"
#include "interface/texel_for_pixel.h"
#include "startup/gl.h"
#include "random/random.h"

#include <climits>
#include <cmath>

namespace {

// round(f) to the nearest integer, halves to even, kept inside the int range.
int roundEven(double f) {
    double r = std::nearbyint(f);       // the default rounding mode: to nearest, halves to even
    if (!(r > INT_MIN)) return INT_MIN; // also NaN
    if (r > INT_MAX) return INT_MAX;
    return static_cast<int>(r);
}

// The scaled size of an operator rectangle at value v: round(v/1000 * size * scale).
int scaledSize(float v, int size, float scale) {
    return roundEven(static_cast<double>(v) / 1000.0 * size * static_cast<double>(scale));
}

// Copies a rectangle of the frame buffer into the bound texture as its RGB level 0, as
// glCopyTexImage2D does. When the texture already holds an RGB image of that size (every frame
// after the first, for the show's grabs and blurs) the pixels go into the existing storage: a
// new image each time costs a software rasteriser a fresh allocation, page faults and all.
void copyFrameIntoTexture(int x, int y, int w, int h) {
    GLint tw = -1, th = -1, format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    const bool rgb = format == GL_RGB || format == GL_RGB8 || format == 3;
    if (w > 0 && h > 0 && tw == w && th == h && rgb)
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, w, h);
    else
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, x, y, w, h, 0);
}

// The full-screen quad, current colour as set by the caller; `turned` draws the texture upside
// down (a buffer that holds its picture turned over shows it the right way up).
void drawQuad(bool turned = false) {
    const float top = turned ? 0.0f : 1.0f, bottom = 1.0f - top;
    glBegin(GL_QUADS);
    glTexCoord2f(1, top);
    glVertex2f(1, 1);
    glTexCoord2f(0, top);
    glVertex2f(-1, 1);
    glTexCoord2f(0, bottom);
    glVertex2f(-1, -1);
    glTexCoord2f(1, bottom);
    glVertex2f(1, -1);
    glEnd();
}

// The buffer that the last full-frame grab filled, while nothing has drawn since (-1 otherwise):
// that buffer then holds exactly the frame's picture.
int frameInBuffer = -1;

void loadIdentity(GLenum matrix) {
    glMatrixMode(matrix);
    glLoadIdentity();
}

} // namespace

void OpViewport(const KAP_Operator& op, float v) {
    glViewport(KapParam(op, KAP_P_VIEWPORT_X), KapParam(op, KAP_P_VIEWPORT_Y),
               scaledSize(v, KapParam(op, KAP_P_VIEWPORT_W), scaleX),
               scaledSize(v, KapParam(op, KAP_P_VIEWPORT_H), scaleY));
}

void OpClear(const KAP_Operator& op, float v) {
    const float s = v / 1000.0f;
    glClearColor(KapParam(op, KAP_P_CLEAR_R) / 255.0f * s, KapParam(op, KAP_P_CLEAR_G) / 255.0f * s,
                 KapParam(op, KAP_P_CLEAR_B) / 255.0f * s, s);
    // Each byte multiplies its bit: the sum is the mask as the file states it.
    GLbitfield mask = KapParam(op, KAP_P_CLEAR_COLOUR) * GLbitfield{GL_COLOR_BUFFER_BIT} +
                      KapParam(op, KAP_P_CLEAR_DEPTH) * GLbitfield{GL_DEPTH_BUFFER_BIT} +
                      KapParam(op, KAP_P_CLEAR_ACCUM) * GLbitfield{GL_ACCUM_BUFFER_BIT} +
                      KapParam(op, KAP_P_CLEAR_STENCIL) * GLbitfield{GL_STENCIL_BUFFER_BIT};
    glClear(mask);
}

void OpInterface(const KAP_Project& project, const KAP_Operator& op, float v) {
    if (op.target < 0 || op.target >= project.interfacecount || !project.interfaces) {
        TimelineWarnOnce(op.optype * 4 + 2, "[kap] operator type " + std::to_string(op.optype) +
                                                " names interface " + std::to_string(op.target) + " of " +
                                                std::to_string(project.interfacecount) + ": skipped");
        return;
    }
    ifeDraw(&project.interfaces[op.target], v);
}

void NoiseOverlay(float v) {
    glBindTexture(GL_TEXTURE_2D, noiseTextures[RandomInt(TIMELINE_NOISE_TEXTURES)]);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    loadIdentity(GL_PROJECTION);
    loadIdentity(GL_MODELVIEW);
    loadIdentity(GL_TEXTURE);
    ApplyBlendMode(BLEND_ADD);
    const float s = v / 1000.0f;
    glColor3f(s, s, s);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glEnd();
}

void OpBufferOverlay(const KAP_Operator& op, float v) {
    const int buffer = KapParam(op, KAP_P_OVERLAY_BUFFER);
    if (!TimelineBufferIndexOk(op, buffer)) return;
    const float s = v / 1000.0f;
    glEnable(GL_TEXTURE_2D);
    glColor3f(KapParam(op, KAP_P_OVERLAY_R) / 255.0f * s, KapParam(op, KAP_P_OVERLAY_G) / 255.0f * s,
              KapParam(op, KAP_P_OVERLAY_B) / 255.0f * s);
    ApplyBlendMode(OverlayBlendMode(KapParam(op, KAP_P_OVERLAY_BLEND)));
    glBindTexture(GL_TEXTURE_2D, bufferTextures[buffer]);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    loadIdentity(GL_MODELVIEW);
    loadIdentity(GL_PROJECTION);
    loadIdentity(GL_TEXTURE);
    glDisable(GL_LIGHTING);
    // A whole-frame grab shown over a viewport of its size maps texel for pixel.
    const bool nearest = ifeTextureFitsViewport();
    if (nearest) ifeSetTextureFilter(GL_NEAREST);
    drawQuad(ifeBufferTurned[buffer]);
    if (nearest) ifeSetTextureFilter(GL_LINEAR);
}

void OpShaderPass(const KAP_Operator& op, float v) {
    const int buffer = KapParam(op, KAP_P_SHADER_BUFFER);
    if (!TimelineBufferIndexOk(op, buffer)) return;
    const GLhandleARB program = op.optype == KAP_OP_SHADER_A ? programA : programB;
    // With no program (the show fills neither slot) the fixed-function pipeline draws and there
    // are no uniforms to set.
    const bool shaders = program && glUseProgramObjectARB && glGetUniformLocationARB;
    if (shaders) {
        glUseProgramObjectARB(program);
        if (glUniform1fARB) glUniform1fARB(glGetUniformLocationARB(program, "SIZE"), v / 1000.0f);
    }
    // Texture units are selected only where the driver offers a way to (1.3 core or the ARB name).
    void (*activeTexture)(GLenum) = glActiveTexture ? glActiveTexture : glActiveTextureARB;
    if (activeTexture) {
        for (GLenum unit = 1; unit <= 3; ++unit) {
            activeTexture(GL_TEXTURE0 + unit);
            glDisable(GL_TEXTURE_2D);
        }
        activeTexture(GL_TEXTURE0);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, bufferTextures[buffer]);
    if (shaders && glUniform1iARB) glUniform1iARB(glGetUniformLocationARB(program, "texture"), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    loadIdentity(GL_MODELVIEW);
    loadIdentity(GL_PROJECTION);
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    drawQuad(ifeBufferTurned[buffer]);
    if (shaders) glUseProgramObjectARB(0);
}

void TimelineFrameChanged() {
    frameInBuffer = -1;
}

// Clears colour and depth, draws the first blur interface, copies the frame into buffer 0, clears
// again and draws the second; each interface draws its buffer upside down, so the picture comes
// out the right way up. Each full-frame pass (a colour clear, a layer) costs a software rasteriser
// a few milliseconds, and the show's blurs are made so that two layers and both colour clears can
// be left out with the same picture:
// - Right after a full-frame grab into the buffer the first interface's first layer copies (white,
//   opaque, texel for pixel), and when every later layer of it is unturned on the middle row,
//   the first interface is drawn the other way up: its first layer would then copy the frame onto
//   itself and is left out with the clear, and the picture comes out upside down from the usual
//   one. Buffer 0 then holds it turned over (ifeBufferTurned), and every layer that shows buffer
//   0 draws it the other way up, the second interface's first layer included: when that one
//   copies buffer 0 texel for pixel onto the frame it was just copied from, it is left out too.
// - Otherwise a colour clear is left out where the interface's first layer is opaque over the
//   whole frame, since that layer overwrites every pixel of it.
// The first depth clear is always left out: the second clears depth again and nothing in between
// reads or writes it (interfaces draw without the depth test, the copy reads colour only).
void OpBlur(const KAP_Operator& op, float v) {
    const ife_interface* first = KapParam(op, KAP_P_BLUR_VARIANT) == 0 ? &hBlur : &h1Blur;
    const int width = roundEven(1024.0 * scaleX), height = roundEven(768.0 * scaleY);
    const int grabbed = frameInBuffer;
    frameInBuffer = -1;
    const bool turned = grabbed >= 0 && ifeFirstLayerCopiesBuffer(first, v, grabbed, width, height) &&
                        ifeLaterLayersTurnOver(first, v, grabbed);
    glClearColor(0, 0, 0, 0);
    if (turned) {
        ifeDrawLayers(first, v, true, true);
    } else {
        if (!ifeFirstLayerCovers(first, v, width, height)) glClear(GL_COLOR_BUFFER_BIT);
        ifeDraw(first, v);
    }
    glBindTexture(GL_TEXTURE_2D, bufferTextures[0]);
    copyFrameIntoTexture(0, 0, width, height);
    ifeBufferTurned[0] = turned;
    if (turned && ifeFirstLayerCopiesBuffer(&vBlur, v, 0, width, height)) {
        glClear(GL_DEPTH_BUFFER_BIT);
        ifeDrawLayers(&vBlur, v, true, false);
        return;
    }
    glClear(ifeFirstLayerCovers(&vBlur, v, width, height) ? GL_DEPTH_BUFFER_BIT
                                                          : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ifeDraw(&vBlur, v);
}

void OpGrab(const KAP_Operator& op, float v) {
    const int buffer = KapParam(op, KAP_P_GRAB_BUFFER);
    if (!TimelineBufferIndexOk(op, buffer)) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, bufferTextures[buffer]);
    const int x = KapParam(op, KAP_P_GRAB_X), y = KapParam(op, KAP_P_GRAB_Y);
    const int w = scaledSize(v, KapParam(op, KAP_P_GRAB_W), scaleX);
    const int h = scaledSize(v, KapParam(op, KAP_P_GRAB_H), scaleY);
    copyFrameIntoTexture(x, y, w, h);
    ifeBufferTurned[buffer] = false; // a plain copy, the right way up
    const bool wholeFrame =
        x == 0 && y == 0 && w == roundEven(1024.0 * scaleX) && h == roundEven(768.0 * scaleY);
    frameInBuffer = wholeFrame ? buffer : -1;
}
