// The neighbour search: for every edge of every face the face across it, by welded corner indices.
//
// The result is defined by a search over face pairs in face order (face i looks at every later
// face k; each of its edges still open takes the first such k that shares it, and every matching
// edge of k is pointed back at i). Edges with different corner pairs never influence each other,
// so the search splits into one small problem per corner pair. Within one corner pair with faces
// f1 < f2 < ... < fm (each holding the pair once, or more often when degenerate): when fj comes up
// with any of its edges on the pair still open, all of them take f(j+1), the first later face
// sharing the pair, and every edge of f(j+1) on the pair is pointed back at fj. That closes all of
// f(j+1)'s edges on the pair, so f(j+1) links nothing itself and the faces pair off in order: the
// first with the second, the third with the fourth, an odd one out keeping -1.
//
// Sorting the 3F edges by corner pair (a radix sort: linear in F) makes the whole search linear.
#include "scx/scx_format.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

int32_t& edgeOf(_SCX_FACE& f, int e) {
    return e == 0 ? f.a : e == 1 ? f.b : f.c;
}
int32_t cornerOf(const _SCX_FACE& f, int e) {
    return e == 0 ? f.a : e == 1 ? f.b : f.c;
}

struct Edge {
    uint64_t key;  // the corner pair, smaller index first, as one number
    uint64_t slot; // 3 x face + edge: sorting by it keeps face order, then edge order
};

// Sorts the edges by corner pair, keeping face and edge order within a pair: a stable radix sort
// over the bytes in which the keys differ (two to four passes for meshes of up to 65 536 corners).
void sortByKey(std::vector<Edge>* edges, std::vector<Edge>* spareBuffer) {
    uint64_t differing = 0;
    for (const Edge& e : *edges)
        differing |= e.key ^ (*edges)[0].key;
    std::vector<Edge>& spare = *spareBuffer;
    spare.resize(edges->size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differing >> shift) & 0xFF) == 0) continue;
        size_t start[257] = {};
        for (const Edge& e : *edges)
            ++start[((e.key >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b)
            start[b + 1] += start[b];
        for (const Edge& e : *edges)
            spare[start[(e.key >> shift) & 0xFF]++] = e;
        edges->swap(spare);
    }
}

} // namespace

void ScxFindNeighbours(const _SCX_FACE* welded, int32_t facecount, _SCX_FACE* out) {
    if (facecount <= 0 || !welded || !out) return;
    size_t faces = static_cast<size_t>(facecount);
    for (size_t f = 0; f < faces; ++f)
        out[f] = {-1, -1, -1};

    // The two edge buffers are kept per thread and reused: fresh pages for them cost more than the
    // whole search (the kernel's page faults), and meshes are searched one after another at load.
    thread_local std::vector<Edge> edges, spare;
    edges.resize(faces * 3);
    for (size_t f = 0; f < faces; ++f) {
        for (int e = 0; e < 3; ++e) {
            int32_t p = cornerOf(welded[f], e), q = cornerOf(welded[f], (e + 1) % 3);
            int32_t lo = std::min(p, q), hi = std::max(p, q);
            uint64_t key =
                (static_cast<uint64_t>(static_cast<uint32_t>(lo)) << 32) | static_cast<uint32_t>(hi);
            edges[f * 3 + static_cast<size_t>(e)] = {key, f * 3 + static_cast<size_t>(e)};
        }
    }
    sortByKey(&edges, &spare);

    // One group per corner pair; inside it, runs of the same face.
    size_t n = edges.size();
    for (size_t g = 0; g < n;) {
        size_t groupEnd = g;
        while (groupEnd < n && edges[groupEnd].key == edges[g].key)
            ++groupEnd;
        size_t run = g;
        while (run < groupEnd) {
            size_t face = static_cast<size_t>(edges[run].slot / 3);
            size_t runEnd = run;
            while (runEnd < groupEnd && edges[runEnd].slot / 3 == face)
                ++runEnd;
            if (runEnd == groupEnd) break; // no later face shares the pair
            size_t next = static_cast<size_t>(edges[runEnd].slot / 3);
            size_t nextEnd = runEnd;
            while (nextEnd < groupEnd && edges[nextEnd].slot / 3 == next)
                ++nextEnd;
            bool linked = false;
            for (size_t i = run; i < runEnd; ++i) {
                int32_t& mine = edgeOf(out[face], static_cast<int>(edges[i].slot % 3));
                if (mine != -1) continue;
                mine = static_cast<int32_t>(next);
                linked = true;
            }
            if (linked)
                for (size_t i = runEnd; i < nextEnd; ++i)
                    edgeOf(out[next], static_cast<int>(edges[i].slot % 3)) = static_cast<int32_t>(face);
            run = runEnd;
        }
        g = groupEnd;
    }
}
