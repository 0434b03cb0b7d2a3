// Base's hot paths against their peers, measured side by side in the same run. Each benchmark
// times our call and the peer alternately and reports both and their ratio (peer time / our
// time: 1.0 is as fast as the peer, above 1 faster):
//   tracked allocation + release   vs  malloc + free
//   SYS_ZCompress / SYS_ZUncompress vs zlib compress2 / uncompress at the same level (goal >= 0.95)
//   SYS_DbgPrintf with logging off  vs  errClear (the error-code clearing every call pays anyway)
#include "base_api.h"
#include "bench_main.h"
#include "paired.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>
#include <zlib.h>

namespace {

BaseApi api;

// Text-like data: words from a small vocabulary with some noise, compressible like scene data.
std::vector<uint8_t> sample(size_t size) {
    static const char* words[] = {"vertex ",  "normal ", "0.125 ", "-1.5 ",
                                  "texture ", "light ",  "\n",     "key "};
    std::mt19937 rng(1);
    std::vector<uint8_t> out;
    while (out.size() < size) {
        const char* w = words[rng() % 8];
        while (*w && out.size() < size)
            out.push_back(static_cast<uint8_t>(*w++));
        if (rng() % 5 == 0 && out.size() < size) out.push_back(static_cast<uint8_t>(rng()));
    }
    return out;
}

void BM_TrackedAllocation(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    paired(
        state,
        [&] {
            void* p = api.SYS_MemGet(size, "bench");
            benchmark::DoNotOptimize(p);
            api.SYS_MemFree(&p);
        },
        [&] {
            void* p = malloc(static_cast<size_t>(size));
            benchmark::DoNotOptimize(p);
            free(p);
        });
}
BENCHMARK(BM_TrackedAllocation)->Arg(64)->Arg(4096);

void BM_Compress(benchmark::State& state) {
    std::vector<uint8_t> data = sample(static_cast<size_t>(state.range(0)));
    int level = 9;
    api.SYS_ZSetCompLevel(level);
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(data.size())));
    paired(
        state,
        [&] {
            void* blk = nullptr;
            int n = 0;
            api.SYS_ZCompress(data.data(), static_cast<int>(data.size()), &blk, &n);
            api.SYS_MemFree(&blk);
        },
        [&] {
            uLongf len = static_cast<uLongf>(out.size());
            compress2(out.data(), &len, data.data(), static_cast<uLong>(data.size()), level);
            benchmark::DoNotOptimize(len);
        },
        1, static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Compress)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_Uncompress(benchmark::State& state) {
    std::vector<uint8_t> data = sample(static_cast<size_t>(state.range(0)));
    api.SYS_ZSetCompLevel(9);
    void* blk = nullptr;
    int total = 0;
    api.SYS_ZCompress(data.data(), static_cast<int>(data.size()), &blk, &total);
    const Bytef* stream = static_cast<const Bytef*>(blk) + 12;
    uLong streamLen = static_cast<uLong>(total - 12);
    std::vector<uint8_t> out(data.size());
    paired(
        state,
        [&] {
            void* o = nullptr;
            int n = 0;
            api.SYS_ZUncompress(blk, &o, &n);
            api.SYS_MemFree(&o);
        },
        [&] {
            uLongf len = static_cast<uLongf>(out.size());
            uncompress(out.data(), &len, stream, streamLen);
            benchmark::DoNotOptimize(len);
        },
        1, static_cast<int64_t>(data.size()));
    api.SYS_MemFree(&blk);
}
BENCHMARK(BM_Uncompress)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_LogOff(benchmark::State& state) {
    paired(
        state, [&] { api.SYS_DbgPrintf("[bench] value %d and '%s'\n", 42, "text"); },
        [&] { api.errClear(); });
}
BENCHMARK(BM_LogOff);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksOnBase(&api, "bench", argc, argv);
}
