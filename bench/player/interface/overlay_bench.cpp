// A whole-frame buffer shown over the frame, as the show's glow overlay draws it (ours: nearest
// filtering, since every pixel centre falls on a texel centre) against the same quad with the
// buffer's linear filters (the peer: the picture is the same), at 800 x 600 in the show's hidden
// window, blended as the glow is. Each draw is waited for (a one-pixel read), so the time is the
// rasteriser's.
//
//   glider-overlay-bench [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "interface/blend.h"
#include "kap/kap_write.h"
#include "paired.h"
#include "show_start.h"
#include "startup/gl.h"
#include "timeline/operators.h"
#include "timeline/timeline.h"

namespace {

constexpr uint8_t kBuffer = 4, kBlend = 2;

void BM_WholeFrameOverlay(benchmark::State& state) {
    glViewport(0, 0, 800, 600);
    // The frame grabbed into the buffer, as the glow's grab does.
    glBindTexture(GL_TEXTURE_2D, bufferTextures[kBuffer]);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 800, 600, 0);
    const KapOperatorSpec overlay = KapBufferOverlay(255, 210, 170, kBuffer, kBlend);
    KAP_Operator op{};
    op.optype = overlay.optype;
    std::memcpy(op.params, overlay.params, sizeof op.params);
    auto ours = [&] {
        OpBufferOverlay(op, 70);
        waitForPicture();
    };
    // The same state and quad (the overlay has just set the rest), with the buffer's linear
    // filters.
    auto peer = [&] {
        glEnable(GL_TEXTURE_2D);
        glColor3f(0.07f, 0.07f * 210 / 255, 0.07f * 170 / 255);
        ApplyBlendMode(OverlayBlendMode(kBlend));
        glBindTexture(GL_TEXTURE_2D, bufferTextures[kBuffer]);
        glBegin(GL_QUADS);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glEnd();
        waitForPicture();
    };
    paired(state, ours, peer);
    state.counters["ours_ms"] = state.counters["ours_ns"].value / 1e6;
    state.counters["peer_ms"] = state.counters["peer_ns"].value / 1e6;
}
BENCHMARK(BM_WholeFrameOverlay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return runShowBenchmarks(GLIDER_SHOW_DIR, "glider-overlay-bench", argc, argv);
}
