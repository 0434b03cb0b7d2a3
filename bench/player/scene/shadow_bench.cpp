// Shadow-volume construction per frame for one closed 50 000-face caster (a sphere of 250 slices
// and 101 stacks, about half of it lit): the light test, the silhouette and the extruded quads.
// The peer is the least any construction must do: one dot product per face over the same centre
// and normal arrays. Besides the ratio, ours_ms is the construction's time per frame.
#include "paired.h"
#include "test_scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The light circles the sphere slowly, so every frame sees a slightly different silhouette.
_SCX_VECTOR lightAt(int frame) {
    const double a = frame * 0.01;
    return {static_cast<float>(30 * std::cos(a)), static_cast<float>(30 * std::sin(a)), 20.0f};
}

void BM_ShadowVolume50k(benchmark::State& state) {
    TestScene ts;
    const int32_t caster = ts.addObject(sphereMesh(250, 101, 5.0f), ts.addMaterial());
    _SCX_SCENE* scene = ts.finish(false);
    const _SCX_OBJECT& o = ts.object(caster);
    if (o.facecount != 50000) {
        state.SkipWithError("the sphere does not have 50 000 faces");
        return;
    }
    std::vector<uint8_t> facing(static_cast<size_t>(o.facecount));
    int frameOurs = 0, framePeer = 0;
    int64_t quads = 0;

    auto ours = [&] {
        quads += scxBuildShadowVolume(scene, caster, lightAt(frameOurs++), 0);
        benchmark::DoNotOptimize(scene->volume);
        benchmark::ClobberMemory();
    };
    auto peer = [&] {
        const _SCX_VECTOR l = lightAt(framePeer++);
        const _SCX_VECTOR* c = o.facecenters;
        const _SCX_VECTOR* n = o.facenormals;
        for (int32_t f = 0; f < o.facecount; ++f)
            facing[f] = (c[f].x - l.x) * n[f].x + (c[f].y - l.y) * n[f].y + (c[f].z - l.z) * n[f].z > 0.0f;
        benchmark::DoNotOptimize(facing.data());
        benchmark::ClobberMemory();
    };
    paired(state, ours, peer);
    state.counters["ours_ms"] = state.counters["ours_ns"].value / 1e6;
    state.counters["quads_per_frame"] = frameOurs ? static_cast<double>(quads) / frameOurs : 0;
}
BENCHMARK(BM_ShadowVolume50k)->Unit(benchmark::kMicrosecond);

} // namespace
