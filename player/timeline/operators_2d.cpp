// The general 2D operators: viewport, clear, interface overlay, noise, buffer overlay, shader
// passes, blur and grab. Sizes are authored for 1024 x 768 and scaled to the render size; each
// operator leaves the GL state it sets (the main loop resets only part of it every frame).
#include "timeline/operators.h"
#include "timeline/timeline.h"

#include "startup/gl.h"
#include "startup/random.h"

#include <climits>
#include <cmath>

namespace {

int param16(const KAP_Operator& op, int i) { return op.params[i] + 256 * op.params[i + 1]; }

// round(f) to the nearest integer, halves to even, kept inside the int range.
int roundEven(double f) {
    double r = std::nearbyint(f); // the default rounding mode: to nearest, halves to even
    if (!(r > INT_MIN)) return INT_MIN; // also NaN
    if (r > INT_MAX) return INT_MAX;
    return static_cast<int>(r);
}

// The scaled size of an operator rectangle at value v: round(v/1000 * size * scale).
int scaledSize(float v, int size, float scale) {
    return roundEven(static_cast<double>(v) / 1000.0 * size * static_cast<double>(scale));
}

// The full-screen quad, current colour as set by the caller.
void drawQuad() {
    glBegin(GL_QUADS);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glEnd();
}

void loadIdentity(GLenum matrix) {
    glMatrixMode(matrix);
    glLoadIdentity();
}

} // namespace

void OpViewport(const KAP_Operator& op, float v) {
    glViewport(param16(op, 0), param16(op, 2), scaledSize(v, param16(op, 4), scaleX),
               scaledSize(v, param16(op, 6), scaleY));
}

void OpClear(const KAP_Operator& op, float v) {
    const float s = v / 1000.0f;
    glClearColor(op.params[0] / 255.0f * s, op.params[1] / 255.0f * s, op.params[2] / 255.0f * s, s);
    GLbitfield mask = op.params[3] * GLbitfield{GL_COLOR_BUFFER_BIT} +
                      op.params[4] * GLbitfield{GL_DEPTH_BUFFER_BIT} +
                      op.params[5] * GLbitfield{GL_ACCUM_BUFFER_BIT} +
                      op.params[6] * GLbitfield{GL_STENCIL_BUFFER_BIT};
    glClear(mask);
}

void OpInterface(const KAP_Project& project, const KAP_Operator& op, float v) {
    if (op.target < 0 || op.target >= project.interfacecount || !project.interfaces) {
        TimelineWarnOnce(op.optype * 4 + 2, "[kap] operator type " + std::to_string(op.optype) +
                                                " names interface " + std::to_string(op.target) +
                                                " of " + std::to_string(project.interfacecount) +
                                                ": skipped");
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
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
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
    if (!TimelineBufferIndexOk(op, op.params[3])) return;
    const float s = v / 1000.0f;
    glEnable(GL_TEXTURE_2D);
    glColor3f(op.params[0] / 255.0f * s, op.params[1] / 255.0f * s, op.params[2] / 255.0f * s);
    switch (op.params[4]) {
    case 0: glDisable(GL_BLEND); break;
    case 1:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case 2:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
        break;
    default: break; // blending stays as it was
    }
    glBindTexture(GL_TEXTURE_2D, bufferTextures[op.params[3]]);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    loadIdentity(GL_MODELVIEW);
    loadIdentity(GL_PROJECTION);
    loadIdentity(GL_TEXTURE);
    glDisable(GL_LIGHTING);
    drawQuad();
}

void OpShaderPass(const KAP_Operator& op, float v) {
    if (!TimelineBufferIndexOk(op, op.params[0])) return;
    const GLhandleARB program = op.optype == OP_SHADER_A ? programA : programB;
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
    glBindTexture(GL_TEXTURE_2D, bufferTextures[op.params[0]]);
    if (shaders && glUniform1iARB) glUniform1iARB(glGetUniformLocationARB(program, "texture"), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    loadIdentity(GL_MODELVIEW);
    loadIdentity(GL_PROJECTION);
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    drawQuad();
    if (shaders) glUseProgramObjectARB(0);
}

void OpBlur(const KAP_Operator& op, float v) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ifeDraw(op.params[0] == 0 ? &hBlur : &h1Blur, v);
    glBindTexture(GL_TEXTURE_2D, bufferTextures[0]);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, roundEven(1024.0 * scaleX),
                     roundEven(768.0 * scaleY), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ifeDraw(&vBlur, v);
}

void OpGrab(const KAP_Operator& op, float v) {
    if (!TimelineBufferIndexOk(op, op.params[8])) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, bufferTextures[op.params[8]]);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, param16(op, 0), param16(op, 2),
                     scaledSize(v, param16(op, 4), scaleX), scaledSize(v, param16(op, 6), scaleY), 0);
}
