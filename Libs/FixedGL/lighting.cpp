// Lights, materials, the light model, colour material, the shade model and fog. Light positions
// and spot directions are taken into eye space by the model-view current at glLight time.
#include "entries.h"
#include "state.h"

#include <cstring>

namespace fgl {

namespace {

// Stores the fixed-function lighting and fog state that callers set, in gl.s.lighting and
// gl.s.fog. The scalar and integer forms check or widen their arguments and end in the
// float-vector form, which validates and writes. Lights, the material and fog are copied before
// the write and handed to BumpIfChanged with the new value, so a change is reported for that
// group. A light's position and spot direction depend on the model-view matrix of the moment, so
// that matrix has to be set before the call.
Light* lightFor(GLenum light) {
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) {
        SetError(GL_INVALID_ENUM);
        return nullptr;
    }
    return &gl.s.lighting.lights[light - GL_LIGHT0];
}

void copy4(float* dst, const GLfloat* src) {
    std::memcpy(dst, src, 4 * sizeof(float));
}

// Number of values a light, material or light-model parameter takes.
bool scalarLightParam(GLenum pname) {
    return pname == GL_SPOT_EXPONENT || pname == GL_SPOT_CUTOFF || pname == GL_CONSTANT_ATTENUATION ||
           pname == GL_LINEAR_ATTENUATION || pname == GL_QUADRATIC_ATTENUATION;
}

} // namespace

// A bad light number has already raised its error in lightFor, a null pointer is ignored without
// one, and an error return inside the switch leaves the light as it was. v must hold four values
// for a colour or the position, three for the spot direction and one for the rest.
void Lightfv(GLenum light, GLenum pname, const GLfloat* v) {
    if (RejectInsideBegin()) return;
    Light* l = lightFor(light);
    if (!l || !v) return;
    const Light before = *l;
    // Taken from the model-view stack itself, not from the current stack, so the matrix mode in
    // force does not matter.
    const Mat4& mv = gl.modelview.items[gl.modelview.top];
    switch (pname) {
    case GL_AMBIENT:
        copy4(l->ambient, v);
        break;
    case GL_DIFFUSE:
        copy4(l->diffuse, v);
        break;
    case GL_SPECULAR:
        copy4(l->specular, v);
        break;
    case GL_POSITION:
        // The fourth component decides whether translation counts. Under a model-view that moves
        // by (0, 0, -5), position (1, 2, 3, 1) is stored as (1, 2, -2, 1), while the directional
        // (1, 2, 3, 0) is stored unchanged.
        MatTransform(mv, v, l->position);
        break;
    case GL_SPOT_DIRECTION: {
        // A zero fourth component keeps the translation out of a direction. The result is not
        // normalised here.
        const float d[4] = {v[0], v[1], v[2], 0.0f};
        float out[4];
        MatTransform(mv, d, out);
        std::memcpy(l->spotDirection, out, 3 * sizeof(float));
        break;
    }
    case GL_SPOT_EXPONENT:
        if (v[0] < 0 || v[0] > 128) return SetError(GL_INVALID_VALUE);
        l->spotExponent = v[0];
        break;
    case GL_SPOT_CUTOFF:
        // 180 is the one value allowed above 90 and stands for a light without a cone: 45 and 180
        // pass, 120 is refused.
        if ((v[0] < 0 || v[0] > 90) && v[0] != 180) return SetError(GL_INVALID_VALUE);
        l->spotCutoff = v[0];
        break;
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
        if (v[0] < 0) return SetError(GL_INVALID_VALUE);
        // The three attenuation enums are consecutive, so the subtraction gives 0 for constant, 1
        // for linear and 2 for quadratic.
        l->attenuation[pname - GL_CONSTANT_ATTENUATION] = v[0];
        break;
    default:
        return SetError(GL_INVALID_ENUM);
    }
    BumpIfChanged(kGroupLights, before, *l);
}

void Lightf(GLenum light, GLenum pname, GLfloat value) {
    // &value points at a single float, so a vector parameter such as GL_AMBIENT must stop here or
    // Lightfv would read three floats past it.
    if (!scalarLightParam(pname)) return SetError(GL_INVALID_ENUM);
    Lightfv(light, pname, &value);
}

void Lighti(GLenum light, GLenum pname, GLint value) {
    Lightf(light, pname, static_cast<GLfloat>(value));
}

void Lightiv(GLenum light, GLenum pname, const GLint* v) {
    if (!v) return;
    GLfloat f[4] = {0, 0, 0, 0};
    // The caller's array may be no longer than the parameter needs: one int is read for a cutoff,
    // three for a spot direction, four for a position.
    const int n = scalarLightParam(pname) ? 1 : pname == GL_SPOT_DIRECTION ? 3 : 4;
    for (int i = 0; i < n; ++i)
        f[i] = static_cast<GLfloat>(v[i]);
    Lightfv(light, pname, f);
}

// There is no begin/end check because GL allows glMaterial between glBegin and glEnd. A GL_BACK
// call is validated like the others, but its values are dropped and the material stays as it was.
void Materialfv(GLenum face, GLenum pname, const GLfloat* v) {
    if (!v) return;
    if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) return SetError(GL_INVALID_ENUM);
    // Only the front material lights a face (two-sided lighting is not drawn).
    Material& m = gl.s.lighting.material;
    const Material before = m;
    const bool front = face != GL_BACK;
    switch (pname) {
    case GL_AMBIENT:
        if (front) copy4(m.ambient, v);
        break;
    case GL_DIFFUSE:
        if (front) copy4(m.diffuse, v);
        break;
    case GL_SPECULAR:
        if (front) copy4(m.specular, v);
        break;
    case GL_EMISSION:
        if (front) copy4(m.emission, v);
        break;
    case GL_AMBIENT_AND_DIFFUSE:
        if (front) copy4(m.ambient, v), copy4(m.diffuse, v);
        break;
    case GL_SHININESS:
        // Tested before the face is looked at, so a shininess out of range raises its error for
        // GL_BACK too.
        if (v[0] < 0 || v[0] > 128) return SetError(GL_INVALID_VALUE);
        if (front) m.shininess = v[0];
        break;
    default:
        return SetError(GL_INVALID_ENUM);
    }
    BumpIfChanged(kGroupMaterial, before, m);
}

void Materialf(GLenum face, GLenum pname, GLfloat value) {
    if (pname != GL_SHININESS) return SetError(GL_INVALID_ENUM);
    Materialfv(face, pname, &value);
}

void Materiali(GLenum face, GLenum pname, GLint value) {
    Materialf(face, pname, static_cast<GLfloat>(value));
}

void LightModelfv(GLenum pname, const GLfloat* v) {
    if (RejectInsideBegin() || !v) return;
    LightingState& l = gl.s.lighting;
    switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT:
        // Setting the same ambient again returns before the Bump. The test is on bytes, so 0.0 and
        // -0.0 count as different.
        if (std::memcmp(l.modelAmbient, v, sizeof l.modelAmbient) == 0) return;
        copy4(l.modelAmbient, v);
        Bump(kGroupLights);
        return;
    case GL_LIGHT_MODEL_LOCAL_VIEWER:
        l.localViewer = v[0] != 0;
        return;
    case GL_LIGHT_MODEL_TWO_SIDE:
        l.twoSide = v[0] != 0;
        return;
    case GL_LIGHT_MODEL_COLOR_CONTROL:
        if (v[0] != GL_SINGLE_COLOR && v[0] != GL_SEPARATE_SPECULAR_COLOR) SetError(GL_INVALID_ENUM);
        return;
    default:
        SetError(GL_INVALID_ENUM);
        return;
    }
}

void LightModelf(GLenum pname, GLfloat value) {
    if (pname == GL_LIGHT_MODEL_AMBIENT) return SetError(GL_INVALID_ENUM);
    LightModelfv(pname, &value);
}

void LightModeli(GLenum pname, GLint value) {
    LightModelf(pname, static_cast<GLfloat>(value));
}

void LightModeliv(GLenum pname, const GLint* v) {
    if (!v) return;
    // For the parameters other than the ambient colour v may point to a single int, so v[1] to
    // v[3] are then left unread.
    const GLfloat f[4] = {GLfloat(v[0]), pname == GL_LIGHT_MODEL_AMBIENT ? GLfloat(v[1]) : 0,
                          pname == GL_LIGHT_MODEL_AMBIENT ? GLfloat(v[2]) : 0,
                          pname == GL_LIGHT_MODEL_AMBIENT ? GLfloat(v[3]) : 0};
    LightModelfv(pname, f);
}

// Both arguments are validated before either is stored, so a failed call keeps the old face and
// mode together.
void ColorMaterial(GLenum face, GLenum mode) {
    if (RejectInsideBegin()) return;
    if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) return SetError(GL_INVALID_ENUM);
    if (mode != GL_AMBIENT && mode != GL_DIFFUSE && mode != GL_SPECULAR && mode != GL_EMISSION &&
        mode != GL_AMBIENT_AND_DIFFUSE)
        return SetError(GL_INVALID_ENUM);
    gl.s.lighting.colorMaterialFace = face;
    gl.s.lighting.colorMaterialMode = mode;
}

void ShadeModel(GLenum mode) {
    if (RejectInsideBegin()) return;
    if (mode != GL_FLAT && mode != GL_SMOOTH) return SetError(GL_INVALID_ENUM);
    gl.s.lighting.shadeModel = mode;
}

void Fogfv(GLenum pname, const GLfloat* v) {
    if (RejectInsideBegin() || !v) return;
    FogState& f = gl.s.fog;
    const FogState before = f;
    switch (pname) {
    case GL_FOG_MODE: {
        // The mode arrives as a float even from Fogi. GL enum values lie far below 2^24, so the
        // trip through float is exact.
        const GLenum mode = static_cast<GLenum>(v[0]);
        if (mode != GL_LINEAR && mode != GL_EXP && mode != GL_EXP2) return SetError(GL_INVALID_ENUM);
        f.mode = mode;
        return;
    }
    case GL_FOG_DENSITY:
        if (v[0] < 0) return SetError(GL_INVALID_VALUE);
        f.density = v[0];
        break;
    case GL_FOG_START:
        f.start = v[0];
        break;
    case GL_FOG_END:
        f.end = v[0];
        break;
    case GL_FOG_COLOR:
        copy4(f.color, v);
        break;
    case GL_FOG_INDEX:
        return;
    case 0x8450: // GL_FOG_COORDINATE_SOURCE: only the fragment depth is drawn
        return;
    default:
        return SetError(GL_INVALID_ENUM);
    }
    BumpIfChanged(kGroupFog, before, f);
}

void Fogf(GLenum pname, GLfloat value) {
    if (pname == GL_FOG_COLOR) return SetError(GL_INVALID_ENUM);
    Fogfv(pname, &value);
}

void Fogi(GLenum pname, GLint value) {
    Fogf(pname, static_cast<GLfloat>(value));
}

void Fogiv(GLenum pname, const GLint* v) {
    if (!v) return;
    if (pname == GL_FOG_COLOR) {
        // Integer colours map the full integer range onto [-1, 1].
        GLfloat c[4];
        // The double divisor avoids an integer division, which would turn nearly every value into
        // 0. 2147483647 becomes 1.0 and 1073741824 about 0.5.
        for (int i = 0; i < 4; ++i)
            c[i] = static_cast<GLfloat>(v[i] / 2147483647.0);
        Fogfv(pname, c);
        return;
    }
    Fogi(pname, v[0]);
}

} // namespace fgl
