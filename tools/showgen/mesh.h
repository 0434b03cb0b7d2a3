// Procedural meshes for the show's scenes: indexed triangle lists in std::vector storage, with
// normals, texture coordinates, optional vertex colours and the welded face list that joins
// vertices split along texture seams (so that the neighbour search sees closed surfaces).
// Triangles run counter-clockwise seen from outside, the side the shadow volumes take as front.
#pragma once

#include "scx/scx_records.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace showgen {

struct Mesh {
    std::vector<_SCX_VECTOR> vertices, normals;
    std::vector<_SCX_TEXTCOORD> texcoords;
    std::vector<_SCX_RGB> colors; // empty, or one per vertex
    std::vector<_SCX_FACE> faces, welded;
};

// A deterministic generator for the sets' scatter (not the player's; the same numbers every run).
struct Scatter {
    uint32_t state;
    explicit Scatter(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    float next(); // uniform in [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

// A surface over the parameter square [0, 1] x [0, 1], nu x nv cells; `at` gives the position of
// (u, v). Texture coordinates are (u * tileU, v * tileV). Seams where the surface meets itself
// are welded by position. `smooth`: normals averaged over welded neighbours; otherwise per face.
Mesh surface(int nu, int nv, const std::function<_SCX_VECTOR(float u, float v)>& at, float tileU, float tileV,
             bool smooth);

// An axis-aligned box of the given centre and size, flat-shaded, texture 0..1 on every side
// scaled by `tile` along the vertical sides.
Mesh box(_SCX_VECTOR centre, _SCX_VECTOR size, float tileV);
// A torus in the plane z = 0 around the origin.
Mesh torus(float major, float minor, int nu, int nv);
// A (p, q) torus knot of the given scale and tube radius; faces run along the knot.
Mesh torusKnot(int p, int q, float scale, float tube, int along, int around);
// A sphere of `rings` x `segments` cells around `centre`.
Mesh sphere(_SCX_VECTOR centre, float radius, int rings, int segments);
// A jagged rock: an octahedron-based lump with its corners pushed about by `rng`.
Mesh shard(_SCX_VECTOR centre, float radius, Scatter& rng);
// A height field over [-half, half]^2 with n x n cells; `height` gives z at (x, y).
Mesh terrain(int n, float half, float tile, const std::function<float(float x, float y)>& height);

// Joins `b` into `a` (indices shifted).
void append(Mesh& a, const Mesh& b);
// Turns every face over (when a generator's parameter order runs clockwise).
void flipFaces(Mesh& m);
// Recomputes the welded faces (first vertex at the same position) and, if `smooth`, normals
// averaged over welded positions, else per-face normals on unshared vertices.
void weld(Mesh& m);
void computeNormals(Mesh& m, bool smooth);
// Six times the signed volume of a closed mesh: positive when its faces turn outwards.
double signedVolume6(const Mesh& m);

} // namespace showgen
