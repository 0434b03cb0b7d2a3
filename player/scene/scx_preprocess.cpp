// Load-time preprocessing of a scene: the camera tangents, the face normals and centres, the
// neighbours (through the format's O(F log F) search) and the fixed shadow-volume index pattern.
// The arrays are allocated by the loader before these run.
#include "scene/scx.h"

#include "scx/scx_format.h"

namespace {

// One tangent per key: (K[i+1] - K[i-1]) / 6 inside the track, one-sided at its ends; a track of a
// single key has no direction and gets a zero tangent.
void easeTrack(const _SCX_KEYVECTOR* keys, int32_t n, _SCX_VECTOR* ease) {
    auto d = [](const _SCX_KEYVECTOR& a, const _SCX_KEYVECTOR& b) {
        return _SCX_VECTOR{static_cast<float>((double(b.x) - a.x) / 6.0),
                           static_cast<float>((double(b.y) - a.y) / 6.0),
                           static_cast<float>((double(b.z) - a.z) / 6.0)};
    };
    if (n <= 0 || !keys || !ease) return;
    if (n == 1) {
        vecZero(ease[0]);
        return;
    }
    ease[0] = d(keys[0], keys[1]);
    ease[n - 1] = d(keys[n - 2], keys[n - 1]);
    for (int32_t i = 1; i < n - 1; ++i)
        ease[i] = d(keys[i - 1], keys[i + 1]);
}

} // namespace

void scxComputeCameraEase(_SCX_SCENE* scene) {
    easeTrack(scene->camposkeys, scene->camposkeycount, scene->camposease);
    easeTrack(scene->camtargetkeys, scene->camtargetkeycount, scene->camtargetease);
}

void scxComputeFaceData(_SCX_OBJECT* object) {
    if (!object->faces || !object->vertices || !object->facenormals || !object->facecenters) return;
    const _SCX_VECTOR* p = object->vertices;
    for (int32_t f = 0; f < object->facecount; ++f) {
        const _SCX_FACE& t = object->faces[f];
        // The normal of the corner order c, b, a: (a - b) x (c - b).
        _SCX_VECTOR u, w, n;
        vecSub(p[t.a], p[t.b], u);
        vecSub(p[t.c], p[t.b], w);
        vecCross(u, w, n);
        vecNormalize(n, object->facenormals[f]);
        const _SCX_VECTOR &a = p[t.a], &b = p[t.b], &c = p[t.c];
        object->facecenters[f] = {static_cast<float>((double(b.x) + a.x + c.x) / 3.0),
                                  static_cast<float>((double(b.y) + a.y + c.y) / 3.0),
                                  static_cast<float>((double(b.z) + a.z + c.z) / 3.0)};
    }
}

void scxComputeNeighbours(_SCX_OBJECT* object) {
    // Without welded faces the corners of the faces themselves say which edges are shared.
    const _SCX_FACE* welded = object->weldedfaces ? object->weldedfaces : object->faces;
    ScxFindNeighbours(welded, object->facecount, object->neighbours);
}

void scxFillVolumeIndex(_SCX_SCENE* scene, int32_t T) {
    if (!scene->volumeindex || T <= 0) return;
    // Quad q takes the vertices 4q..4q+3 and the triangles 2q and 2q + 1.
    for (int32_t q = 0; q < 3 * T; ++q) {
        int32_t v = 4 * q;
        scene->volumeindex[2 * q] = {v, v + 1, v + 2};
        scene->volumeindex[2 * q + 1] = {v + 2, v + 3, v};
    }
}
