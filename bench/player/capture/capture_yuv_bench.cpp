// The capture's RGBA to 4:2:0 conversion (rows turned over in the same pass) against libswscale
// doing the same job the way the capture used it before (RGB0 to YUV420P, a negative stride to
// turn the rows over), on a picture with the show's kind of content (smooth gradients under
// grain), at 800 x 600 and 1920 x 1080.
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <vector>

#include "capture/video/capture_yuv.h"
#include "paired.h"

namespace {

std::vector<uint8_t> picture(int w, int h) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            uint8_t* px = &p[(static_cast<size_t>(y) * w + x) * 4];
            px[0] = static_cast<uint8_t>(std::clamp(x * 255 / w + grain, 0, 255));
            px[1] = static_cast<uint8_t>(std::clamp(y * 255 / h + grain, 0, 255));
            px[2] = static_cast<uint8_t>(std::clamp((x + y) * 127 / (w + h) + 64 + grain, 0, 255));
            px[3] = 255;
        }
    return p;
}

void BM_ToYuv420(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const std::vector<uint8_t> rgba = picture(w, h);
    std::vector<uint8_t> planes(static_cast<size_t>(w) * h * 3 / 2);
    YuvPlanes out;
    out.y = planes.data();
    out.u = out.y + static_cast<size_t>(w) * h;
    out.v = out.u + static_cast<size_t>(w) * h / 4;
    out.yStride = w;
    out.uStride = out.vStride = w / 2;
    SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_RGB0, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                     nullptr, nullptr);
    const size_t row = static_cast<size_t>(w) * 4;
    const uint8_t* src[1] = {rgba.data() + row * static_cast<size_t>(h - 1)};
    const int srcStride[1] = {-static_cast<int>(row)};
    uint8_t* dst[3] = {out.y, out.u, out.v};
    const int dstStride[3] = {w, w / 2, w / 2};
    bool ok = sws != nullptr;
    paired(
        state, [&] { ok = CapturePictureToYuv420(rgba.data(), row, h, w, h, out) && ok; },
        [&] { sws_scale(sws, src, srcStride, 0, h, dst, dstStride); }, 1, static_cast<int64_t>(rgba.size()));
    sws_freeContext(sws);
    if (!ok) state.SkipWithError("a conversion failed");
}
BENCHMARK(BM_ToYuv420)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
