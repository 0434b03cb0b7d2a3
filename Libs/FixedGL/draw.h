// The path of every draw to ES: the program of the current state, the vertex attributes (from the
// caller's buffer objects or from the layer's stream buffers) and the draw call itself.
#pragma once

#include "state.h"

#include <cstddef>
#include <cstdint>

namespace fgl {

// One vertex of glBegin/glEnd, as it goes to the stream buffer.
struct ImmVertex {
    float position[4];
    float normal[3];
    float color[4];
    float texCoord[4];
};

// A smaller whole vertex for the draws that read no normal, no q and no w (most client-array
// draws: particles, the star cloud, 2D overlays): 36 bytes instead of 60. The colour keeps its
// floats, so that a draw from arrays gives the very pixels of the same draw through glBegin/glEnd.
struct CompactVertex {
    float position[3];
    float texCoord[2];
    float color[4];
};

// Attribute `loc` read from `buffer` at `offset`.
void AttribArray(int loc, GLuint buffer, GLint size, GLenum type, bool normalized, GLsizei stride,
                 uintptr_t offset);
// Attribute `loc` constant for the whole draw.
void AttribConstant(int loc, const float v[4]);
// Forgets what the layer knows of the attribute bindings to `buffer` (deleted by the caller).
void ForgetBuffer(GLuint buffer);

// The vertex stream, a ring buffer written without waiting for the draws that read it: StreamReserve
// maps the next `bytes` of it, StreamPut copies into that range and returns the offset in the
// buffer, StreamFinish unmaps it before the draw. When the ring is full it gets fresh storage (the
// old one stays with the draws that still read it) and starts over.
void StreamReserve(size_t bytes);
size_t StreamPut(const void* data, size_t bytes);
void StreamFinish();
GLuint StreamBuffer();
// Copies indices into the index ring, binds it as the element buffer and returns their offset.
uintptr_t StreamIndices(const void* data, size_t bytes);
// The same for 32-bit indices with `add` added to each.
uintptr_t StreamIndicesPlus(const uint32_t* indices, size_t count, int64_t add);
// Copies whole vertices into the vertex ring, points the four attributes at the ring (the same
// pointers for every such draw) and returns the ring index of the first vertex.
uint32_t StreamVertices(const ImmVertex* v, size_t count);
// The same in two steps, for vertices written straight into the ring: BeginVertices maps room for
// `count` vertices (nullptr when ES cannot map it) and gives the ring index of the first,
// EndVertices unmaps it and points the attributes at the ring.
ImmVertex* BeginVertices(size_t count, uint32_t* first);
void EndVertices();
CompactVertex* BeginCompactVertices(size_t count, uint32_t* first);
void EndCompactVertices();

void EsDrawArrays(GLenum mode, GLint first, GLsizei count);
void EsDrawElements(GLenum mode, GLsizei count, GLenum type, uintptr_t offset);

// The vertices of one glBegin/glEnd, drawn as `mode` (already turned into an ES mode).
void DrawImmediate(GLenum mode, const ImmVertex* vertices, int count, const uint32_t* indices,
                   int indexCount);

// True for the modes ES lacks that the layer turns into triangles.
inline bool IsQuadLike(GLenum mode) {
    return mode == GL_QUADS || mode == GL_QUAD_STRIP || mode == GL_POLYGON;
}
bool IsValidMode(GLenum mode);
// Appends the triangles of `count` vertices of `mode` (GL_QUADS, GL_QUAD_STRIP or GL_POLYGON),
// vertex i taken as index(i), split along the diagonals desktop GL draws: a quad (p0 p1 p2 p3)
// along p0-p2, a quad strip's quads along their first and last vertex, a polygon as a fan from
// p0. Under flat shading (`flat`) the last vertex of each triangle is the one GL takes the colour
// from; a flat quad is split along p1-p3 for that, as no triangle of the p0-p2 split ends on p3.
template <typename IndexOf>
void ExpandQuadLike(GLenum mode, uint32_t count, bool flat, IndexOf index, uint32_t* out, uint32_t& n) {
    n = 0;
    if (mode == GL_QUADS) {
        for (uint32_t i = 0; i + 3 < count; i += 4) {
            const uint32_t a = index(i), b = index(i + 1), c = index(i + 2), d = index(i + 3);
            if (flat) {
                out[n++] = a, out[n++] = b, out[n++] = d;
                out[n++] = b, out[n++] = c, out[n++] = d;
            } else {
                out[n++] = a, out[n++] = b, out[n++] = c;
                out[n++] = a, out[n++] = c, out[n++] = d;
            }
        }
    } else if (mode == GL_QUAD_STRIP) {
        for (uint32_t i = 0; i + 3 < count; i += 2) {
            const uint32_t a = index(i), b = index(i + 1), c = index(i + 2), d = index(i + 3);
            out[n++] = c, out[n++] = a, out[n++] = d;
            out[n++] = a, out[n++] = b, out[n++] = d;
        }
    } else {
        for (uint32_t i = 1; i + 1 < count; ++i) {
            out[n++] = index(i), out[n++] = index(i + 1), out[n++] = index(0);
        }
    }
}
// How many indices ExpandQuadLike writes at most for `count` vertices.
inline uint32_t ExpandedCount(uint32_t count) {
    return count < 3 ? 0 : (count - 2) * 3 + 6;
}

} // namespace fgl
