// Procedural meshes for the show's scenes.
#include "mesh.h"

#include <cmath>
#include <map>
#include <tuple>

namespace showgen {
namespace {

// Builds the scenes' solids by evaluating a position formula over a grid or by listing corners,
// then derives normals and a second, welded face list from the result. The curved shapes all pass
// through surface(), which ends in computeNormals(), which in turn calls weld(). Box and shard
// give every flat side its own vertices instead, so their edges stay hard. Closed shapes whose
// winding may be inverted go through outward(), which tests the signed volume and flips if needed.
// faces and welded stay parallel: entry f of both is the same triangle.
constexpr float kPi = 3.14159265358979f;

_SCX_VECTOR sub(_SCX_VECTOR a, _SCX_VECTOR b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
_SCX_VECTOR cross(_SCX_VECTOR a, _SCX_VECTOR b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector has no direction, so it becomes +z instead of dividing by zero. This covers a
// vertex that no face uses and face normals that cancel out.
_SCX_VECTOR normalised(_SCX_VECTOR a) {
    float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? _SCX_VECTOR{a.x / l, a.y / l, a.z / l} : _SCX_VECTOR{0, 0, 1};
}
_SCX_VECTOR faceNormal(const Mesh& m, const _SCX_FACE& f) {
    const auto &a = m.vertices[static_cast<size_t>(f.a)], &b = m.vertices[static_cast<size_t>(f.b)],
               &c = m.vertices[static_cast<size_t>(f.c)];
    // The cross product's length is twice the triangle's area, so large faces weigh more when
    // these are summed, and a triangle collapsed to a line adds nothing.
    return cross(sub(b, a), sub(c, a)); // area-weighted
}
// Positions compared after rounding to 1/1024 unit, so that seam vertices computed by different
// formulas (cos 0 and cos 2 pi) still meet.
std::tuple<long, long, long> key(_SCX_VECTOR p) {
    return {std::lround(p.x * 1024.0f), std::lround(p.y * 1024.0f), std::lround(p.z * 1024.0f)};
}

// Turns a closed mesh's faces outwards (the parameter order of a generator may run clockwise).
void outward(Mesh& m, bool smooth) {
    // The sign only means something for a closed mesh, so open surfaces must not be passed here.
    // After a flip the stored normals point inwards and have to be rebuilt, with the same smooth
    // setting the mesh was made with.
    if (signedVolume6(m) >= 0) return;
    flipFaces(m);
    computeNormals(m, smooth);
}

} // namespace

// A xorshift step. A state of zero would stay zero for good; the +1 in the constructor makes seed
// 0 start from state 1.
float Scatter::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1.0 is
    // never reached.
    return static_cast<float>(state >> 8) / 16777216.0f;
}

void weld(Mesh& m) {
    // emplace keeps an existing entry, so canon[i] is the lowest index at that position. If
    // vertices 0 and 8 coincide, both map to 0.
    std::map<std::tuple<long, long, long>, int32_t> first;
    std::vector<int32_t> canon(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i)
        canon[i] = first.emplace(key(m.vertices[i]), static_cast<int32_t>(i)).first->second;
    m.welded.resize(m.faces.size());
    for (size_t f = 0; f < m.faces.size(); ++f) {
        // Only the indices are redirected; vertices and faces keep their duplicates, because those
        // carry different texture coordinates along a seam.
        const _SCX_FACE& t = m.faces[f];
        m.welded[f] = {canon[static_cast<size_t>(t.a)], canon[static_cast<size_t>(t.b)],
                       canon[static_cast<size_t>(t.c)]};
    }
}

void computeNormals(Mesh& m, bool smooth) {
    // Must come first: the smooth branch below reads m.welded.
    weld(m);
    std::vector<_SCX_VECTOR> sum(m.vertices.size(), {0, 0, 0});
    for (size_t f = 0; f < m.faces.size(); ++f) {
        _SCX_VECTOR n = faceNormal(m, m.faces[f]);
        // Smooth sums gather at the lowest index of each position, so faces on both sides of a
        // seam contribute. Otherwise they gather at the face's own vertices, which looks flat only
        // if no two faces share a vertex.
        const _SCX_FACE& w = smooth ? m.welded[f] : m.faces[f];
        for (int32_t v : {w.a, w.b, w.c}) {
            auto& s = sum[static_cast<size_t>(v)];
            s.x += n.x, s.y += n.y, s.z += n.z;
        }
    }
    m.normals.resize(m.vertices.size());
    std::map<std::tuple<long, long, long>, int32_t> first;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        // Repeats the lookup of weld() in the same index order, so every duplicate finds the
        // vertex that holds its sum and gets the same normal.
        size_t from = i;
        if (smooth)
            from =
                static_cast<size_t>(first.emplace(key(m.vertices[i]), static_cast<int32_t>(i)).first->second);
        m.normals[i] = normalised(sum[from]);
    }
}

// Swapping two corners reverses the turn. Both lists are changed to keep them parallel, but
// normals are left alone; the caller recomputes them.
void flipFaces(Mesh& m) {
    for (auto& f : m.faces)
        std::swap(f.b, f.c);
    for (auto& f : m.welded)
        std::swap(f.b, f.c);
}

// Adds a·(b×c) per face, six times the signed volume of the tetrahedron from the origin. For a
// closed mesh the parts outside cancel, wherever the mesh lies: a unit cube gives 6.
double signedVolume6(const Mesh& m) {
    double v = 0;
    for (const auto& f : m.faces) {
        const auto &a = m.vertices[static_cast<size_t>(f.a)], &b = m.vertices[static_cast<size_t>(f.b)],
                   &c = m.vertices[static_cast<size_t>(f.c)];
        _SCX_VECTOR bc = cross(b, c);
        v += static_cast<double>(a.x) * bc.x + static_cast<double>(a.y) * bc.y +
             static_cast<double>(a.z) * bc.z;
    }
    return v;
}

void append(Mesh& a, const Mesh& b) {
    // Taken before the insert, as it is the offset of b's first vertex: with 24 vertices in a, b's
    // index 3 becomes 27.
    const auto base = static_cast<int32_t>(a.vertices.size());
    a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
    a.normals.insert(a.normals.end(), b.normals.begin(), b.normals.end());
    a.texcoords.insert(a.texcoords.end(), b.texcoords.begin(), b.texcoords.end());
    // Colours stay one per vertex only if both meshes have them or neither does.
    a.colors.insert(a.colors.end(), b.colors.begin(), b.colors.end());
    for (const auto& f : b.faces)
        a.faces.push_back({f.a + base, f.b + base, f.c + base});
    // Welds across the join, so touching parts share welded indices. Normals are kept as they
    // were, which preserves each part's flat or smooth shading.
    weld(a);
}

Mesh surface(int nu, int nv, const std::function<_SCX_VECTOR(float, float)>& at, float tileU, float tileV,
             bool smooth) {
    Mesh m;
    // One more vertex than cells each way, so a closed surface repeats its first column at u = 1
    // and the texture runs on to tileU instead of jumping back to 0. nu and nv must be at least 1.
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(nu),
                  v = static_cast<float>(j) / static_cast<float>(nv);
            m.vertices.push_back(at(u, v));
            m.texcoords.push_back({u * tileU, v * tileV});
        }
    // Cells in u order first, so that faces run along u (the knot's length).
    auto idx = [nu](int i, int j) { return static_cast<int32_t>(j * (nu + 1) + i); };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            // Both triangles share the diagonal and turn from u towards v, so the front side is
            // where du × dv points.
            m.faces.push_back({idx(i, j), idx(i + 1, j), idx(i + 1, j + 1)});
            m.faces.push_back({idx(i, j), idx(i + 1, j + 1), idx(i, j + 1)});
        }
    computeNormals(m, smooth);
    return m;
}

Mesh box(_SCX_VECTOR c, _SCX_VECTOR s, float tileV) {
    Mesh m;
    const float hx = s.x / 2, hy = s.y / 2, hz = s.z / 2;
    // Each side: an origin corner and two edge vectors whose cross product points outwards.
    const _SCX_VECTOR sides[6][3] = {
        {{-hx, -hy, -hz}, {2 * hx, 0, 0}, {0, 0, 2 * hz}}, // -y
        {{hx, -hy, -hz}, {0, 2 * hy, 0}, {0, 0, 2 * hz}},  // +x
        {{hx, hy, -hz}, {-2 * hx, 0, 0}, {0, 0, 2 * hz}},  // +y
        {{-hx, hy, -hz}, {0, -2 * hy, 0}, {0, 0, 2 * hz}}, // -x
        {{-hx, -hy, hz}, {2 * hx, 0, 0}, {0, 2 * hy, 0}},  // top
        {{-hx, hy, -hz}, {2 * hx, 0, 0}, {0, -2 * hy, 0}}, // bottom
    };
    for (int k = 0; k < 6; ++k) {
        const auto& [o, e1, e2] = sides[k];
        const float tv = k < 4 ? tileV : 1.0f;
        const auto base = static_cast<int32_t>(m.vertices.size());
        for (int q = 0; q < 4; ++q) {
            // q walks the corners (0,0), (1,0), (1,1), (0,1), which gives both triangles the turn
            // of e1 × e2.
            float a = (q == 1 || q == 2) ? 1.0f : 0.0f, b = q >= 2 ? 1.0f : 0.0f;
            m.vertices.push_back({c.x + o.x + a * e1.x + b * e2.x, c.y + o.y + a * e1.y + b * e2.y,
                                  c.z + o.z + a * e1.z + b * e2.z});
            m.texcoords.push_back({a, b * tv});
        }
        m.faces.push_back({base, base + 1, base + 2});
        m.faces.push_back({base, base + 2, base + 3});
    }
    computeNormals(m, false);
    return m;
}

Mesh torus(float major, float minor, int nu, int nv) {
    Mesh m = surface(
        nu, nv,
        [&](float u, float v) {
            float a = u * 2 * kPi, b = v * 2 * kPi, r = major + minor * std::cos(b);
            return _SCX_VECTOR{r * std::cos(a), r * std::sin(a), minor * std::sin(b)};
        },
        8.0f, 1.0f, true);
    outward(m, true);
    return m;
}

Mesh torusKnot(int p, int q, float scale, float tube, int along, int around) {
    auto centre = [&](float t) {
        // r runs from 1 to 3, so the centre line never touches the origin, which the frame below
        // depends on. p and q are whole numbers, so the curve closes after one turn of t.
        float r = 2.0f + std::cos(static_cast<float>(q) * t);
        return _SCX_VECTOR{scale * r * std::cos(static_cast<float>(p) * t),
                           scale * r * std::sin(static_cast<float>(p) * t),
                           -scale * std::sin(static_cast<float>(q) * t)};
    };
    Mesh m = surface(
        along, around,
        [&](float u, float v) {
            float t = u * 2 * kPi, dt = 0.001f;
            _SCX_VECTOR c = centre(t), d = normalised(sub(centre(t + dt), centre(t - dt)));
            // A frame around the tangent: towards the knot's axis and across it.
            _SCX_VECTOR side = normalised(cross(d, c));
            // This is the part of c perpendicular to the tangent, pointing away from the origin.
            // The frame depends only on the place on the curve, so the tube's ends meet without a
            // twist.
            _SCX_VECTOR up = normalised(cross(side, d));
            float b = v * 2 * kPi, cb = std::cos(b) * tube, sb = std::sin(b) * tube;
            return _SCX_VECTOR{c.x + side.x * cb + up.x * sb, c.y + side.y * cb + up.y * sb,
                               c.z + side.z * cb + up.z * sb};
        },
        24.0f, 1.0f, true);
    outward(m, true);
    return m;
}

Mesh sphere(_SCX_VECTOR c, float radius, int rings, int segments) {
    Mesh m = surface(
        segments, rings,
        [&](float u, float v) {
            // b runs from -90 to +90 degrees, so the first and last rows shrink to the poles.
            // Triangles collapsed there have next to no area and barely affect normals or volume.
            float a = u * 2 * kPi, b = (v - 0.5f) * kPi;
            return _SCX_VECTOR{c.x + radius * std::cos(b) * std::cos(a),
                               c.y + radius * std::cos(b) * std::sin(a), c.z + radius * std::sin(b)};
        },
        2.0f, 1.0f, true);
    outward(m, true);
    return m;
}

Mesh shard(_SCX_VECTOR c, float radius, Scatter& rng) {
    // An octahedron with its six corners pulled in and out; flat faces show the facets.
    const _SCX_VECTOR dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    _SCX_VECTOR p[6];
    for (int i = 0; i < 6; ++i) {
        // Six draws per shard, in corner order, so adding or reordering shards changes all later
        // ones from the same rng. With radius 1 the z corners end up 0.8 to 2.08 from the centre.
        float r = radius * rng.range(0.5f, 1.3f);
        p[i] = {c.x + dirs[i].x * r, c.y + dirs[i].y * r, c.z + dirs[i].z * r * 1.6f};
    }
    const int tris[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                            {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    Mesh m;
    for (const auto& t : tris) {
        const auto base = static_cast<int32_t>(m.vertices.size());
        for (int k = 0; k < 3; ++k) {
            m.vertices.push_back(p[t[k]]);
            m.texcoords.push_back({k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f});
        }
        m.faces.push_back({base, base + 1, base + 2});
    }
    computeNormals(m, false);
    outward(m, false);
    return m;
}

Mesh terrain(int n, float half, float tile, const std::function<float(float, float)>& height) {
    // A height field is open, so its signed volume says nothing about its winding and outward() is
    // not used.
    Mesh m = surface(
        n, n,
        [&](float u, float v) {
            float x = (u * 2 - 1) * half, y = (v * 2 - 1) * half;
            return _SCX_VECTOR{x, y, height(x, y)};
        },
        tile, tile, true);
    // u along x, v along y: the cells already turn counter-clockwise seen from above.
    return m;
}

} // namespace showgen
