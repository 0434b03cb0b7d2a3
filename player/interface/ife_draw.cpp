// Drawing of interface layers: per layer the keys around t, their interpolation, and one quad in
// the 1024 x 768 interface space. Also the loading step drawn while files load.
#include "interface/ife.h"
#include "interface/blend.h"
#include "ife/ife_format.h"

#include "startup/gl.h"

#include <cmath>
#include <numbers>

int32_t ifeLoadingCounter = 0;

namespace {

// No file fills it: the loading step draws an interface without layers.
ife_interface loadingInterface{};

struct KeySpan {
    int from, to;
    float f;
};

// from = the last key at or before t (0 if none), to = the first key at or after t (the last key
// if none); f runs from 0 at `from` to 1 at `to`.
KeySpan findKeys(const ife_layer& layer, float t) {
    KeySpan span{0, layer.keycount - 1, 0.0f};
    for (int j = 0; j < layer.keycount; ++j)
        if (t >= static_cast<float>(layer.keys[j].time)) span.from = j;
    for (int j = 0; j < layer.keycount; ++j) {
        if (t <= static_cast<float>(layer.keys[j].time)) {
            span.to = j;
            break;
        }
    }
    if (span.from != span.to) {
        float t0 = static_cast<float>(layer.keys[span.from].time);
        float t1 = static_cast<float>(layer.keys[span.to].time);
        // Two keys at the same time would divide by zero: the earlier key's values stand.
        if (t1 != t0) span.f = (t - t0) / (t1 - t0);
    }
    return span;
}

void drawLayer(const ife_layer& layer, float t) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The layer's transform goes onto the projection matrix, which stays selected.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 0, 768, -1, 1);
    ApplyBlendMode(IfeBlendMode(layer.blend));
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(layer.handle));

    KeySpan s = findKeys(layer, t);
    const ife_keys& a = layer.keys[s.from];
    const ife_keys& b = layer.keys[s.to];
    auto mix = [&](float ka, float kb) { return ifeInterpolate(a.interp, ka, kb, s.f); };
    float angle = mix(a.angle, b.angle);
    float x = mix(a.x, b.x), y = mix(a.y, b.y);
    float w = mix(a.width, b.width) / 2, h = mix(a.height, b.height) / 2;
    glColor4f(mix(a.r, b.r) / 255, mix(a.g, b.g) / 255, mix(a.b, b.b) / 255, mix(a.a, b.a) / 255);
    glTranslatef(x, y, 0);
    glRotatef(angle, 0, 0, 1);
    const IfeTexture kind = IfeTextureKindOf(layer.texture);
    if (kind == IfeTexture::White) glDisable(GL_TEXTURE_2D);

    // RT and GLOW hold frame-buffer pictures (bottom row at t = 0); every other layer, the
    // BUF0.JPG ... BUF7.JPG copies included, puts texture row 0 at the top edge of the quad.
    bool framebuffer = kind == IfeTexture::Framebuffer || kind == IfeTexture::Glow;
    float top = framebuffer ? 1.0f : 0.0f, bottom = 1.0f - top;
    glBegin(GL_QUADS);
    glTexCoord2f(1, top);
    glVertex2f(w, h);
    glTexCoord2f(1, bottom);
    glVertex2f(w, -h);
    glTexCoord2f(0, bottom);
    glVertex2f(-w, -h);
    glTexCoord2f(0, top);
    glVertex2f(-w, h);
    glEnd();
}

} // namespace

float ifeInterpolate(int mode, float a, float b, float f) {
    constexpr float halfPi = std::numbers::pi_v<float> / 2;
    float d = b - a;
    switch (mode) {
    case IFE_INTERP_EASE_OUT:
        return a + d * std::sin(f * halfPi);
    case IFE_INTERP_EASE_IN:
        return a + d * (1 - std::sin(halfPi + f * halfPi));
    default:
        return a + d * f; // IFE_INTERP_LINEAR, and the undefined modes
    }
}

void ifeDraw(const ife_interface* iface, float t) {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    for (int32_t i = 0; iface && iface->layers && i < iface->layercount; ++i) {
        const ife_layer& layer = iface->layers[i];
        // A layer without keys has no position, size or colour: it is not drawn.
        if (layer.keycount > 0 && layer.keys) drawLayer(layer, t);
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

bool (*ifeLoadingPresent)() = nullptr;

void ifeLoadingTick() {
    ++ifeLoadingCounter;
    ifeDraw(&loadingInterface, static_cast<float>(ifeLoadingCounter) * 14.0845f);
    if (ifeLoadingPresent) ifeLoadingPresent();
}
