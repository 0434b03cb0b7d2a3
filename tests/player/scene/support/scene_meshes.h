// Meshes and the neighbour search that defines the result, shared by the scene tests and the
// scene benchmark: the quadratic search over every later face in face order, and grid meshes split
// along seams.
#pragma once

#include "scx/scx_records.h"

#include <cstdint>
#include <vector>

// The search over every later face in face order, as the neighbours are defined.
void referenceNeighbours(const _SCX_FACE* welded, int32_t facecount, _SCX_FACE* out);
std::vector<_SCX_FACE> referenceNeighbours(const std::vector<_SCX_FACE>& welded);
std::vector<_SCX_FACE> fastNeighbours(const std::vector<_SCX_FACE>& welded);

// A grid mesh of w x h quads (2 triangles each) whose vertices are split along every column
// `seamEvery` (the faces corners differ there; the welded corners agree).
struct SeamMesh {
    std::vector<_SCX_VECTOR> vertices;
    std::vector<_SCX_FACE> faces, welded;
};
SeamMesh seamGrid(int w, int h, int seamEvery);

bool operator==(const _SCX_FACE& x, const _SCX_FACE& y);
