// The two GL paths side by side: `glider --benchmark` over the same frames on the desktop OpenGL
// (the peer) and with --gl es3 (ours: the fixed-function layer on OpenGL ES 3.0), each run a
// separate process as a user starts it, in alternating order. Counters: both average frame rates
// and both slowest seconds as the player prints them, and the two ratios (ES 3 / desktop: 1.0 is
// as fast as the desktop path, above 1 faster).
//
// usage: gl_path_bench [--span=FROM:TO] [Google Benchmark flags]
//   the span in milliseconds (default 0:124000, the whole show), 30 frames a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

uint32_t spanFrom = 0, spanTo = 124000;

struct Figures {
    double average = 0; // frames per second
    double slowest = 0; // frames per second in the slowest second of show time
    unsigned slowestAt = 0;
};

// Runs the built player's benchmark and reads its summary line; false when it failed.
bool runBenchmark(bool es3, Figures* out) {
    std::string command = std::string("'") + GLIDER_SHOW_DIR + "/glider' --benchmark --fps 30 --from " +
                          std::to_string(spanFrom) + " --to " + std::to_string(spanTo) +
                          (es3 ? " --gl es3" : "") + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return false;
    char line[512];
    bool found = false;
    while (fgets(line, sizeof line, p)) {
        unsigned long long frames = 0;
        double seconds = 0, slowestMs = 0;
        unsigned slowestFrameAt = 0;
        if (std::sscanf(line,
                        "benchmark: %llu frames in %lf s: %lf frames per second on average; slowest frame "
                        "%lf ms at %u ms; slowest second %lf frames per second at %u s",
                        &frames, &seconds, &out->average, &slowestMs, &slowestFrameAt, &out->slowest,
                        &out->slowestAt) == 7)
            found = true;
    }
    return pclose(p) == 0 && found;
}

void BM_Es3AgainstDesktop(benchmark::State& state) {
    Figures es3, desktop, sumEs3, sumDesktop;
    bool ok = true, es3First = true;
    int runs = 0;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool runEs3 = (side == 0) == es3First;
            ok = runBenchmark(runEs3, runEs3 ? &es3 : &desktop) && ok;
        }
        sumEs3.average += es3.average;
        sumEs3.slowest += es3.slowest;
        sumDesktop.average += desktop.average;
        sumDesktop.slowest += desktop.slowest;
        es3First = !es3First;
        ++runs;
    }
    if (!ok || runs == 0) {
        state.SkipWithError("a run of the player failed");
        return;
    }
    state.counters["es3_fps"] = sumEs3.average / runs;
    state.counters["desktop_fps"] = sumDesktop.average / runs;
    state.counters["ratio"] = sumDesktop.average > 0 ? sumEs3.average / sumDesktop.average : 0;
    state.counters["es3_slowest_s"] = sumEs3.slowest / runs;
    state.counters["desktop_slowest_s"] = sumDesktop.slowest / runs;
    state.counters["slowest_ratio"] = sumDesktop.slowest > 0 ? sumEs3.slowest / sumDesktop.slowest : 0;
    std::printf("slowest second: es3 %.1f fps at %u s, desktop %.1f fps at %u s (last run)\n", es3.slowest,
                es3.slowestAt, desktop.slowest, desktop.slowestAt);
}

BENCHMARK(BM_Es3AgainstDesktop)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    char* rest[64];
    int n = 0;
    for (int i = 0; i < argc && n < 63; ++i) {
        unsigned a = 0, b = 0;
        if (std::strncmp(argv[i], "--span=", 7) == 0 && std::sscanf(argv[i] + 7, "%u:%u", &a, &b) == 2 &&
            a < b) {
            spanFrom = a;
            spanTo = b;
        } else {
            rest[n++] = argv[i];
        }
    }
    rest[n] = nullptr;
    const char* x = getenv("DISPLAY");
    if (!x || !*x) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&n, rest);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
