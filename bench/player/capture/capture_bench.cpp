// Capture against rendering, on the built player and the built show, each run a separate process
// as a user starts it: the same frames (25 fps, at 800 x 600 and at 1920 x 1080) rendered by
// --benchmark (the peer), then written straight into a video (--video) and as PNG frames
// (--capture). Counters: both wall times (ours_ns, peer_ns) and their ratio (benchmark time /
// capture time; the goal is 0.9 or better for both kinds of file at both sizes). The peak memory of a 3840 x
// 2160 capture into a video is measured for a span and for one three times as long: it must not grow with the
// length of the capture.
//
// usage: capture_bench [--span=FROM:TO] [Google Benchmark flags]
//   the span in milliseconds (default 20000:24000); --span=0:124000 is the whole show.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "paired.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

uint32_t spanFrom = 20000, spanTo = 24000;
std::string outDir;

struct Child {
    int code = -1;
    double peakMb = 0; // the child's largest resident set
};

// Runs the built player with `args`; standard output and error go to /dev/null.
Child runGlider(const std::vector<std::string>& args) {
    const std::string glider = std::string(GLIDER_SHOW_DIR) + "/glider";
    std::vector<std::string> words{glider};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child c;
    pid_t pid;
    if (posix_spawn(&pid, glider.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) c.code = WEXITSTATUS(status);
        c.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

std::vector<std::string> span(uint32_t from, uint32_t to, const char* size) {
    return {"--fps", "25", "--from", std::to_string(from), "--to", std::to_string(to), "--size", size};
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void against(benchmark::State& state, const std::vector<std::string>& ours, const char* size) {
    const std::vector<std::string> frames = span(spanFrom, spanTo, size);
    bool ok = true;
    paired(
        state, [&] { ok = runGlider(with(ours, frames)).code == 0 && ok; },
        [&] { ok = runGlider(with({"--benchmark"}, frames)).code == 0 && ok; });
    if (!ok) state.SkipWithError("a run of the player failed");
    state.counters["frames"] = (spanTo - spanFrom) / 40.0;
}

void BM_VideoAgainstBenchmark(benchmark::State& state, const char* size) {
    against(state, {"--video", outDir + "/bench.mp4"}, size);
}

void BM_PngAgainstBenchmark(benchmark::State& state, const char* size) {
    // A fresh folder each time: frames of an earlier run are overwritten, never counted.
    fs::remove_all(outDir + "/frames");
    against(state, {"--capture", outDir + "/frames"}, size);
}

void BM_PeakMemory4K(benchmark::State& state) {
    // 10 frames, then 30 frames, of the busiest part of the show.
    Child shortRun, longRun;
    for (auto _ : state) {
        shortRun = runGlider(with({"--video", outDir + "/short.mkv"}, span(36000, 36400, "3840x2160")));
        longRun = runGlider(with({"--video", outDir + "/long.mkv"}, span(36000, 37200, "3840x2160")));
    }
    if (shortRun.code != 0 || longRun.code != 0) state.SkipWithError("a run of the player failed");
    state.counters["peak_mb_10_frames"] = shortRun.peakMb;
    state.counters["peak_mb_30_frames"] = longRun.peakMb;
    state.counters["growth"] = shortRun.peakMb > 0 ? longRun.peakMb / shortRun.peakMb : 0;
}

BENCHMARK_CAPTURE(BM_VideoAgainstBenchmark, 800x600, "800x600")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoAgainstBenchmark, 1920x1080, "1920x1080")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PngAgainstBenchmark, 800x600, "800x600")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PngAgainstBenchmark, 1920x1080, "1920x1080")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PeakMemory4K)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        unsigned a = 0, b = 0;
        if (std::strncmp(argv[i], "--span=", 7) == 0 && std::sscanf(argv[i] + 7, "%u:%u", &a, &b) == 2 &&
            a < b) {
            spanFrom = a;
            spanTo = b;
        } else {
            rest.push_back(argv[i]);
        }
    }
    char tmpl[] = "/tmp/glider-capture-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    outDir = tmpl;
    const char* x = getenv("DISPLAY");
    if (!x || !*x) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(outDir);
    return 0;
}
