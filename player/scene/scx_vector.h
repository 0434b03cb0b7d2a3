// The vector operations of the scene engine. Every component is computed in double precision from
// the inputs and converted to float once, when it is stored; all inputs are read before the output
// is written, so an output may be one of the inputs.
//
// Inline: the shadow-volume construction runs them for every lit face and silhouette edge of every
// caster each frame, where a call per operation costs measurable time. For sums, differences and
// products of two floats the double intermediate rounds to the same float as float arithmetic.
#pragma once

#include "scx/scx_records.h"

#include <cmath>

inline void vecZero(_SCX_VECTOR& v) {
    v = {0.0f, 0.0f, 0.0f};
}

inline void vecAdd(const _SCX_VECTOR& a, const _SCX_VECTOR& b, _SCX_VECTOR& out) {
    out = {static_cast<float>(double(a.x) + b.x), static_cast<float>(double(a.y) + b.y),
           static_cast<float>(double(a.z) + b.z)};
}

inline void vecSub(const _SCX_VECTOR& a, const _SCX_VECTOR& b, _SCX_VECTOR& out) {
    out = {static_cast<float>(double(a.x) - b.x), static_cast<float>(double(a.y) - b.y),
           static_cast<float>(double(a.z) - b.z)};
}

inline void vecScale(const _SCX_VECTOR& v, float s, _SCX_VECTOR& out) {
    out = {static_cast<float>(double(v.x) * s), static_cast<float>(double(v.y) * s),
           static_cast<float>(double(v.z) * s)};
}

inline void vecCross(const _SCX_VECTOR& a, const _SCX_VECTOR& b, _SCX_VECTOR& out) {
    out = {static_cast<float>(double(a.y) * b.z - double(a.z) * b.y),
           static_cast<float>(double(a.z) * b.x - double(a.x) * b.z),
           static_cast<float>(double(a.x) * b.y - double(a.y) * b.x)};
}

inline float vecLength(const _SCX_VECTOR& v) {
    return static_cast<float>(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z));
}

inline void vecNormalize(const _SCX_VECTOR& v, _SCX_VECTOR& out) {
    // The divisor is the length as stored (a float), and it is that value that is tested for 0.
    const float length = vecLength(v);
    if (length == 0.0f) {
        vecZero(out);
        return;
    }
    out = {static_cast<float>(double(v.x) / length), static_cast<float>(double(v.y) / length),
           static_cast<float>(double(v.z) / length)};
}
