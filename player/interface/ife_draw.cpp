// Drawing of interface layers: per layer the keys around t, their interpolation, and one quad in
// the 1024 x 768 interface space. Also the loading step drawn while files load.
#include "interface/ife.h"
#include "interface/blend.h"
#include "interface/ife_cover.h"
#include "interface/ife_layer_at.h"
#include "interface/ife_pair.h"
#include "interface/texel_for_pixel.h"
#include "ife/ife_format.h"

#include "startup/gl.h"

#include <cmath>
#include <numbers>

int32_t ifeLoadingCounter = 0;

namespace {

// No file fills it: the loading step draws an interface without layers.
ife_interface loadingInterface{};

// Whether the viewport is the whole 1024 x 768 interface space drawn at `width` x `height`
// pixels from the origin.
bool viewportIs(int width, int height) {
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[0] == 0 && viewport[1] == 0 && viewport[2] == width && viewport[3] == height;
}

// A frame-buffer copy drawn texel for pixel: an unturned quad over exactly the whole space, the
// texture the size of the viewport (texel_for_pixel.h).
bool texelForPixel(const ife_layer& layer, const LayerAt& at) {
    int buffer = -1;
    if (IfeTextureKindOf(layer.texture, &buffer) != IfeTexture::Buffer || layer.handle == 0) return false;
    if (at.angle != 0 || at.x != 512 || at.y != 384 || at.w != 512 || at.h != 384) return false;
    return ifeTextureFitsViewport();
}

void drawLayer(const ife_layer& layer, float t, bool turnBuffers) {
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

    const LayerAt at = ifeLayerAt(layer, t);
    const float w = at.w, h = at.h;
    glColor4f(at.r / 255, at.g / 255, at.b / 255, at.a / 255);
    glTranslatef(at.x, at.y, 0);
    glRotatef(at.angle, 0, 0, 1);
    const IfeTexture kind = IfeTextureKindOf(layer.texture);
    if (kind == IfeTexture::White) glDisable(GL_TEXTURE_2D);
    // The buffer textures are made with linear filters (timeline_setup.cpp) and get them back.
    const bool nearest = texelForPixel(layer, at);
    if (nearest) ifeSetTextureFilter(GL_NEAREST);

    const float top = ifeLayerDrawsBottomUp(layer, turnBuffers) ? 1.0f : 0.0f, bottom = 1.0f - top;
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
    if (nearest) ifeSetTextureFilter(GL_LINEAR);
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
    ifeDrawLayers(iface, t, false, false);
}

void ifeDrawLayers(const ife_interface* iface, float t, bool skipFirst, bool turnBuffers) {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    for (int32_t i = 0; iface && iface->layers && i < iface->layercount; ++i) {
        const ife_layer& layer = iface->layers[i];
        // A layer without keys has no position, size or colour: it is not drawn.
        if (layer.keycount <= 0 || !layer.keys) continue;
        if (skipFirst) {
            skipFirst = false;
            continue;
        }
        int32_t next = i + 1;
        while (next < iface->layercount && (iface->layers[next].keycount <= 0 || !iface->layers[next].keys))
            ++next;
        if (next < iface->layercount && ifeDrawLayerPair(layer, iface->layers[next], t, turnBuffers)) {
            i = next;
            continue;
        }
        drawLayer(layer, t, turnBuffers);
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

bool ifeFirstLayerCovers(const ife_interface* iface, float t, int width, int height) {
    for (int32_t i = 0; iface && iface->layers && i < iface->layercount; ++i) {
        const ife_layer& layer = iface->layers[i];
        if (layer.keycount <= 0 || !layer.keys) continue; // not drawn
        if (IfeBlendMode(layer.blend) != BLEND_OFF || !viewportIs(width, height)) return false;
        return ifeQuadCoversSpace(ifeLayerAt(layer, t));
    }
    return false;
}

bool ifeBufferTurned[IFE_BUFFERS] = {};

namespace {

// The first layer ifeDraw draws, or nullptr.
const ife_layer* firstDrawnLayer(const ife_interface* iface) {
    for (int32_t i = 0; iface && iface->layers && i < iface->layercount; ++i)
        if (iface->layers[i].keycount > 0 && iface->layers[i].keys) return &iface->layers[i];
    return nullptr;
}

bool namesBuffer(const ife_layer& layer, int buffer) {
    int named = -1;
    return IfeTextureKindOf(layer.texture, &named) == IfeTexture::Buffer && named == buffer;
}

} // namespace

bool ifeFirstLayerCopiesBuffer(const ife_interface* iface, float t, int buffer, int width, int height) {
    const ife_layer* layer = firstDrawnLayer(iface);
    if (!layer || !namesBuffer(*layer, buffer) || IfeBlendMode(layer->blend) != BLEND_OFF) return false;
    const LayerAt at = ifeLayerAt(*layer, t);
    return at.angle == 0 && at.x == 512 && at.y == 384 && at.w == 512 && at.h == 384 && at.r == 255 &&
           at.g == 255 && at.b == 255 && viewportIs(width, height);
}

bool ifeLaterLayersTurnOver(const ife_interface* iface, float t, int buffer) {
    const ife_layer* first = firstDrawnLayer(iface);
    for (int32_t i = 0; first && i < iface->layercount; ++i) {
        const ife_layer& layer = iface->layers[i];
        if (&layer == first || layer.keycount <= 0 || !layer.keys) continue;
        if (!namesBuffer(layer, buffer) && IfeTextureKindOf(layer.texture) != IfeTexture::White) return false;
        const LayerAt at = ifeLayerAt(layer, t);
        if (at.angle != 0 || at.y != 384) return false;
    }
    return first != nullptr;
}

bool (*ifeLoadingPresent)() = nullptr;

void ifeLoadingTick() {
    ++ifeLoadingCounter;
    ifeDraw(&loadingInterface, static_cast<float>(ifeLoadingCounter) * 14.0845f);
    if (ifeLoadingPresent) ifeLoadingPresent();
}
