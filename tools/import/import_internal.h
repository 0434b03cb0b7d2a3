// What the importer's units share: the axis and unit conversion, node transforms over the
// animation's time, and the material and texture conversion.
#pragma once

#include "import.h"

#include "scx/scx_records.h"

#include <assimp/scene.h>

#include <map>
#include <string>
#include <vector>

namespace import {

// ---- Space and time (nodes.cpp) ----------------------------------------------------------
// A model-space point in scene space: the up axis turned to +z, then scaled.
_SCX_VECTOR toScenePoint(const aiVector3D& p, const ImportOptions& options);
// A model-space direction in scene space (turned, not scaled, normalised; zero stays zero).
_SCX_VECTOR toSceneDirection(const aiVector3D& d, const ImportOptions& options);

// The node's transform into model space at `ticks` of `animation` (nullptr: the rest pose):
// animated channels replace a node's own transform, the others keep it.
aiMatrix4x4 nodeGlobalAt(const aiNode* node, const aiAnimation* animation, double ticks);
// True when the node or one of its parents has a channel in `animation`.
bool nodeIsAnimated(const aiNode* node, const aiAnimation* animation);
// Sample times in ticks over the animation: `keyRate` per second from 0 to the end, the end
// included. One sample at 0 without an animation.
std::vector<double> sampleTicks(const aiAnimation* animation, int keyRate);
// Ticks per second of `animation` (Assimp's 0 means unknown: 25, its own default).
double ticksPerSecond(const aiAnimation* animation);
// Scene key time of `ticks`.
int32_t keyTime(double ticks, const aiAnimation* animation, const ImportOptions& options);
// True when the rotation and scale parts of two transforms agree within `tolerance`.
bool sameLinearPart(const aiMatrix4x4& a, const aiMatrix4x4& b, float tolerance);

// ---- Materials and textures (materials.cpp, textures.cpp) --------------------------------
struct TextureContext {
    const aiScene* scene;
    std::string modelDir;    // folder of the model, for texture paths relative to it
    std::string texturesDir; // where converted textures go
    std::string modelStem;   // model file name without folder and extension (names of embedded ones)
    std::map<std::string, std::string> converted; // model texture path -> file name in texturesDir
    int written = 0;
    bool writeFailed = false; // a texture file could not be written (exit 73)
    std::string writeError;
};

// The scene material for `material` (index `index` in the model), with its texture converted into
// the textures folder. *twoSided: the model draws both sides of the surfaces that use it.
_SCX_MATERIAL importMaterial(const aiMaterial* material, unsigned index, TextureContext& textures,
                             bool* twoSided, std::vector<std::string>* reports);

// Converts the model texture `path` (a file relative to the model, or "*N" / a name of an embedded
// texture) into a PNG in the textures folder and returns its file name there; "" when it cannot be
// read (reported) or written (ctx.writeFailed).
std::string convertTexture(const std::string& path, TextureContext& ctx, std::vector<std::string>* reports);

// A file name made safe for the textures folder: the last path component, letters, digits, '-',
// '_' and '.' kept, everything else '_'.
std::string safeFileName(const std::string& name);

} // namespace import
