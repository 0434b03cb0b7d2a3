// Key tracks: the camera's two Catmull-Rom tracks (cubic Bezier segments whose handles are the
// load-time tangents) and the linear position tracks of objects and lights. All of them clamp to
// their end keys and search the segment whose start key is at or before t and whose end key is
// after it.
//
// Keys are meant to be in ascending time order. For keys out of order the search may find no
// segment; it then keeps the segment it found last for the same track (remembered per key array),
// and every index is clamped to the track, so nothing is ever read outside it.
#include "scene/scx.h"

#include <cstdint>

_SCX_VECTOR cameraeye{};
_SCX_VECTOR cameratarget{};

namespace {

// The segment found last per track, keyed by the track's key array. Direct-mapped: a track whose
// slot another track took starts again from segment 0, which only matters when no segment
// matches. A fixed table, so evaluation never allocates.
struct LastSegment {
    const _SCX_KEYVECTOR* keys;
    int32_t segment;
};
constexpr size_t kLastSegmentSlots = 1024;
LastSegment lastSegments[kLastSegmentSlots];

LastSegment& lastSegmentOf(const _SCX_KEYVECTOR* keys) {
    const auto bits = reinterpret_cast<uintptr_t>(keys);
    LastSegment& slot = lastSegments[(bits >> 4 ^ bits >> 14) % kLastSegmentSlots];
    if (slot.keys != keys) slot = LastSegment{keys, 0};
    return slot;
}

// Where t falls on a track of n >= 1 keys: the clamped end key (clamped set, index in `key`), or
// the segment `key`..`key` + 1 and the fraction f along it.
struct TrackSpot {
    bool clamped;
    int32_t key;
    double f;
};

TrackSpot findSpot(const _SCX_KEYVECTOR* keys, int32_t n, float t) {
    const double time = t;
    // Written so that a time that is not a number takes the first key as well.
    if (!(time > keys[0].time)) return TrackSpot{true, 0, 0.0};
    if (time >= keys[n - 1].time) return TrackSpot{true, n - 1, 0.0};

    LastSegment& last = lastSegmentOf(keys);
    int32_t j = -1;
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (keys[i].time <= time && time < keys[i + 1].time) {
            j = i;
            break;
        }
    }
    if (j < 0) j = last.segment; // none matches
    if (j > n - 2) j = n - 2;
    if (j < 0) j = 0;
    last.segment = j;

    const double span = static_cast<double>(keys[j + 1].time) - keys[j].time;
    // A segment whose keys share a time is only reached through the fallback: stay on its start.
    const double f = span != 0.0 ? (time - keys[j].time) / span : 0.0;
    return TrackSpot{false, j, f};
}

_SCX_VECTOR keyPosition(const _SCX_KEYVECTOR& k) {
    return _SCX_VECTOR{k.x, k.y, k.z};
}

_SCX_VECTOR linearAt(const _SCX_KEYVECTOR* keys, int32_t n, float t) {
    if (!keys || n <= 0) return _SCX_VECTOR{0, 0, 0};
    const TrackSpot s = findSpot(keys, n, t);
    const _SCX_KEYVECTOR& a = keys[s.key];
    if (s.clamped) return keyPosition(a);
    const _SCX_KEYVECTOR& b = keys[s.key + 1];
    return _SCX_VECTOR{static_cast<float>(a.x + (static_cast<double>(b.x) - a.x) * s.f),
                       static_cast<float>(a.y + (static_cast<double>(b.y) - a.y) * s.f),
                       static_cast<float>(a.z + (static_cast<double>(b.z) - a.z) * s.f)};
}

// One Bezier component: g^3 p0 + 3 g^2 f (p0 + e0) + 3 g f^2 (p1 - e1) + f^3 p1.
float bezier(double p0, double e0, double p1, double e1, double f) {
    const double g = 1.0 - f;
    return static_cast<float>(g * g * g * p0 + 3.0 * g * g * f * (p0 + e0) + 3.0 * g * f * f * (p1 - e1) +
                              f * f * f * p1);
}

// A camera track; without tangents (no ease array) the handles sit on the keys.
void cameraTrackAt(const _SCX_KEYVECTOR* keys, const _SCX_VECTOR* ease, int32_t n, float t,
                   _SCX_VECTOR& out) {
    if (!keys || n <= 0) return;
    const TrackSpot s = findSpot(keys, n, t);
    const _SCX_KEYVECTOR& a = keys[s.key];
    if (s.clamped) {
        out = keyPosition(a);
        return;
    }
    const _SCX_KEYVECTOR& b = keys[s.key + 1];
    const _SCX_VECTOR zero{0, 0, 0};
    const _SCX_VECTOR& ea = ease ? ease[s.key] : zero;
    const _SCX_VECTOR& eb = ease ? ease[s.key + 1] : zero;
    out = _SCX_VECTOR{bezier(a.x, ea.x, b.x, eb.x, s.f), bezier(a.y, ea.y, b.y, eb.y, s.f),
                      bezier(a.z, ea.z, b.z, eb.z, s.f)};
}

} // namespace

void scxCameraAt(const _SCX_SCENE* scene, float t) {
    if (!scene) return;
    cameraTrackAt(scene->camposkeys, scene->camposease, scene->camposkeycount, t, cameraeye);
    cameraTrackAt(scene->camtargetkeys, scene->camtargetease, scene->camtargetkeycount, t, cameratarget);
}

_SCX_VECTOR scxObjectPositionAt(const _SCX_SCENE* scene, int32_t index, float t) {
    if (!scene || !scene->objects || index < 0 || index >= scene->objectcount) return _SCX_VECTOR{0, 0, 0};
    const _SCX_OBJECT& object = scene->objects[index];
    return linearAt(object.poskeys, object.poskeycount, t);
}

_SCX_VECTOR scxLightPositionAt(const _SCX_SCENE* scene, int32_t index, float t) {
    if (!scene || index < 0 || index >= SCX_LIGHTS) return _SCX_VECTOR{0, 0, 0};
    const _SCX_LIGHT& light = scene->lights[index];
    return linearAt(light.poskeys, light.poskeycount, t);
}
