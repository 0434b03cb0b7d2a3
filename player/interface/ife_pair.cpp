// Two blended buffer layers drawn in one pass through two texture units. A full-screen blended
// pass is the costliest thing a software rasteriser does for an interface (every pixel read,
// filtered and written back), and the blurs and glows draw their layers in such pairs: merged, the
// second layer's texture is fetched in the same pass and the frame is read and written once.
//
// The pair's sum is formed in the texture combiners and blended onto the frame once:
// - added layers (colours c1, c2): c1 T1 + c2 T2 (ATI's modulate-add in the second unit), added
//   with factors one, one. Each pass of the pair clamps at 1 and adds no negative values, so one
//   clamp of the sum gives the same colour and alpha.
// - alpha-blended layers (opacities a1, a2): a2 c2 T2 + (1 - a2) a1 c1 T1, blended with factors
//   one and 1 - (1 - a1)(1 - a2) as the constant alpha: the two passes multiplied out. The alpha
//   channel gets a2 a2 + (1 - a2) a1 a1 + (1 - a1)(1 - a2) d, as the two passes leave it.
// The frame is rounded to 8 bits once instead of twice, which moves a pixel by one step at most.
// Only buffer copies take part (RGB textures: their alpha is 1). The merged pass covers where both
// quads lie; where only one of two upright quads lies (the strips a shifted blur layer leaves),
// that layer is drawn on its own, so every pixel gets exactly the layers it got before. Turned
// quads are merged only where both cover the whole interface space.
#include "interface/ife_pair.h"
#include "interface/blend.h"
#include "interface/ife_layer_at.h"

#include "startup/gl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

bool hasExtension(const char* extensions, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += length)
        if ((p == extensions || p[-1] == ' ') && (p[length] == ' ' || p[length] == 0)) return true;
    return false;
}

// The second texture unit with the combiners this needs (the desktop path on Mesa has them; the
// fixed-function layer on OpenGL ES 3 draws one unit only and says so by leaving the names out).
// Asked on every draw: a process can hold contexts of both kinds, one after the other.
bool combinersAvailable() {
    if (!glActiveTexture || !glMultiTexCoord2f || !glBlendColor || !glGetString) return false;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions || !hasExtension(extensions, "GL_ARB_multitexture") ||
        !hasExtension(extensions, "GL_ARB_texture_env_combine") ||
        !hasExtension(extensions, "GL_ATI_texture_env_combine3"))
        return false;
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    return mode == GL_MODULATE; // what a single layer's draw relies on
}

float unit(float channel) {
    return std::clamp(channel / 255.0f, 0.0f, 1.0f);
}

bool mergeable(const ife_layer& layer) {
    return layer.handle != 0 && IfeTextureKindOf(layer.texture) == IfeTexture::Buffer;
}

// A rectangle of the interface space.
struct Rect {
    double x0, y0, x1, y1;
    bool empty() const { return !(x0 < x1 && y0 < y1); }
};

constexpr Rect kSpace{0, 0, 1024, 768};

Rect intersection(const Rect& a, const Rect& b) {
    return Rect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Where an upright layer's quad lies.
Rect rectOf(const LayerAt& at) {
    const double w = std::fabs(static_cast<double>(at.w)), h = std::fabs(static_cast<double>(at.h));
    return Rect{at.x - w, at.y - h, at.x + w, at.y + h};
}

// How a layer's single draw puts its texture on the space: the texture coordinates of a point are
// those the rasteriser interpolates there across the layer's own quad (s from its -w edge to its
// +w edge, t as the layer's orientation).
struct Mapping {
    LayerAt at;
    bool bottomUp;
    double c, s; // cosine and sine of the angle

    void coords(double x, double y, float* sOut, float* tOut) const {
        const double dx = x - at.x, dy = y - at.y;
        const double u = dx * c + dy * s, v = -dx * s + dy * c;
        const double across = (u + at.w) / (2.0 * at.w), up = (v + at.h) / (2.0 * at.h);
        *sOut = static_cast<float>(across);
        *tOut = static_cast<float>(bottomUp ? up : 1.0 - up);
    }
};

Mapping mappingOf(const LayerAt& at, bool bottomUp) {
    const double turn = static_cast<double>(at.angle) * std::numbers::pi / 180.0;
    return Mapping{at, bottomUp, std::cos(turn), std::sin(turn)};
}

// The rectangle as one quad, with the coordinates of one layer (unit 0), or of two (units 0, 1).
void drawRect(const Rect& r, const Mapping& first, const Mapping* second) {
    const double xs[4] = {r.x0, r.x1, r.x1, r.x0}, ys[4] = {r.y0, r.y0, r.y1, r.y1};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        float s = 0, t = 0;
        if (second) {
            second->coords(xs[i], ys[i], &s, &t);
            glMultiTexCoord2f(GL_TEXTURE1, s, t);
        }
        first.coords(xs[i], ys[i], &s, &t);
        glTexCoord2f(s, t);
        glVertex2f(static_cast<float>(xs[i]), static_cast<float>(ys[i]));
    }
    glEnd();
}

// The part of `whole` outside `hole` (which lies inside it), as up to four rectangles: below,
// above, and left and right in between. They share their edges with `hole`, so that the rasteriser
// gives each pixel of `whole` to exactly one of the five.
int rectsAround(const Rect& whole, const Rect& hole, Rect out[4]) {
    int n = 0;
    const Rect parts[4] = {{whole.x0, whole.y0, whole.x1, hole.y0},
                           {whole.x0, hole.y1, whole.x1, whole.y1},
                           {whole.x0, hole.y0, hole.x0, hole.y1},
                           {hole.x1, hole.y0, whole.x1, hole.y1}};
    for (const Rect& p : parts)
        if (!p.empty()) out[n++] = p;
    return n;
}

// The layer alone over the part of its quad that the merged pass left out.
void drawRest(const ife_layer& layer, const LayerAt& at, const Mapping& mapping, const Rect& merged) {
    Rect rest[4];
    const int n = rectsAround(intersection(rectOf(at), kSpace), merged, rest);
    if (n == 0) return;
    ApplyBlendMode(IfeBlendMode(layer.blend));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(layer.handle));
    glColor4f(at.r / 255, at.g / 255, at.b / 255, at.a / 255);
    for (int i = 0; i < n; ++i)
        drawRect(rest[i], mapping, nullptr);
}

void setCombiner(GLenum rgb, GLenum alpha) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(rgb));
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(alpha));
}

void setSource(int argument, GLenum what) {
    glTexEnvi(GL_TEXTURE_ENV, static_cast<GLenum>(GL_SOURCE0_RGB + argument), static_cast<GLint>(what));
    glTexEnvi(GL_TEXTURE_ENV, static_cast<GLenum>(GL_OPERAND0_RGB + argument), GL_SRC_COLOR);
}

void setAlphaSource(int argument, GLenum what) {
    glTexEnvi(GL_TEXTURE_ENV, static_cast<GLenum>(GL_SOURCE0_ALPHA + argument), static_cast<GLint>(what));
    glTexEnvi(GL_TEXTURE_ENV, static_cast<GLenum>(GL_OPERAND0_ALPHA + argument), GL_SRC_ALPHA);
}

} // namespace

bool ifeDrawLayerPair(const ife_layer& first, const ife_layer& second, float t, bool turnBuffers) {
    if (!mergeable(first) || !mergeable(second)) return false;
    const BlendMode blend = IfeBlendMode(first.blend);
    if (blend != IfeBlendMode(second.blend) || (blend != BLEND_ADD && blend != BLEND_ALPHA)) return false;
    const LayerAt a = ifeLayerAt(first, t), b = ifeLayerAt(second, t);
    if (a.w == 0 || a.h == 0 || b.w == 0 || b.h == 0) return false;
    const bool upright = a.angle == 0 && b.angle == 0;
    Rect merged = kSpace;
    if (upright)
        merged = intersection(intersection(rectOf(a), rectOf(b)), kSpace);
    else if (!ifeQuadCoversSpace(a) || !ifeQuadCoversSpace(b))
        return false;
    if (merged.empty() || !combinersAvailable()) return false;

    const Mapping ma = mappingOf(a, ifeLayerDrawsBottomUp(first, turnBuffers));
    const Mapping mb = mappingOf(b, ifeLayerDrawsBottomUp(second, turnBuffers));
    const float r1 = unit(a.r), g1 = unit(a.g), b1 = unit(a.b), a1 = unit(a.a);
    const float r2 = unit(b.r), g2 = unit(b.g), b2 = unit(b.b), a2 = unit(b.a);

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 0, 768, -1, 1);
    glEnable(GL_BLEND);

    // Unit 0: the first layer's texture times the primary colour.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(first.handle));
    // Unit 1: the second layer's texture times the constant colour, plus unit 0's result.
    glActiveTexture(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(second.handle));
    setCombiner(GL_MODULATE_ADD_ATI, blend == BLEND_ADD ? GL_MODULATE_ADD_ATI : GL_REPLACE);
    setSource(0, GL_TEXTURE);
    setSource(1, GL_PREVIOUS);
    setSource(2, GL_CONSTANT);
    setAlphaSource(0, blend == BLEND_ADD ? GL_TEXTURE : GL_PREVIOUS);
    setAlphaSource(1, GL_PREVIOUS);
    setAlphaSource(2, GL_CONSTANT);
    glActiveTexture(GL_TEXTURE0);
    setCombiner(GL_MODULATE, blend == BLEND_ADD ? GL_MODULATE : GL_REPLACE);
    setSource(0, GL_TEXTURE);
    setSource(1, GL_PRIMARY_COLOR);
    setAlphaSource(0, blend == BLEND_ADD ? GL_TEXTURE : GL_PRIMARY_COLOR);
    setAlphaSource(1, GL_PRIMARY_COLOR);

    if (blend == BLEND_ADD) {
        const GLfloat constant[4] = {r2, g2, b2, a2};
        glActiveTexture(GL_TEXTURE1);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
        glActiveTexture(GL_TEXTURE0);
        glBlendFunc(GL_ONE, GL_ONE);
        glColor4f(r1, g1, b1, a1);
    } else {
        const float keep = 1.0f - a2, left = (1.0f - a1) * (1.0f - a2);
        const GLfloat constant[4] = {a2 * r2, a2 * g2, a2 * b2, 0.0f};
        glActiveTexture(GL_TEXTURE1);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
        glActiveTexture(GL_TEXTURE0);
        glBlendColor(0, 0, 0, 1.0f - left);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_CONSTANT_ALPHA);
        glColor4f(keep * a1 * r1, keep * a1 * g1, keep * a1 * b1, a2 * a2 + keep * a1 * a1);
    }

    drawRect(merged, ma, &mb);

    // Back to one unit that modulates; the state left is what the second layer's own draw leaves.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBlendColor(0, 0, 0, 0);
    if (upright) {
        drawRest(first, a, ma, merged);
        drawRest(second, b, mb, merged);
    }
    ApplyBlendMode(blend);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(second.handle));
    glColor4f(b.r / 255, b.g / 255, b.b / 255, b.a / 255);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(b.x, b.y, 0);
    glRotatef(b.angle, 0, 0, 1);
    return true;
}
