// Meshes and the reference neighbour search (see scene_meshes.h).
#include "scene_meshes.h"

#include "scx/scx_format.h"

#include <algorithm>

namespace {

int32_t& edgeOf(_SCX_FACE& f, int e) {
    return e == 0 ? f.a : e == 1 ? f.b : f.c;
}
int32_t cornerOf(const _SCX_FACE& f, int e) {
    return e == 0 ? f.a : e == 1 ? f.b : f.c;
}

} // namespace

bool operator==(const _SCX_FACE& x, const _SCX_FACE& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

void referenceNeighbours(const _SCX_FACE* welded, int32_t facecount, _SCX_FACE* out) {
    for (int32_t f = 0; f < facecount; ++f)
        out[f] = {-1, -1, -1};
    for (int32_t i = 0; i + 1 < facecount; ++i) {
        for (int32_t k = i + 1; k < facecount; ++k) {
            for (int e = 0; e < 3; ++e) {
                if (edgeOf(out[i], e) != -1) continue;
                int32_t p = cornerOf(welded[i], e), q = cornerOf(welded[i], (e + 1) % 3);
                for (int g = 0; g < 3; ++g) {
                    int32_t r = cornerOf(welded[k], g), s = cornerOf(welded[k], (g + 1) % 3);
                    if (std::min(p, q) == std::min(r, s) && std::max(p, q) == std::max(r, s)) {
                        edgeOf(out[i], e) = k;
                        edgeOf(out[k], g) = i;
                    }
                }
            }
        }
    }
}

std::vector<_SCX_FACE> referenceNeighbours(const std::vector<_SCX_FACE>& welded) {
    std::vector<_SCX_FACE> out(welded.size());
    referenceNeighbours(welded.data(), static_cast<int32_t>(welded.size()), out.data());
    return out;
}

std::vector<_SCX_FACE> fastNeighbours(const std::vector<_SCX_FACE>& welded) {
    std::vector<_SCX_FACE> out(welded.size(), _SCX_FACE{7, 7, 7});
    ScxFindNeighbours(welded.data(), static_cast<int32_t>(welded.size()), out.data());
    return out;
}

SeamMesh seamGrid(int w, int h, int seamEvery) {
    SeamMesh m;
    // Column x of the grid has a second copy of its vertices when it is a seam column: the faces
    // left of it use the first copy, the faces right of it the second.
    std::vector<int> first((w + 1) * (h + 1)), second((w + 1) * (h + 1));
    for (int y = 0; y <= h; ++y) {
        for (int x = 0; x <= w; ++x) {
            int i = y * (w + 1) + x;
            first[i] = static_cast<int>(m.vertices.size());
            m.vertices.push_back({static_cast<float>(x), static_cast<float>(y), 0});
            second[i] = first[i];
            if (seamEvery > 0 && x > 0 && x < w && x % seamEvery == 0) {
                second[i] = static_cast<int>(m.vertices.size());
                m.vertices.push_back({static_cast<float>(x), static_cast<float>(y), 0});
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int i00 = y * (w + 1) + x, i10 = i00 + 1, i01 = i00 + w + 1, i11 = i01 + 1;
            // The quad's left corners take the second copy (right of a seam), its right corners
            // the first copy (left of the next seam).
            auto v = [&](int i, bool left) { return left ? second[i] : first[i]; };
            m.faces.push_back({v(i00, true), v(i10, false), v(i11, false)});
            m.faces.push_back({v(i11, false), v(i01, true), v(i00, true)});
            m.welded.push_back({i00, i10, i11});
            m.welded.push_back({i11, i01, i00});
        }
    }
    return m;
}
