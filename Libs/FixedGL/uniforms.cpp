// The key of the current state, and the uniform values each program is sent when they change.
#include "program.h"
#include "program_key.h"

#include <cmath>
#include <cstring>

namespace fgl {

namespace {

// GL_AMBIENT_AND_DIFFUSE, the GL default, takes the default branch. trackColorMaterial in
// vertex.cpp splits the modes the same way, and the two must agree.
ColorMaterialMode colorMaterialMode(GLenum mode) {
    switch (mode) {
    case GL_AMBIENT:
        return kCmAmbient;
    case GL_DIFFUSE:
        return kCmDiffuse;
    case GL_SPECULAR:
        return kCmSpecular;
    case GL_EMISSION:
        return kCmEmission;
    default:
        return kCmAmbientAndDiffuse;
    }
}

// GL_EXP, the initial fog mode in GL, takes the default branch.
FogMode fogMode(GLenum mode) {
    switch (mode) {
    case GL_LINEAR:
        return kFogLinear;
    case GL_EXP2:
        return kFogExp2;
    default:
        return kFogExp;
    }
}

EnvMode envMode(GLenum mode) {
    switch (mode) {
    case GL_REPLACE:
        return kEnvReplace;
    case GL_DECAL:
        return kEnvDecal;
    case GL_BLEND:
        return kEnvBlend;
    case GL_ADD:
        return kEnvAdd;
    default:
        return kEnvModulate;
    }
}

// GL_RGBA and anything unlisted count as having all four components.
BaseFormat baseFormat(GLenum base) {
    switch (base) {
    case GL_RGB:
        return kBaseRgb;
    case GL_LUMINANCE:
        return kBaseLuminance;
    case GL_ALPHA:
        return kBaseAlpha;
    case GL_LUMINANCE_ALPHA:
        return kBaseLuminanceAlpha;
    default:
        return kBaseRgba;
    }
}

GenMode genMode(GLenum mode) {
    switch (mode) {
    case GL_SPHERE_MAP:
        return kGenSphere;
    case GL_OBJECT_LINEAR:
        return kGenObject;
    default:
        return kGenEye;
    }
}

AlphaFunc alphaFunc(GLenum func) {
    switch (func) {
    case GL_NEVER:
        return kAlphaNever;
    case GL_LESS:
        return kAlphaLess;
    case GL_EQUAL:
        return kAlphaEqual;
    case GL_LEQUAL:
        return kAlphaLequal;
    case GL_GREATER:
        return kAlphaGreater;
    case GL_NOTEQUAL:
        return kAlphaNotequal;
    case GL_GEQUAL:
        return kAlphaGequal;
    // GL_ALWAYS passes every fragment, so it needs no test and maps to kAlphaOff.
    default:
        return kAlphaOff;
    }
}

// Values derived from the state, recomputed once per change rather than once per program.
struct Derived {
    // The group serials these values were computed from. They belong to the shared copy and are
    // separate from the `seen` serials each program keeps.
    uint32_t transformSerial, lightsSerial;
    float mvp[16];
    float normalMatrix[9];
    float lightAmbient[kLights * 4], lightDiffuse[kLights * 4], lightSpecular[kLights * 4];
    float lightPosition[kLights * 4];
    // Each light has two floats in lightSpot: the cosine of the cutoff angle, then the exponent.
    float lightAttenuation[kLights * 3], lightSpotDirection[kLights * 3], lightSpot[kLights * 2];
};

Derived derived;

// Several programs may be stale for the same change; the first one does the work and the rest find
// the serial already matching.
void deriveTransform() {
    if (derived.transformSerial == gl.serial[kGroupTransform]) return;
    derived.transformSerial = gl.serial[kGroupTransform];
    const Mat4& mv = gl.modelview.items[gl.modelview.top];
    Mat4 mvp;
    MatMultiply(gl.projection.items[gl.projection.top], mv, mvp);
    std::memcpy(derived.mvp, mvp.m, sizeof derived.mvp);
    // The normal matrix: the inverse transpose of the model-view's upper 3 x 3.
    const float* m = mv.m;
    // Matrices are stored by column, so m[4] is row 0, column 1. The letters a to i read the upper
    // 3 x 3 row by row.
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const float det = a * A + b * B + c * C;
    // A singular matrix gives a zero normal matrix instead of infinities. For a scale of 2 along
    // x, det is 2 and the cofactors are 1, 2, 2, so the diagonal becomes 0.5, 1, 1.
    const float inv = det != 0.0f ? 1.0f / det : 0.0f;
    // The inverse transpose is the cofactor matrix (rows (A B C), (D E F), (G H I)) over the
    // determinant, stored here column by column.
    const float n[9] = {A * inv, D * inv, G * inv, B * inv, E * inv, H * inv, C * inv, F * inv, I * inv};
    std::memcpy(derived.normalMatrix, n, sizeof n);
}

void deriveLights() {
    if (derived.lightsSerial == gl.serial[kGroupLights]) return;
    derived.lightsSerial = gl.serial[kGroupLights];
    for (int i = 0; i < kLights; ++i) {
        const Light& l = gl.s.lighting.lights[i];
        // The light arrays are packed without gaps, four floats (16 bytes) or three (12 bytes) per
        // light, as the array uploads in UploadUniforms expect.
        std::memcpy(derived.lightAmbient + i * 4, l.ambient, 16);
        std::memcpy(derived.lightDiffuse + i * 4, l.diffuse, 16);
        std::memcpy(derived.lightSpecular + i * 4, l.specular, 16);
        std::memcpy(derived.lightPosition + i * 4, l.position, 16);
        std::memcpy(derived.lightAttenuation + i * 3, l.attenuation, 12);
        float dir[3] = {l.spotDirection[0], l.spotDirection[1], l.spotDirection[2]};
        const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // The direction is brought to unit length; a zero vector stays zero instead of dividing by
        // zero.
        for (float& v : dir)
            v = len > 0 ? v / len : 0.0f;
        std::memcpy(derived.lightSpotDirection + i * 3, dir, 12);
        // The cutoff is in degrees: 60 gives 0.5, and 180, the value for a light that is not a
        // spot, gives -1.
        derived.lightSpot[i * 2] =
            static_cast<float>(std::cos(l.spotCutoff * 3.14159265358979323846 / 180.0));
        derived.lightSpot[i * 2 + 1] = l.spotExponent;
    }
}

// Marks the group as seen at once, so a caller that gets true must upload the values now; the next
// call answers false until the serial moves again.
bool stale(Program& p, UniformGroup g) {
    if (p.seen[g] == gl.serial[g]) return false;
    p.seen[g] = gl.serial[g];
    return true;
}

} // namespace

// Builds the key from what is enabled. Settings of a disabled feature are mostly left at their
// defaults in `k`, so changing the fog mode while fog is off does not lead to another key.
uint64_t CurrentKey(bool points) {
    const ServerState& s = gl.s;
    const Enables& e = s.enables;
    KeyFields k{};
    if (e.lighting) {
        k.lighting = true;
        for (int i = 0; i < kLights; ++i) {
            if (!e.light[i]) continue;
            const Light& l = s.lighting.lights[i];
            // One bit per light: lights 0 and 2 enabled give 5. The point and spot masks are
            // subsets of this one.
            k.lights |= 1u << i;
            // A position with w = 0 is a direction, so such a light is not a point light.
            if (l.position[3] != 0.0f) k.pointLights |= 1u << i;
            if (l.spotCutoff != 180.0f) k.spotLights |= 1u << i;
        }
        k.localViewer = s.lighting.localViewer;
        k.colorMaterial = e.colorMaterial;
        if (k.colorMaterial) k.colorMaterialMode = colorMaterialMode(s.lighting.colorMaterialMode);
    }
    // When both are enabled, full normalization wins over rescaling.
    k.normalMode = e.normalize ? kNormalNormalize : e.rescaleNormal ? kNormalRescale : kNormalAsIs;
    if (e.fog) k.fog = fogMode(s.fog.mode);
    const TextureUnit& unit = s.units[0];
    // An incomplete texture is treated as if texturing were off, which is what desktop GL does.
    // Only unit 0 is looked at.
    if (e.texture2D[0] && TextureComplete(*unit.texture)) {
        k.texture = true;
        k.env = envMode(unit.envMode);
        k.base = baseFormat(unit.texture->baseFormat);
        if (e.texGen[0][0]) k.genS = genMode(unit.gen[0].mode);
        if (e.texGen[0][1]) k.genT = genMode(unit.gen[1].mode);
        const float* t = gl.texture[0].items[gl.texture[0].top].m;
        // These four elements are the bottom row of the texture matrix, which produces q. With 0,
        // 0, 0, 1 it passes q through, so only vertices with q other than 1, reported in
        // drawProjective, still need the division.
        k.projective = gl.drawProjective || t[3] != 0.0f || t[7] != 0.0f || t[11] != 0.0f || t[15] != 1.0f;
    }
    if (e.alphaTest) k.alpha = alphaFunc(s.color.alphaFunc);
    k.flat = s.lighting.shadeModel == GL_FLAT;
    k.points = points;
    return PackKey(k);
}

// Uniform calls act on the program in use, so `p` must be current. A uniform the program lacks has
// location -1, which GL ignores, so most groups are sent without checking.
void UploadUniforms(Program& p) {
    const ServerState& s = gl.s;
    if (stale(p, kGroupTransform)) {
        deriveTransform();
        es.UniformMatrix4fv(p.loc[kUMvp], 1, GL_FALSE, derived.mvp);
        es.UniformMatrix4fv(p.loc[kUModelView], 1, GL_FALSE, gl.modelview.items[gl.modelview.top].m);
        es.UniformMatrix3fv(p.loc[kUNormalMatrix], 1, GL_FALSE, derived.normalMatrix);
    }
    if (stale(p, kGroupTextureMatrix))
        es.UniformMatrix4fv(p.loc[kUTextureMatrix], 1, GL_FALSE, gl.texture[0].items[gl.texture[0].top].m);
    // A program without light uniforms skips the derivation and the uploads. Its group is still
    // marked as seen, since stale runs first.
    if (stale(p, kGroupLights) && p.loc[kULightPosition] >= 0) {
        deriveLights();
        es.Uniform4fv(p.loc[kULightAmbient], kLights, derived.lightAmbient);
        es.Uniform4fv(p.loc[kULightDiffuse], kLights, derived.lightDiffuse);
        es.Uniform4fv(p.loc[kULightSpecular], kLights, derived.lightSpecular);
        es.Uniform4fv(p.loc[kULightPosition], kLights, derived.lightPosition);
        es.Uniform3fv(p.loc[kULightAttenuation], kLights, derived.lightAttenuation);
        es.Uniform3fv(p.loc[kULightSpotDirection], kLights, derived.lightSpotDirection);
        es.Uniform2fv(p.loc[kULightSpot], kLights, derived.lightSpot);
        es.Uniform4fv(p.loc[kUModelAmbient], 1, s.lighting.modelAmbient);
    }
    if (stale(p, kGroupMaterial)) {
        const Material& m = s.lighting.material;
        es.Uniform4fv(p.loc[kUMatAmbient], 1, m.ambient);
        es.Uniform4fv(p.loc[kUMatDiffuse], 1, m.diffuse);
        es.Uniform4fv(p.loc[kUMatSpecular], 1, m.specular);
        es.Uniform4fv(p.loc[kUMatEmission], 1, m.emission);
        es.Uniform1f(p.loc[kUShininess], m.shininess);
    }
    if (stale(p, kGroupFog)) {
        const FogState& f = s.fog;
        const float range = f.end - f.start;
        // Sends the reciprocal of the fog range: start 2 and end 10 give 0.125. Equal start and
        // end would divide by zero, so a very large value stands in.
        const float params[3] = {f.end, range != 0.0f ? 1.0f / range : 1e30f, f.density};
        es.Uniform4fv(p.loc[kUFogColor], 1, f.color);
        es.Uniform3fv(p.loc[kUFogParams], 1, params);
    }
    // The reference is sent on the 0 to 255 scale, rounded to the nearest whole step: 0.5 becomes
    // 128.
    if (stale(p, kGroupAlpha)) es.Uniform1f(p.loc[kUAlphaRef], std::floor(s.color.alphaRef * 255.0f + 0.5f));
    if (stale(p, kGroupEnvColor)) {
        es.Uniform4fv(p.loc[kUEnvColor], 1, s.units[0].envColor);
        // The sampler reads unit 0, the same unit CurrentKey examines. The value is constant, so
        // sending it again with the colour changes nothing.
        es.Uniform1i(p.loc[kUTexture], 0);
    }
    if (stale(p, kGroupTexGen)) {
        const TexGen* gen = s.units[0].gen;
        // S and T choose their plane separately; a mode other than GL_OBJECT_LINEAR sends the eye
        // plane.
        es.Uniform4fv(p.loc[kUGenPlaneS], 1,
                      gen[0].mode == GL_OBJECT_LINEAR ? gen[0].objectPlane : gen[0].eyePlane);
        es.Uniform4fv(p.loc[kUGenPlaneT], 1,
                      gen[1].mode == GL_OBJECT_LINEAR ? gen[1].objectPlane : gen[1].eyePlane);
    }
    if (stale(p, kGroupPoint)) {
        es.Uniform1f(p.loc[kUPointSize], s.pointSize);
        const GLint* v = s.view.viewport;
        // A width or height of 0 is sent as 1, so the program never receives an empty viewport.
        const float viewport[4] = {float(v[0]), float(v[1]), float(v[2] > 0 ? v[2] : 1),
                                   float(v[3] > 0 ? v[3] : 1)};
        es.Uniform4fv(p.loc[kUViewport], 1, viewport);
    }
}

} // namespace fgl
