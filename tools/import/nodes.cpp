// Space and time: the model's axes and units turned into the scene's, and node transforms
// evaluated over an animation (linear positions and scales, spherical rotations between keys).
#include "import_internal.h"

#include <algorithm>
#include <cmath>

namespace import {

_SCX_VECTOR toScenePoint(const aiVector3D& p, const ImportOptions& options) {
    const float s = options.scale;
    // +y up turned to +z up is a quarter turn about x: (x, y, z) -> (x, -z, y). A rotation keeps
    // the winding of every face, so front faces stay front faces.
    if (options.up == UpAxis::Y) return {p.x * s, -p.z * s, p.y * s};
    return {p.x * s, p.y * s, p.z * s};
}

_SCX_VECTOR toSceneDirection(const aiVector3D& d, const ImportOptions& options) {
    ImportOptions unscaled = options;
    unscaled.scale = 1.0f;
    _SCX_VECTOR v = toScenePoint(d, unscaled);
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0) v = {v.x / length, v.y / length, v.z / length};
    return v;
}

namespace {

const aiNodeAnim* channelOf(const aiNode* node, const aiAnimation* animation) {
    if (!animation) return nullptr;
    for (unsigned i = 0; i < animation->mNumChannels; ++i)
        if (animation->mChannels[i]->mNodeName == node->mName) return animation->mChannels[i];
    return nullptr;
}

// Index of the last key at or before `ticks` (0 when `ticks` is before the first).
template <typename Key> unsigned keyBefore(const Key* keys, unsigned count, double ticks) {
    unsigned k = 0;
    while (k + 1 < count && keys[k + 1].mTime <= ticks)
        ++k;
    return k;
}

template <typename Key> float fractionAfter(const Key* keys, unsigned count, unsigned k, double ticks) {
    if (k + 1 >= count) return 0.0f;
    const double span = keys[k + 1].mTime - keys[k].mTime;
    if (span <= 0 || ticks <= keys[k].mTime) return 0.0f;
    return static_cast<float>(std::fmin(1.0, (ticks - keys[k].mTime) / span));
}

aiVector3D lerpKeys(const aiVectorKey* keys, unsigned count, double ticks) {
    const unsigned k = keyBefore(keys, count, ticks);
    const float f = fractionAfter(keys, count, k, ticks);
    if (f == 0.0f) return keys[k].mValue;
    return keys[k].mValue + (keys[k + 1].mValue - keys[k].mValue) * f;
}

aiQuaternion slerpKeys(const aiQuatKey* keys, unsigned count, double ticks) {
    const unsigned k = keyBefore(keys, count, ticks);
    const float f = fractionAfter(keys, count, k, ticks);
    if (f == 0.0f) return keys[k].mValue;
    aiQuaternion out;
    aiQuaternion::Interpolate(out, keys[k].mValue, keys[k + 1].mValue, f);
    return out.Normalize();
}

aiMatrix4x4 localAt(const aiNode* node, const aiAnimation* animation, double ticks) {
    const aiNodeAnim* channel = channelOf(node, animation);
    if (!channel) return node->mTransformation;
    aiVector3D restScale, restPosition;
    aiQuaternion restRotation;
    node->mTransformation.Decompose(restScale, restRotation, restPosition);
    const aiVector3D position = channel->mNumPositionKeys
                                    ? lerpKeys(channel->mPositionKeys, channel->mNumPositionKeys, ticks)
                                    : restPosition;
    const aiQuaternion rotation = channel->mNumRotationKeys
                                      ? slerpKeys(channel->mRotationKeys, channel->mNumRotationKeys, ticks)
                                      : restRotation;
    const aiVector3D scale = channel->mNumScalingKeys
                                 ? lerpKeys(channel->mScalingKeys, channel->mNumScalingKeys, ticks)
                                 : restScale;
    return aiMatrix4x4(scale, rotation, position);
}

} // namespace

aiMatrix4x4 nodeGlobalAt(const aiNode* node, const aiAnimation* animation, double ticks) {
    aiMatrix4x4 m = localAt(node, animation, ticks);
    for (const aiNode* p = node->mParent; p; p = p->mParent)
        m = localAt(p, animation, ticks) * m;
    return m;
}

bool nodeIsAnimated(const aiNode* node, const aiAnimation* animation) {
    for (const aiNode* n = node; n; n = n->mParent)
        if (channelOf(n, animation)) return true;
    return false;
}

double ticksPerSecond(const aiAnimation* animation) {
    return animation && animation->mTicksPerSecond > 0 ? animation->mTicksPerSecond : 25.0;
}

std::vector<double> sampleTicks(const aiAnimation* animation, int keyRate) {
    if (!animation || animation->mDuration <= 0 || keyRate <= 0) return {0.0};
    // At most kMaxSamples keys per track: a very long animation is sampled more sparsely rather
    // than filling memory.
    constexpr double kMaxSamples = 100000;
    const double step = std::max(ticksPerSecond(animation) / keyRate, animation->mDuration / kMaxSamples);
    std::vector<double> out;
    for (int i = 0; i * step < animation->mDuration - step * 1e-3; ++i)
        out.push_back(i * step);
    out.push_back(animation->mDuration);
    return out;
}

int32_t keyTime(double ticks, const aiAnimation* animation, const ImportOptions& options) {
    const double t = ticks / ticksPerSecond(animation) * options.timeUnitsPerSecond;
    return static_cast<int32_t>(std::clamp(std::round(t), 0.0, 2147483647.0)); // key times are LongInts
}

bool sameLinearPart(const aiMatrix4x4& a, const aiMatrix4x4& b, float tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(a[r][c] - b[r][c]) > tolerance) return false;
    return true;
}

} // namespace import
