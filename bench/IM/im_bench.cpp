// Speed of the image module against peers in the same run: DXT1 and DXT5 decoding of a
// 1024 x 1024 image against libsquish's decompressor (goal: at least 1.5 times its throughput),
// and txLoad of the same PNG and JPEG files against stb_image (goal: not slower). After the run
// the ratios are printed.
#include "IM.h"
#include "bench_main.h"
#include "im_api.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Filled by imStart in setUp; the DXT and load benchmarks call through it, so setUp must have
// succeeded before any of them runs.
ImApi im;

constexpr int kSide = 1024;
// The source picture, its two compressed forms and the decoders' target, made once in setUp. Ours
// and squish decode from the same bytes into the same buffer, so neither gains from its data.
std::vector<uint8_t> rgba, dxt1, dxt5, out;

bool setUp() {
    std::string why = "no temporary folder";
    // An empty folder name stops the test before imStart runs, so the initial text of why is what
    // gets printed.
    if (enterModulesFolder("im-bench").empty() || !imStart(&im, {}, &why)) {
        fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    im.txOptions(TX_OPT_BYTEORDER, 1); // red first, as the player and stb_image deliver it

    // A photo-like picture: smooth gradients with some noise.
    rgba.resize(static_cast<size_t>(kSide) * kSide * 4);
    // A fixed seed gives the same picture on every run, which keeps results comparable.
    uint32_t x = 12345;
    for (int py = 0; py < kSide; ++py)
        for (int px = 0; px < kSide; ++px) {
            x = x * 1103515245u + 12345u;
            uint8_t* p = &rgba[(static_cast<size_t>(py) * kSide + px) * 4];
            // Bits 16 to 19 give noise from 0 to 15; the lowest bits of such a generator repeat
            // after very few steps.
            int n = static_cast<int>((x >> 16) & 15);
            // The mask wraps instead of clamping: px 1020 with n 15 gives 255 + 15 = 270, stored
            // as 14.
            p[0] = static_cast<uint8_t>((px / 4 + n) & 255);
            p[1] = static_cast<uint8_t>((py / 4 + n) & 255);
            p[2] = static_cast<uint8_t>(((px + py) / 8 + n) & 255);
            p[3] = static_cast<uint8_t>((px ^ py) & 255);
        }
    // DXT1 takes 8 bytes for each 4 x 4 block, so 256 x 256 blocks need 524288 bytes; DXT5 takes
    // twice that.
    dxt1.resize(static_cast<size_t>(squish::GetStorageRequirements(kSide, kSide, squish::kDxt1)));
    dxt5.resize(static_cast<size_t>(squish::GetStorageRequirements(kSide, kSide, squish::kDxt5)));
    squish::CompressImage(rgba.data(), kSide, kSide, dxt1.data(), squish::kDxt1 | squish::kColourRangeFit);
    squish::CompressImage(rgba.data(), kSide, kSide, dxt5.data(), squish::kDxt5 | squish::kColourRangeFit);
    out.resize(rgba.size());

    // The same picture as PNG and JPEG files, written by IM's own writers (red first, 3 bytes).
    std::vector<uint8_t> rgb(static_cast<size_t>(kSide) * kSide * 3);
    for (size_t i = 0; i < static_cast<size_t>(kSide) * kSide; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + static_cast<size_t>(c)] = rgba[i * 4 + static_cast<size_t>(c)];
    txBitmap pic = txBitmapOver(kSide, kSide, 24, TX_TYPE_RGB, TX_SUB_COLOR_RGB, rgb.data(), rgb.size());
    im.txOptions(TX_OPT_PNG_ZCOMPRESSION, 6); // a usual zlib level for PNG files
    // Zero counts as success, and a failed PNG save skips the JPEG. The names are relative, so the
    // load benchmarks need the same working folder.
    return im.txSave(TX_PNG, "bench.png", &pic) == 0 && im.txSave(TX_JPEG, "bench.jpg", &pic) == 0;
}

void DXT1_ours(benchmark::State& st) {
    for (auto _ : st) {
        // 32 bits a pixel matches the 4 bytes squish writes and the size of out.
        im.DecompressDXT1(dxt1.data(), out.data(), kSide, kSide, 32);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts decoded bytes, not compressed ones: 4194304 per iteration. The 64-bit first factor
    // matters, since 512 iterations already reach 2^31.
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSide * kSide * 4);
}
void DXT1_squish(benchmark::State& st) {
    for (auto _ : st) {
        squish::DecompressImage(out.data(), kSide, kSide, dxt1.data(), squish::kDxt1);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSide * kSide * 4);
}
void DXT5_ours(benchmark::State& st) {
    for (auto _ : st) {
        im.DecompressDXT5(dxt5.data(), out.data(), kSide, kSide, 32);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSide * kSide * 4);
}
void DXT5_squish(benchmark::State& st) {
    for (auto _ : st) {
        squish::DecompressImage(out.data(), kSide, kSide, dxt5.data(), squish::kDxt5);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kSide * kSide * 4);
}

void loadOurs(benchmark::State& st, const char* name) {
    for (auto _ : st) {
        txBitmap* b = im.txLoad(name);
        if (!b) {
            // A run marked as failed is left out of the reporter's map, so main prints no ratio
            // for its pair.
            st.SkipWithError("txLoad failed");
            break;
        }
        // Freeing is timed here as it is in loadStb, so both sides pay for a whole load and
        // release.
        im.txFree(&b);
    }
}
void loadStb(benchmark::State& st, const char* name) {
    for (auto _ : st) {
        int w, h, n;
        // The final 0 keeps the file's own channel count, so stb_image adds no alpha conversion.
        unsigned char* px = stbi_load(name, &w, &h, &n, 0);
        if (!px) {
            st.SkipWithError("stbi_load failed");
            break;
        }
        stbi_image_free(px);
    }
}
void PNG_ours(benchmark::State& st) {
    loadOurs(st, "bench.png");
}
void PNG_stb(benchmark::State& st) {
    loadStb(st, "bench.png");
}
void JPEG_ours(benchmark::State& st) {
    loadOurs(st, "bench.jpg");
}
void JPEG_stb(benchmark::State& st) {
    loadStb(st, "bench.jpg");
}

// The function names become the keys main looks up. Both halves of a pair need the same unit,
// because the reported times are scaled by it before they are divided.
BENCHMARK(DXT1_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(DXT1_squish)->Unit(benchmark::kMillisecond);
BENCHMARK(DXT5_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(DXT5_squish)->Unit(benchmark::kMillisecond);
BENCHMARK(PNG_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(PNG_stb)->Unit(benchmark::kMillisecond);
BENCHMARK(JPEG_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(JPEG_stb)->Unit(benchmark::kMillisecond);

// Console output plus the processor time per iteration of every benchmark (steadier than wall time on a
// shared machine), for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> time;
    // Aggregate rows such as means are passed over; with repetitions, the last one overwrites the
    // earlier times.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                time[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!setUp()) {
        fprintf(stderr, "im_bench: cannot load Base and IM from %s\n", GLIDER_SHOW_DIR);
        return 1;
    }
    RatioReporter reporter;
    runBenchmarks(argc, argv, &reporter);
    // goal is only the printed text and want is the number compared, so change them together.
    struct {
        const char *ours, *peer, *goal;
        double want;
    } pairs[] = {{"DXT1_ours", "DXT1_squish", "1.5", 1.5},
                 {"DXT5_ours", "DXT5_squish", "1.5", 1.5},
                 {"PNG_ours", "PNG_stb", "1.0", 1.0},
                 {"JPEG_ours", "JPEG_stb", "1.0", 1.0}};
    for (auto& p : pairs) {
        // A benchmark that was filtered out or failed has no entry; without this check, operator[]
        // would insert a zero time.
        if (!reporter.time.count(p.ours) || !reporter.time.count(p.peer)) continue;
        // Both sides do equal work per iteration, so inverse time is throughput: peer 3 ms against
        // ours 2 ms gives 1.5.
        double ratio = reporter.time[p.peer] / reporter.time[p.ours];
        // The unrounded ratio is judged, so 1.496 prints as 1.50x and still says NOT MET.
        printf("%-10s throughput vs %-12s: %.2fx (goal >= %s) %s\n", p.ours, p.peer, ratio, p.goal,
               ratio >= p.want ? "met" : "NOT MET");
    }
    return 0;
}
