// Enables and the per-fragment and framebuffer state ES has (blend, depth, stencil, culling,
// colour mask, viewport, scissor, clears), shadowed so that glGet and glPopAttrib can answer and
// restore them, plus the alpha test, which the layer's programs draw.
#include "FixedGL.h"
#include "entries.h"
#include "state.h"

#include <cstring>

namespace fgl {

namespace {

// Keeps a shadow copy of the enables and raster state in gl.s and passes on to ES the part that ES
// has. A typical setter turns down calls inside glBegin, checks its arguments, stores the value
// and then makes the matching ES call. State that ES lacks, such as the alpha test and point size,
// stays in the shadow and reaches the screen through the program key or uniforms, whose group
// serials are bumped on change. Enable, Disable and IsEnabled share flagFor to find the flag of a
// capability. ApplyServerStateToEs sends the whole shadow to ES again.
bool* texGenFlag(GLenum cap) {
    if (cap >= GL_TEXTURE_GEN_S && cap <= GL_TEXTURE_GEN_Q)
        return &gl.s.enables.texGen[gl.s.activeUnit][cap - GL_TEXTURE_GEN_S];
    return nullptr;
}

// The flag of an enable, or nullptr with GL_INVALID_ENUM for one GL 1.4 does not have.
bool* flagFor(GLenum cap, bool* esCap) {
    // No GL error is raised in this function. A null result leaves the caller to tell clip planes
    // and ignored capabilities from invalid ones.
    Enables& e = gl.s.enables;
    *esCap = true;
    // These capabilities exist in ES under the same values, so esCap stays true and setCap
    // forwards them.
    switch (cap) {
    case GL_BLEND:
        return &e.blend;
    case GL_DEPTH_TEST:
        return &e.depthTest;
    case GL_STENCIL_TEST:
        return &e.stencilTest;
    case GL_CULL_FACE:
        return &e.cullFace;
    case GL_SCISSOR_TEST:
        return &e.scissorTest;
    case GL_DITHER:
        return &e.dither;
    case GL_POLYGON_OFFSET_FILL:
        return &e.polygonOffsetFill;
    default:
        break;
    }
    *esCap = false;
    // These are known to the layer alone. esCap is false by now, which keeps them away from
    // es.Enable, where they would be errors.
    switch (cap) {
    case GL_ALPHA_TEST:
        return &e.alphaTest;
    case GL_LIGHTING:
        return &e.lighting;
    case GL_FOG:
        return &e.fog;
    case GL_COLOR_MATERIAL:
        return &e.colorMaterial;
    case GL_NORMALIZE:
        return &e.normalize;
    case GL_RESCALE_NORMAL:
        return &e.rescaleNormal;
    case GL_TEXTURE_2D:
        // Texturing is enabled per unit, so the flag belongs to whichever unit is active at the
        // time of the call.
        return &e.texture2D[gl.s.activeUnit];
    case GL_POINT_SMOOTH:
        return &e.pointSmooth;
    case GL_LINE_SMOOTH:
        return &e.lineSmooth;
    case GL_POLYGON_SMOOTH:
        return &e.polygonSmooth;
    case GL_LINE_STIPPLE:
        return &e.lineStipple;
    case GL_POLYGON_STIPPLE:
        return &e.polygonStipple;
    case 0x809D: // GL_MULTISAMPLE
        return &e.multisample;
    default:
        break;
    }
    // The light enums are consecutive, so the offset is the index: GL_LIGHT1 gives light[1]. The
    // upper bound keeps the index inside the kLights flags.
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) return &e.light[cap - GL_LIGHT0];
    return texGenFlag(cap);
}

// Enables the layer accepts and does not draw: stored nowhere, reported off.
bool ignoredCap(GLenum cap) {
    return cap == GL_TEXTURE_1D || cap == GL_POLYGON_OFFSET_LINE || cap == GL_POLYGON_OFFSET_POINT ||
           cap == GL_TEXTURE_CUBE_MAP || cap == 0x0BF1 /* GL_INDEX_LOGIC_OP */ ||
           cap == 0x0BF2 /* GL_COLOR_LOGIC_OP */ || cap == 0x0D80 /* GL_AUTO_NORMAL */;
}

// Common path of Enable and Disable: find the flag, skip when nothing changes, store, then forward
// to ES if it has the capability.
void setCap(GLenum cap, bool on) {
    bool esCap = false;
    bool* flag = flagFor(cap, &esCap);
    if (!flag) {
        // The six clip planes are valid names in desktop GL, so they are reported as unimplemented
        // and raise no GL_INVALID_ENUM.
        if (cap >= GL_CLIP_PLANE0 && cap < GL_CLIP_PLANE0 + 6) {
            FixedGLUnimplemented("GL_CLIP_PLANE");
            return;
        }
        if (!ignoredCap(cap)) SetError(GL_INVALID_ENUM);
        return;
    }
    // Saves the ES call when the value is already set. This relies on the shadow agreeing with ES:
    // if ES were changed behind it, enabling again would do nothing. It also means that enabling
    // colour material twice takes the current colour in once.
    if (*flag == on) return;
    *flag = on;
    if (esCap) {
        on ? es.Enable(cap) : es.Disable(cap);
        return;
    }
    // Enabling colour material takes the current colour into the material at once.
    if (cap == GL_COLOR_MATERIAL && on) Color4fv(gl.s.current.color);
}

} // namespace

// Sets the capability in ES without looking at or updating the shadow flag, so it works even where
// setCap would see no change. It suits only capabilities ES knows.
void ApplyCapability(GLenum cap, bool on) {
    on ? es.Enable(cap) : es.Disable(cap);
}

void Enable(GLenum cap) {
    if (RejectInsideBegin()) return;
    setCap(cap, true);
}

void Disable(GLenum cap) {
    if (RejectInsideBegin()) return;
    setCap(cap, false);
}

GLboolean IsEnabled(GLenum cap) {
    if (RejectInsideBegin()) return GL_FALSE;
    bool esCap = false;
    // Answers from the shadow, so no query goes to ES.
    if (const bool* flag = flagFor(cap, &esCap)) return *flag ? GL_TRUE : GL_FALSE;
    // Client arrays answer here too, as in desktop GL.
    switch (cap) {
    case GL_VERTEX_ARRAY:
        return gl.c.arrays[kArrayVertex].enabled;
    case GL_NORMAL_ARRAY:
        return gl.c.arrays[kArrayNormal].enabled;
    case GL_COLOR_ARRAY:
        return gl.c.arrays[kArrayColor].enabled;
    case GL_TEXTURE_COORD_ARRAY:
        return gl.c.arrays[kArrayTexCoord].enabled;
    default:
        break;
    }
    // Ignored capabilities and clip planes answer GL_FALSE quietly, in line with setCap, which
    // stores nothing for them. Other unknown values also record an error.
    if (!ignoredCap(cap) && !(cap >= GL_CLIP_PLANE0 && cap < GL_CLIP_PLANE0 + 6)) SetError(GL_INVALID_ENUM);
    return GL_FALSE;
}

// Sends the stored state without comparing it first, for use when ES may no longer match the
// shadow. The setters that skip equal values could not repair such a mismatch. The shadow itself
// is left as it is.
void ApplyServerStateToEs() {
    const ServerState& s = gl.s;
    const Enables& e = s.enables;
    ApplyCapability(GL_BLEND, e.blend);
    ApplyCapability(GL_DEPTH_TEST, e.depthTest);
    ApplyCapability(GL_STENCIL_TEST, e.stencilTest);
    ApplyCapability(GL_CULL_FACE, e.cullFace);
    ApplyCapability(GL_SCISSOR_TEST, e.scissorTest);
    ApplyCapability(GL_DITHER, e.dither);
    ApplyCapability(GL_POLYGON_OFFSET_FILL, e.polygonOffsetFill);
    es.BlendFunc(s.color.blendSrc, s.color.blendDst);
    es.ColorMask(s.color.colorMask[0], s.color.colorMask[1], s.color.colorMask[2], s.color.colorMask[3]);
    es.ClearColor(s.color.clearColor[0], s.color.clearColor[1], s.color.clearColor[2], s.color.clearColor[3]);
    es.DepthFunc(s.depth.func);
    es.DepthMask(s.depth.mask);
    // The shadow keeps depth values as double, and ES takes float, so they are narrowed only on
    // the way out.
    es.ClearDepthf(static_cast<float>(s.depth.clear));
    es.StencilFunc(s.stencil.func, s.stencil.ref, s.stencil.valueMask);
    es.StencilOp(s.stencil.fail, s.stencil.zfail, s.stencil.zpass);
    es.StencilMask(s.stencil.writeMask);
    es.ClearStencil(s.stencil.clear);
    es.CullFace(s.polygon.cullFace);
    es.FrontFace(s.polygon.frontFace);
    es.PolygonOffset(s.polygon.offsetFactor, s.polygon.offsetUnits);
    es.Viewport(s.view.viewport[0], s.view.viewport[1], s.view.viewport[2], s.view.viewport[3]);
    es.DepthRangef(static_cast<float>(s.view.depthRange[0]), static_cast<float>(s.view.depthRange[1]));
    es.Scissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    es.LineWidth(s.lineWidth);
    // glBindTexture acts on the active unit, so each unit has to be selected before its binding is
    // sent.
    for (int unit = kUnits - 1; unit >= 0; --unit) {
        es.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        es.BindTexture(GL_TEXTURE_2D, s.units[unit].binding);
    }
    // The loop ends with unit 0 active in ES. Without this call, later texture calls would reach
    // unit 0 even when the application had selected another.
    es.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(s.activeUnit));
    // Programs remember the serials they last sent. Moving every serial on makes them differ, so
    // the uniforms are sent again: a program that saw 5 now finds 6.
    for (uint32_t& serial : gl.serial)
        ++serial;
}

// ---- per-fragment state ----

static bool validFunc(GLenum func) {
    return func >= GL_NEVER && func <= GL_ALWAYS;
}

static bool validBlendFactor(GLenum f, bool source) {
    switch (f) {
    case GL_ZERO:
    case GL_ONE:
    case GL_SRC_ALPHA:
    case GL_ONE_MINUS_SRC_ALPHA:
    case GL_DST_ALPHA:
    case GL_ONE_MINUS_DST_ALPHA:
    case GL_CONSTANT_COLOR:
    case GL_ONE_MINUS_CONSTANT_COLOR:
    case GL_CONSTANT_ALPHA:
    case GL_ONE_MINUS_CONSTANT_ALPHA:
    case GL_SRC_COLOR:
    case GL_ONE_MINUS_SRC_COLOR:
    case GL_DST_COLOR:
    case GL_ONE_MINUS_DST_COLOR:
        return true;
    // Accepted as a source factor and refused as a destination factor.
    case GL_SRC_ALPHA_SATURATE:
        return source;
    default:
        return false;
    }
}

// Makes no ES call, because ES has no alpha test. The function is part of the program key, while
// the reference is a uniform and so needs its group bumped.
void AlphaFunc(GLenum func, GLclampf ref) {
    if (RejectInsideBegin()) return;
    if (!validFunc(func)) return SetError(GL_INVALID_ENUM);
    gl.s.color.alphaFunc = func;
    const float before = gl.s.color.alphaRef;
    // Clamped to 0..1 before it is stored: 1.5 becomes 1 and -0.2 becomes 0.
    gl.s.color.alphaRef = ref < 0 ? 0 : ref > 1 ? 1 : ref;
    // Compares the clamped values, so going from 1 to 1.5 counts as no change.
    BumpIfChanged(kGroupAlpha, before, gl.s.color.alphaRef);
}

void BlendFunc(GLenum src, GLenum dst) {
    if (RejectInsideBegin()) return;
    // Both factors are checked before either is stored, so a bad one leaves the previous pair in
    // force in the shadow and in ES.
    if (!validBlendFactor(src, true) || !validBlendFactor(dst, false)) return SetError(GL_INVALID_ENUM);
    gl.s.color.blendSrc = src;
    gl.s.color.blendDst = dst;
    es.BlendFunc(src, dst);
}

void DepthFunc(GLenum func) {
    if (RejectInsideBegin()) return;
    if (!validFunc(func)) return SetError(GL_INVALID_ENUM);
    gl.s.depth.func = func;
    es.DepthFunc(func);
}

void DepthMask(GLboolean flag) {
    if (RejectInsideBegin()) return;
    // Any nonzero value counts as true in the shadow.
    gl.s.depth.mask = flag != 0;
    es.DepthMask(flag);
}

void DepthRange(double zNear, double zFar) {
    if (RejectInsideBegin()) return;
    // Each end is clamped on its own and the order is not checked, so a reversed range such as 1
    // to 0 passes through unchanged.
    auto clamp01 = [](double v) { return v < 0 ? 0.0 : v > 1 ? 1.0 : v; };
    gl.s.view.depthRange[0] = clamp01(zNear);
    gl.s.view.depthRange[1] = clamp01(zFar);
    es.DepthRangef(static_cast<float>(gl.s.view.depthRange[0]), static_cast<float>(gl.s.view.depthRange[1]));
}

void StencilFunc(GLenum func, GLint ref, GLuint mask) {
    if (RejectInsideBegin()) return;
    if (!validFunc(func)) return SetError(GL_INVALID_ENUM);
    gl.s.stencil.func = func;
    // Stored as given, without clamping to the depth of the stencil buffer.
    gl.s.stencil.ref = ref;
    gl.s.stencil.valueMask = mask;
    es.StencilFunc(func, ref, mask);
}

static bool validStencilOp(GLenum op) {
    return op == GL_KEEP || op == GL_ZERO || op == GL_REPLACE || op == GL_INCR || op == GL_DECR ||
           op == GL_INVERT || op == GL_INCR_WRAP || op == GL_DECR_WRAP;
}

void StencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
    if (RejectInsideBegin()) return;
    // All three operations must be valid before the first is stored, so an error never leaves a
    // half-changed set.
    if (!validStencilOp(fail) || !validStencilOp(zfail) || !validStencilOp(zpass))
        return SetError(GL_INVALID_ENUM);
    gl.s.stencil.fail = fail;
    gl.s.stencil.zfail = zfail;
    gl.s.stencil.zpass = zpass;
    es.StencilOp(fail, zfail, zpass);
}

void StencilMask(GLuint mask) {
    if (RejectInsideBegin()) return;
    gl.s.stencil.writeMask = mask;
    es.StencilMask(mask);
}

void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    if (RejectInsideBegin()) return;
    bool* m = gl.s.color.colorMask;
    // The bool array turns any nonzero argument into true.
    m[0] = r, m[1] = g, m[2] = b, m[3] = a;
    es.ColorMask(r, g, b, a);
}

void CullFace(GLenum mode) {
    if (RejectInsideBegin()) return;
    if (mode != GL_FRONT && mode != GL_BACK && mode != GL_FRONT_AND_BACK) return SetError(GL_INVALID_ENUM);
    gl.s.polygon.cullFace = mode;
    es.CullFace(mode);
}

void FrontFace(GLenum mode) {
    if (RejectInsideBegin()) return;
    if (mode != GL_CW && mode != GL_CCW) return SetError(GL_INVALID_ENUM);
    gl.s.polygon.frontFace = mode;
    es.FrontFace(mode);
}

void PolygonMode(GLenum face, GLenum mode) {
    if (RejectInsideBegin()) return;
    if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) return SetError(GL_INVALID_ENUM);
    if (mode != GL_POINT && mode != GL_LINE && mode != GL_FILL) return SetError(GL_INVALID_ENUM);
    // Index 0 is the front face and 1 the back. GL_FRONT_AND_BACK passes both tests and sets both,
    // while GL_BACK sets index 1 alone.
    if (face != GL_BACK) gl.s.polygon.mode[0] = mode;
    if (face != GL_FRONT) gl.s.polygon.mode[1] = mode;
    // Polygons are always filled on ES.
    if (mode != GL_FILL) FixedGLUnimplemented("glPolygonMode(GL_POINT/GL_LINE)");
}

void PolygonOffset(GLfloat factor, GLfloat units) {
    if (RejectInsideBegin()) return;
    gl.s.polygon.offsetFactor = factor;
    gl.s.polygon.offsetUnits = units;
    es.PolygonOffset(factor, units);
}

void LineWidth(GLfloat width) {
    if (RejectInsideBegin()) return;
    if (width <= 0) return SetError(GL_INVALID_VALUE);
    // The shadow keeps the width asked for, and restoring state sends that same value again.
    gl.s.lineWidth = width;
    es.LineWidth(width); // ES clamps it to the widths it draws
}

// Stored for the layer's programs, which take the size as a uniform, so there is no ES call. A
// size of zero or less is an error and keeps the old value.
void PointSize(GLfloat size) {
    if (RejectInsideBegin()) return;
    if (size <= 0) return SetError(GL_INVALID_VALUE);
    const float before = gl.s.pointSize;
    gl.s.pointSize = size;
    BumpIfChanged(kGroupPoint, before, gl.s.pointSize);
}

void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (RejectInsideBegin()) return;
    if (width < 0 || height < 0) return SetError(GL_INVALID_VALUE);
    GLint* v = gl.s.view.viewport;
    // An unchanged viewport skips the ES call and also the bump below, which would otherwise make
    // the point uniforms be sent again. Negative x and y are allowed; only the size is checked.
    if (v[0] == x && v[1] == y && v[2] == width && v[3] == height) return;
    v[0] = x, v[1] = y, v[2] = width, v[3] = height;
    es.Viewport(x, y, width, height);
    Bump(kGroupPoint); // the point programs place points by the viewport
}

// Unlike Viewport, this forwards equal values too, and it bumps no uniform group.
void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (RejectInsideBegin()) return;
    if (width < 0 || height < 0) return SetError(GL_INVALID_VALUE);
    GLint* b = gl.s.scissor;
    b[0] = x, b[1] = y, b[2] = width, b[3] = height;
    es.Scissor(x, y, width, height);
}

// ---- clears ----

void ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    if (RejectInsideBegin()) return;
    auto c = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    float* cc = gl.s.color.clearColor;
    // The clamped colour is what gets stored, so shadow and ES hold the same values.
    cc[0] = c(r), cc[1] = c(g), cc[2] = c(b), cc[3] = c(a);
    es.ClearColor(cc[0], cc[1], cc[2], cc[3]);
}

void ClearDepth(double depth) {
    if (RejectInsideBegin()) return;
    // Clamped and stored as double; only the copy for ES loses precision.
    gl.s.depth.clear = depth < 0 ? 0.0 : depth > 1 ? 1.0 : depth;
    es.ClearDepthf(static_cast<float>(gl.s.depth.clear));
}

void ClearStencil(GLint s) {
    if (RejectInsideBegin()) return;
    gl.s.stencil.clear = s;
    es.ClearStencil(s);
}

void Clear(GLbitfield mask) {
    if (RejectInsideBegin()) return;
    // The accumulation bit counts as known because desktop GL accepts it, although it is dropped
    // before the ES call.
    const GLbitfield known =
        GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;
    // One unknown bit refuses the whole call, so none of the requested buffers is cleared.
    if (mask & ~known) return SetError(GL_INVALID_VALUE);
    mask &= ~static_cast<GLbitfield>(GL_ACCUM_BUFFER_BIT);
    // Colour plus accumulation reaches ES as colour alone. Accumulation alone leaves 0 and makes
    // no ES call.
    if (mask) es.Clear(mask);
}

// ---- hints and synchronisation ----

void Hint(GLenum target, GLenum mode) {
    if (RejectInsideBegin()) return;
    // The mode is checked before the target, so a bad mode is an error even for a hint that would
    // be ignored. An unknown target raises none.
    if (mode != GL_FASTEST && mode != GL_NICEST && mode != GL_DONT_CARE) return SetError(GL_INVALID_ENUM);
    // Desktop hints have no effect on ES; the ES ones go through.
    if (target == GL_GENERATE_MIPMAP_HINT || target == GL_FRAGMENT_SHADER_DERIVATIVE_HINT)
        es.Hint(target, mode);
}

// Blocks until ES has completed the commands given to it.
void Finish() {
    if (RejectInsideBegin()) return;
    es.Finish();
}

// Only makes ES start on the commands it has been given, without waiting for them as Finish does.
void Flush() {
    if (RejectInsideBegin()) return;
    es.Flush();
}

} // namespace fgl
