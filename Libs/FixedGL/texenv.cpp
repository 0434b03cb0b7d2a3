// Texture environments and texture-coordinate generation, per texture unit.
#include "entries.h"
#include "state.h"

#include <cstring>

namespace fgl {

namespace {

// Keeps the texture environment and texgen settings of the active unit in gl.s and reads the
// environment back. The scalar and integer setters convert their arguments and funnel into
// TexEnvi, TexEnvfv and TexGenfv, where values are checked and stored. Bad enums raise an error
// before the record changes. The environment colour and texgen setters bump a uniform serial only
// when the stored value differs, so repeated calls cause no new upload.
TexGen* genFor(GLenum coord) {
    if (coord < GL_S || coord > GL_Q) {
        SetError(GL_INVALID_ENUM);
        return nullptr;
    }
    // GL_S to GL_Q are consecutive, so the difference is an index from 0 to 3; GL_T gives 1.
    return &gl.s.units[gl.s.activeUnit].gen[coord - GL_S];
}

bool validEnvMode(GLint mode) {
    return mode == GL_MODULATE || mode == GL_REPLACE || mode == GL_DECAL || mode == GL_BLEND ||
           mode == GL_ADD;
}

} // namespace

// No uniform serial is bumped here: the mode decides which statements writeEnv puts in the shader,
// not the value of a uniform.
void TexEnvi(GLenum target, GLenum pname, GLint value) {
    if (RejectInsideBegin()) return;
    if (target != GL_TEXTURE_ENV) return SetError(GL_INVALID_ENUM);
    if (pname != GL_TEXTURE_ENV_MODE) return SetError(GL_INVALID_ENUM);
    if (!validEnvMode(value)) return SetError(GL_INVALID_ENUM);
    gl.s.units[gl.s.activeUnit].envMode = static_cast<GLenum>(value);
}

void TexEnvf(GLenum target, GLenum pname, GLfloat value) {
    // Enum values are small whole numbers that a float holds exactly, so the cast gives back the
    // same enum.
    TexEnvi(target, pname, static_cast<GLint>(value));
}

void TexEnvfv(GLenum target, GLenum pname, const GLfloat* v) {
    if (!v) return;
    if (target == GL_TEXTURE_ENV && pname == GL_TEXTURE_ENV_COLOR) {
        if (RejectInsideBegin()) return;
        float* c = gl.s.units[gl.s.activeUnit].envColor;
        float before[4];
        // The old colour is copied because c points into the record and is overwritten in place.
        // Comparing after the clamp means that 1.5 followed by 2 counts as no change, as both
        // store 1.
        std::memcpy(before, c, sizeof before);
        for (int i = 0; i < 4; ++i)
            c[i] = v[i] < 0 ? 0 : v[i] > 1 ? 1 : v[i];
        if (std::memcmp(before, c, sizeof before) != 0) Bump(kGroupEnvColor);
        return;
    }
    // Other parameters take a single value, so only v[0] is read; TexEnvi raises the errors.
    TexEnvf(target, pname, v[0]);
}

void TexEnviv(GLenum target, GLenum pname, const GLint* v) {
    if (!v) return;
    // The target is not checked here: a wrong one falls through TexEnvfv to TexEnvi, which refuses
    // it.
    if (pname == GL_TEXTURE_ENV_COLOR) {
        GLfloat c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = static_cast<GLfloat>(v[i] / 2147483647.0);
        TexEnvfv(target, pname, c);
        return;
    }
    TexEnvi(target, pname, v[0]);
}

void GetTexEnviv(GLenum target, GLenum pname, GLint* params) {
    if (!params) return;
    if (target != GL_TEXTURE_ENV) return SetError(GL_INVALID_ENUM);
    const TextureUnit& u = gl.s.units[gl.s.activeUnit];
    if (pname == GL_TEXTURE_ENV_MODE) {
        *params = static_cast<GLint>(u.envMode);
    } else if (pname == GL_TEXTURE_ENV_COLOR) {
        // The double constant matters: as a float it would round up to 2^31, and a component of 1
        // would overflow the integer. 0.5 gives 1073741823.
        for (int i = 0; i < 4; ++i)
            params[i] = static_cast<GLint>(u.envColor[i] * 2147483647.0);
    } else {
        SetError(GL_INVALID_ENUM);
    }
}

void GetTexEnvfv(GLenum target, GLenum pname, GLfloat* params) {
    if (!params) return;
    if (target != GL_TEXTURE_ENV) return SetError(GL_INVALID_ENUM);
    const TextureUnit& u = gl.s.units[gl.s.activeUnit];
    if (pname == GL_TEXTURE_ENV_MODE)
        *params = static_cast<GLfloat>(u.envMode);
    else if (pname == GL_TEXTURE_ENV_COLOR)
        std::memcpy(params, u.envColor, sizeof u.envColor);
    else
        SetError(GL_INVALID_ENUM);
}

void TexGenfv(GLenum coord, GLenum pname, const GLfloat* v) {
    if (RejectInsideBegin() || !v) return;
    TexGen* g = genFor(coord);
    if (!g) return;
    // This copy is what the final comparison uses to see whether anything changed; the error
    // returns below leave before it.
    const TexGen before = *g;
    switch (pname) {
    case GL_TEXTURE_GEN_MODE: {
        const GLenum mode = static_cast<GLenum>(v[0]);
        // A sphere map yields just two coordinates, so R and Q refuse it.
        const bool sphereOk = coord == GL_S || coord == GL_T;
        if (mode != GL_OBJECT_LINEAR && mode != GL_EYE_LINEAR && !(mode == GL_SPHERE_MAP && sphereOk))
            return SetError(GL_INVALID_ENUM);
        g->mode = mode;
        break;
    }
    case GL_OBJECT_PLANE:
        // Object planes meet the untransformed vertex position in the shader, so no matrix is
        // applied.
        std::memcpy(g->objectPlane, v, 4 * sizeof(float));
        break;
    case GL_EYE_PLANE: {
        // The plane is kept in eye space: p * inverse(model-view).
        Mat4 inv;
        // A singular model-view has no inverse; the identity then stores the plane as given.
        if (!MatInverse(gl.modelview.items[gl.modelview.top], inv)) MatIdentity(inv);
        // Each sum runs down column j of the inverse. With a model-view that moves z by -5,
        // inv.m[14] is 5 and the plane (0, 0, 1, 0) becomes (0, 0, 1, 5), which is still zero for
        // object z = 0.
        for (int j = 0; j < 4; ++j)
            g->eyePlane[j] = v[0] * inv.m[j * 4] + v[1] * inv.m[j * 4 + 1] + v[2] * inv.m[j * 4 + 2] +
                             v[3] * inv.m[j * 4 + 3];
        break;
    }
    default:
        return SetError(GL_INVALID_ENUM);
    }
    BumpIfChanged(kGroupTexGen, before, *g);
}

void TexGeni(GLenum coord, GLenum pname, GLint value) {
    // Planes need four values, so the scalar forms accept only the mode. That also keeps TexGenfv
    // from reading past the single float passed to it.
    if (pname != GL_TEXTURE_GEN_MODE) return SetError(GL_INVALID_ENUM);
    const GLfloat v = static_cast<GLfloat>(value);
    TexGenfv(coord, pname, &v);
}

void TexGenf(GLenum coord, GLenum pname, GLfloat value) {
    TexGeni(coord, pname, static_cast<GLint>(value));
}

void TexGeniv(GLenum coord, GLenum pname, const GLint* v) {
    if (!v) return;
    // For the mode the caller's array may hold a single element, so the other three are not read.
    // Plane integers convert directly, 3 to 3.0, without the scaling that integer colours get.
    const GLfloat f[4] = {GLfloat(v[0]), pname == GL_TEXTURE_GEN_MODE ? 0 : GLfloat(v[1]),
                          pname == GL_TEXTURE_GEN_MODE ? 0 : GLfloat(v[2]),
                          pname == GL_TEXTURE_GEN_MODE ? 0 : GLfloat(v[3])};
    TexGenfv(coord, pname, f);
}

} // namespace fgl
