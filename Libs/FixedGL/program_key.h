// The program key: the state that changes the generated shaders, packed into 64 bits. Values
// (colours, matrices, fog distances, the alpha reference) are uniforms and never enter the key.
#pragma once

#include <cstdint>

namespace fgl {

enum ColorMaterialMode : uint32_t { kCmAmbientAndDiffuse, kCmAmbient, kCmDiffuse, kCmSpecular, kCmEmission };
enum NormalMode : uint32_t { kNormalAsIs, kNormalNormalize, kNormalRescale };
enum FogMode : uint32_t { kFogOff, kFogLinear, kFogExp, kFogExp2 };
enum EnvMode : uint32_t { kEnvModulate, kEnvReplace, kEnvDecal, kEnvBlend, kEnvAdd };
enum BaseFormat : uint32_t { kBaseRgba, kBaseRgb, kBaseLuminance, kBaseAlpha, kBaseLuminanceAlpha };
enum GenMode : uint32_t { kGenOff, kGenSphere, kGenObject, kGenEye };
// Alpha test: kAlphaOff draws every fragment (test off or GL_ALWAYS).
enum AlphaFunc : uint32_t {
    kAlphaOff,
    kAlphaNever,
    kAlphaLess,
    kAlphaEqual,
    kAlphaLequal,
    kAlphaGreater,
    kAlphaNotequal,
    kAlphaGequal
};

struct KeyFields {
    bool lighting;
    uint32_t lights;      // bit i: light i on
    uint32_t pointLights; // bit i: light i positional (w != 0)
    uint32_t spotLights;  // bit i: light i with a cut-off below 180 degrees
    bool localViewer;
    bool colorMaterial;
    ColorMaterialMode colorMaterialMode;
    NormalMode normalMode;
    FogMode fog;
    bool texture;
    EnvMode env;
    BaseFormat base;
    GenMode genS, genT;
    AlphaFunc alpha;
    bool flat;
    bool points;     // the draw is of points: each is put on its pixel centre as desktop GL does
    bool projective; // texture coordinates may have q != 1: sampled with the division by q
};

inline uint64_t PackKey(const KeyFields& k) {
    uint64_t key = 0;
    key |= uint64_t(k.lighting);
    key |= uint64_t(k.lights & 0xff) << 1;
    key |= uint64_t(k.pointLights & 0xff) << 9;
    key |= uint64_t(k.spotLights & 0xff) << 17;
    key |= uint64_t(k.localViewer) << 25;
    key |= uint64_t(k.colorMaterial) << 26;
    key |= uint64_t(k.colorMaterialMode & 7) << 27;
    key |= uint64_t(k.normalMode & 3) << 30;
    key |= uint64_t(k.fog & 3) << 32;
    key |= uint64_t(k.texture) << 34;
    key |= uint64_t(k.env & 7) << 35;
    key |= uint64_t(k.base & 7) << 38;
    key |= uint64_t(k.genS & 3) << 41;
    key |= uint64_t(k.genT & 3) << 43;
    key |= uint64_t(k.alpha & 7) << 45;
    key |= uint64_t(k.flat) << 48;
    key |= uint64_t(k.points) << 49;
    key |= uint64_t(k.projective) << 50;
    return key;
}

inline KeyFields UnpackKey(uint64_t key) {
    KeyFields k{};
    k.lighting = key & 1;
    k.lights = uint32_t(key >> 1) & 0xff;
    k.pointLights = uint32_t(key >> 9) & 0xff;
    k.spotLights = uint32_t(key >> 17) & 0xff;
    k.localViewer = (key >> 25) & 1;
    k.colorMaterial = (key >> 26) & 1;
    k.colorMaterialMode = ColorMaterialMode(uint32_t(key >> 27) & 7);
    k.normalMode = NormalMode(uint32_t(key >> 30) & 3);
    k.fog = FogMode(uint32_t(key >> 32) & 3);
    k.texture = (key >> 34) & 1;
    k.env = EnvMode(uint32_t(key >> 35) & 7);
    k.base = BaseFormat(uint32_t(key >> 38) & 7);
    k.genS = GenMode(uint32_t(key >> 41) & 3);
    k.genT = GenMode(uint32_t(key >> 43) & 3);
    k.alpha = AlphaFunc(uint32_t(key >> 45) & 7);
    k.flat = (key >> 48) & 1;
    k.points = (key >> 49) & 1;
    k.projective = (key >> 50) & 1;
    return k;
}

// The key of the current state for a draw of points (`points`) or of other primitives.
uint64_t CurrentKey(bool points);

} // namespace fgl
