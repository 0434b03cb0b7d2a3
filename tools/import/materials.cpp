// Materials: the model's colours, shininess, opacity, two-sidedness, blending and base texture
// in the scene's material record. Inputs that only a shader could use (normal, emissive,
// metal/roughness maps, PBR shading) are reported and left out.
#include "import_internal.h"

#include <assimp/GltfMaterial.h>
#include <assimp/material.h>

#include <algorithm>
#include <cstring>

namespace import {

namespace {

void setText(char (&field)[SCX_SHORTSTRING], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

float unit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

bool colour(const aiMaterial* m, const char* key, unsigned type, unsigned index, _SCX_RGB* out,
            float* alpha = nullptr) {
    aiColor4D c;
    if (m->Get(key, type, index, c) != AI_SUCCESS) return false;
    *out = {unit(c.r), unit(c.g), unit(c.b)};
    if (alpha) *alpha = unit(c.a);
    return true;
}

// Texture kinds a shader would need; the fixed-function scene material has no place for them.
struct LeftOutMap {
    aiTextureType type;
    const char* what;
};
constexpr LeftOutMap kLeftOut[] = {
    {aiTextureType_NORMALS, "normal map"},
    {aiTextureType_HEIGHT, "height map"},
    {aiTextureType_EMISSIVE, "emissive map"},
    {aiTextureType_SPECULAR, "specular map"},
    {aiTextureType_OPACITY, "opacity map"},
    {aiTextureType_LIGHTMAP, "light map"},
    {aiTextureType_DISPLACEMENT, "displacement map"},
    {aiTextureType_METALNESS, "metalness map"},
    {aiTextureType_DIFFUSE_ROUGHNESS, "roughness map"},
    {aiTextureType_AMBIENT_OCCLUSION, "occlusion map"},
    {aiTextureType_EMISSION_COLOR, "emission map"},
    {aiTextureType_UNKNOWN, "metal/roughness map"},
};

} // namespace

_SCX_MATERIAL importMaterial(const aiMaterial* m, unsigned index, TextureContext& textures, bool* twoSided,
                             std::vector<std::string>* reports) {
    _SCX_MATERIAL out{};
    aiString name;
    std::string label = m->Get(AI_MATKEY_NAME, name) == AI_SUCCESS && name.length
                            ? name.C_Str()
                            : "material" + std::to_string(index);
    setText(out.name, label);
    label = "material " + std::to_string(index) + " (" + label + ")";

    // Neutral settings first (lit, opaque, depth test and writes on, trilinear, tiling 1).
    out.utile = out.vtile = 1.0f;
    out.diffuse = {0.8f, 0.8f, 0.8f};
    out.magtype = 3;
    out.receivelight = 1;
    out.constantalpha = 1.0f;
    out.texturebits = 24;

    float alpha = 1.0f;
    if (!colour(m, AI_MATKEY_BASE_COLOR, &out.diffuse, &alpha))
        colour(m, AI_MATKEY_COLOR_DIFFUSE, &out.diffuse, &alpha);
    // A model without an ambient colour (glTF has none) takes a quarter of its diffuse colour.
    if (!colour(m, AI_MATKEY_COLOR_AMBIENT, &out.ambient) ||
        (out.ambient.r == 0 && out.ambient.g == 0 && out.ambient.b == 0))
        out.ambient = {out.diffuse.r * 0.25f, out.diffuse.g * 0.25f, out.diffuse.b * 0.25f};
    if (!colour(m, AI_MATKEY_COLOR_SPECULAR, &out.specular)) out.specular = {0.2f, 0.2f, 0.2f};
    float shininess = 0;
    if (m->Get(AI_MATKEY_SHININESS, shininess) == AI_SUCCESS)
        out.shine = static_cast<int32_t>(std::clamp(shininess, 0.0f, 128.0f));
    else
        out.shine = 20;

    float opacity = 1.0f;
    if (m->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) alpha *= unit(opacity);
    out.constantalpha = alpha;
    out.transparency = 1.0f - alpha;

    int two = 0;
    *twoSided = m->Get(AI_MATKEY_TWOSIDED, two) == AI_SUCCESS && two != 0;

    // Blending: additive where the model says so, alpha blending for a see-through material, an
    // alpha test for a cut-out one. Blended surfaces test depth but do not write it, so that what
    // lies behind them in a later pass still shows.
    aiString alphaMode;
    const bool hasMode = m->Get(AI_MATKEY_GLTF_ALPHAMODE, alphaMode) == AI_SUCCESS;
    int blendFunc = aiBlendMode_Default;
    m->Get(AI_MATKEY_BLEND_FUNC, blendFunc);
    if (blendFunc == aiBlendMode_Additive) {
        out.blend = 1;
        out.depthtest = 1;
    } else if ((hasMode && std::strcmp(alphaMode.C_Str(), "BLEND") == 0) || alpha < 1.0f) {
        out.blend = 2;
        out.depthtest = 1;
    } else if (hasMode && std::strcmp(alphaMode.C_Str(), "MASK") == 0) {
        float cutoff = 0.5f;
        m->Get(AI_MATKEY_GLTF_ALPHACUTOFF, cutoff);
        out.alphatest = std::max(cutoff, 0.001f);
    }

    int shading = aiShadingMode_Gouraud;
    if (m->Get(AI_MATKEY_SHADING_MODEL, shading) == AI_SUCCESS && shading == aiShadingMode_NoShading)
        out.receivelight = 0;

    // The base texture (the diffuse one, or glTF's base colour).
    aiString path;
    aiTextureMapMode wrap = aiTextureMapMode_Wrap;
    unsigned uvIndex = 0;
    aiTextureType baseType =
        m->GetTextureCount(aiTextureType_DIFFUSE) ? aiTextureType_DIFFUSE : aiTextureType_BASE_COLOR;
    if (m->GetTexture(baseType, 0, &path, nullptr, &uvIndex, nullptr, nullptr, &wrap) == AI_SUCCESS &&
        path.length) {
        if (uvIndex != 0)
            reports->push_back(label + ": texture uses UV set " + std::to_string(uvIndex) +
                               "; the scene has one UV set, the first is used");
        std::string file = convertTexture(path.C_Str(), textures, reports);
        if (!file.empty()) {
            setText(out.texturename, file);
            out.textured = 1;
            out.texturewrap = wrap == aiTextureMapMode_Clamp ? 1 : 0;
            aiUVTransform uv;
            if (m->Get(AI_MATKEY_UVTRANSFORM(baseType, 0), uv) == AI_SUCCESS && uv.mScaling.x > 0 &&
                uv.mScaling.y > 0) {
                out.utile = uv.mScaling.x;
                out.vtile = uv.mScaling.y;
            }
        }
    }
    if (m->GetTextureCount(baseType) > 1)
        reports->push_back(label + ": " + std::to_string(m->GetTextureCount(baseType)) +
                           " layered base textures; only the first is imported");
    for (const LeftOutMap& left : kLeftOut)
        if (m->GetTextureCount(left.type) > 0 && left.type != baseType)
            reports->push_back(label + ": " + left.what + " needs a shader, not imported");
    return out;
}

} // namespace import
