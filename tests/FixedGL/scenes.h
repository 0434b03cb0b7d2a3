// The scenes the FixedGL tests draw on both paths: each shows one feature alone and is written
// once against GLApi. A scene starts on a fresh context with its framebuffer bound.
#pragma once

#include "gl_api.h"

#include <cstdint>
#include <vector>

namespace fgltest {

constexpr int kPictureSize = 128;

struct Scene {
    const char* name;
    void (*draw)(const GLApi& g);
};

// Every scene, grouped by feature.
std::vector<Scene> AllScenes();
void AddGeometryScenes(std::vector<Scene>& out);
void AddLightingScenes(std::vector<Scene>& out);
void AddTextureScenes(std::vector<Scene>& out);
void AddRasterScenes(std::vector<Scene>& out);

// ---- shared pieces (scene_helpers.cpp) ----

// Clears to a dark blue-grey, depth 1, stencil 0, with the matrices set for x, y in [-1, 1].
void StartFlat(const GLApi& g);
// Clears as StartFlat and sets a perspective camera looking at the origin from (0, -4, 2), z up.
void StartPerspective(const GLApi& g);

struct Mesh {
    std::vector<float> positions;  // xyz
    std::vector<float> normals;    // xyz
    std::vector<float> texCoords;  // st
    std::vector<float> colors;     // rgb
    std::vector<uint32_t> indices; // triangles
};
// A unit sphere of `slices` x `stacks` quads, texture coordinates from longitude and latitude,
// colours from the normal.
Mesh MakeSphere(int slices, int stacks);
// Draws `mesh` with glBegin(GL_TRIANGLES), normals and texture coordinates per vertex.
void DrawMeshImmediate(const GLApi& g, const Mesh& mesh);
// A floor grid of `n` x `n` quads over [-size, size]^2 at height z, normal up.
Mesh MakeGrid(int n, float size, float z);

// A texture of w x h pixels of `format` (GL_RGB, GL_RGBA, GL_LUMINANCE, GL_ALPHA,
// GL_LUMINANCE_ALPHA) with a pattern that varies in every channel; bound, nearest filtering.
GLuint MakePatternTexture(const GLApi& g, GLint internalFormat, GLenum format, int w, int h);
// The pattern's bytes (tightly packed) for `format`.
std::vector<uint8_t> PatternPixels(GLenum format, int w, int h);
// A full quad from (x0, y0) to (x1, y1) at depth z with texture coordinates 0..1.
void DrawQuad(const GLApi& g, float x0, float y0, float x1, float y1, float z = 0.0f);

} // namespace fgltest
