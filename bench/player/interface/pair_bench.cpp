// The blurs' layer pairs in one pass (ours) against the same layers drawn one at a time (the
// peer), at 800 x 600 in the show's hidden window: the glow's two added layers (quads larger than
// the frame) and the vertical blur's two alpha layers (shifted, so each is also drawn alone in a
// strip). Each draw is waited for (a one-pixel read), so the time is the rasteriser's.
//
//   glider-pair-bench [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdint>

#include "interface/ife.h"
#include "interface/ife_cover.h"
#include "paired.h"
#include "show_start.h"
#include "startup/gl.h"
#include "timeline/timeline.h"

namespace {

// Layers 1 and 2 of `iface` (the pair after its copy layer) at v, merged or one by one.
void pairAgainstSingles(benchmark::State& state, const ife_interface& iface, float v) {
    if (iface.layercount < 3 || !iface.layers) {
        state.SkipWithError("the interface has no pair after its first layer");
        return;
    }
    const ife_interface single1{1, 0, &iface.layers[1]}, single2{1, 0, &iface.layers[2]};
    const ife_interface pair{2, 0, &iface.layers[1]};
    glViewport(0, 0, 800, 600);
    auto ours = [&] {
        ifeDraw(&pair, v);
        waitForPicture();
    };
    auto peer = [&] {
        ifeDraw(&single1, v);
        ifeDraw(&single2, v);
        waitForPicture();
    };
    paired(state, ours, peer);
    state.counters["ours_ms"] = state.counters["ours_ns"].value / 1e6;
    state.counters["peer_ms"] = state.counters["peer_ns"].value / 1e6;
}

void BM_GlowAddedPair(benchmark::State& state) {
    pairAgainstSingles(state, h1Blur, 400);
}
void BM_BlurAlphaPair(benchmark::State& state) {
    pairAgainstSingles(state, vBlur, 600);
}
BENCHMARK(BM_GlowAddedPair)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BlurAlphaPair)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return runShowBenchmarks(GLIDER_SHOW_DIR, "glider-pair-bench", argc, argv);
}
