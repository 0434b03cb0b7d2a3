// A layer's place and colour at a time, and the parts of the interface space its quad covers.
#include "interface/ife_layer_at.h"
#include "interface/ife.h"
#include "interface/ife_cover.h"

#include <cmath>
#include <numbers>

namespace {

struct KeySpan {
    int from, to;
    float f;
};

// from = the last key at or before t (0 if none), to = the first key at or after t (the last key
// if none); f runs from 0 at `from` to 1 at `to`.
KeySpan findKeys(const ife_layer& layer, float t) {
    KeySpan span{0, layer.keycount - 1, 0.0f};
    for (int j = 0; j < layer.keycount; ++j)
        if (t >= static_cast<float>(layer.keys[j].time)) span.from = j;
    for (int j = 0; j < layer.keycount; ++j) {
        if (t <= static_cast<float>(layer.keys[j].time)) {
            span.to = j;
            break;
        }
    }
    if (span.from != span.to) {
        float t0 = static_cast<float>(layer.keys[span.from].time);
        float t1 = static_cast<float>(layer.keys[span.to].time);
        // Two keys at the same time would divide by zero: the earlier key's values stand.
        if (t1 != t0) span.f = (t - t0) / (t1 - t0);
    }
    return span;
}

} // namespace

LayerAt ifeLayerAt(const ife_layer& layer, float t) {
    KeySpan s = findKeys(layer, t);
    const ife_keys& a = layer.keys[s.from];
    const ife_keys& b = layer.keys[s.to];
    auto mix = [&](float ka, float kb) { return ifeInterpolate(a.interp, ka, kb, s.f); };
    return LayerAt{mix(a.x, b.x),
                   mix(a.y, b.y),
                   mix(a.width, b.width) / 2,
                   mix(a.height, b.height) / 2,
                   mix(a.angle, b.angle),
                   mix(a.r, b.r),
                   mix(a.g, b.g),
                   mix(a.b, b.b),
                   mix(a.a, b.a)};
}

bool ifeQuadCoversSpace(const LayerAt& at) {
    // Each corner of the space, in the quad's own axes, lies within its half sizes.
    const double turn = -static_cast<double>(at.angle) * std::numbers::pi / 180.0;
    const double c = std::cos(turn), s = std::sin(turn);
    for (const double x : {0.0, 1024.0})
        for (const double y : {0.0, 768.0}) {
            const double dx = x - at.x, dy = y - at.y;
            const double u = dx * c - dy * s, v = dx * s + dy * c;
            if (!(std::fabs(u) <= at.w && std::fabs(v) <= at.h)) return false;
        }
    return true;
}

bool ifeLayerDrawsBottomUp(const ife_layer& layer, bool turnBuffers) {
    int buffer = -1;
    const IfeTexture kind = IfeTextureKindOf(layer.texture, &buffer);
    if (kind == IfeTexture::Buffer && buffer >= 0 && buffer < IFE_BUFFERS)
        return ifeBufferTurned[buffer] != turnBuffers;
    return kind == IfeTexture::Framebuffer || kind == IfeTexture::Glow;
}
