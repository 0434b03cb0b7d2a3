// The layer's programs: one per key, compiled on first use and kept for the life of the context.
#pragma once

#include "state.h"

#include <cstdint>

namespace fgl {

enum UniformSlot {
    kUMvp,
    kUModelView,
    kUNormalMatrix,
    kUTextureMatrix,
    kUPointSize,
    kUGenPlaneS,
    kUGenPlaneT,
    kUMatAmbient,
    kUMatDiffuse,
    kUMatSpecular,
    kUMatEmission,
    kUShininess,
    kUModelAmbient,
    kULightAmbient,
    kULightDiffuse,
    kULightSpecular,
    kULightPosition,
    kULightAttenuation,
    kULightSpotDirection,
    kULightSpot,
    kUTexture,
    kUEnvColor,
    kUFogColor,
    kUFogParams,
    kUAlphaRef,
    kUViewport,
    kUniformCount
};

struct Program {
    uint64_t key;
    GLuint id; // 0 when the program did not compile or link: its draws are skipped
    GLint loc[kUniformCount];
    uint32_t seen[kGroupCount]; // serials of the uniform groups last sent to this program
};

// The program of `key`, compiled on first use; nullptr when it failed (logged once).
Program* ProgramFor(uint64_t key);
// Sends the uniform groups that changed since this program last drew.
void UploadUniforms(Program& p);

} // namespace fgl
