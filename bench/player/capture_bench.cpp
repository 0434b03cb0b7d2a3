// Capture throughput. Starts the player's core in-process on the built modules and the show's
// data (the built show when it has one, else the small test show), then captures the same span
// twice per iteration: rendering and reading back only, and rendering with the PNG writer.
// Counters: render_fps, capture_fps and their ratio (goal >= 0.8).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "startup/base.h"
#include "capture/capture.h"
#include "startup/gl.h"
#include "startup/im.h"
#include "loop/player.h"
#include "startup/registry.h"
#include "loop/window.h"
#include "glider/ospath.h"
#include "small_show.h"

namespace fs = std::filesystem;

namespace {

std::string runtimeDir;
bool started = false;

// A runtime folder: the built modules, and the built show's data or the small show.
bool prepare(std::string* why) {
    char tmpl[] = "/tmp/glider-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    runtimeDir = tmpl;
    const std::string show = GLIDER_SHOW_DIR;
    fs::create_directories(runtimeDir + "/Modules");
    for (const char* m : {"Base", "GX", "IM"}) {
        const std::string file = show + "/Modules/" + m + "-w32.so";
        if (fs::exists(file)) fs::create_symlink(file, runtimeDir + "/Modules/" + m + "-w32.so");
    }
    if (fs::exists(show + "/data/part1.kap")) {
        fs::create_directory_symlink(show + "/data", runtimeDir + "/data");
        if (fs::exists(show + "/textures"))
            fs::create_directory_symlink(show + "/textures", runtimeDir + "/textures");
        return true;
    }
    return writeSmallShow(runtimeDir, why);
}

bool startPlayerCore() {
    if (started) return true;
    std::string why;
    if (!prepare(&why)) {
        fprintf(stderr, "cannot prepare the runtime folder: %s\n", why.c_str());
        return false;
    }
    const char* x = getenv("DISPLAY");
    if (!x || !*x) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    BindBase(runtimeDir + "/Modules/Base-w32.so", {glider::toSystemPath(runtimeDir + "/glider")});
    GLRegisterUnits();
    IMRegisterUnit();
    RunInitProcs();
    displayRequest.fullScreen = false;
    displayRequest.hidden = true;
    started = OpenAndLoadShow() && txSave;
    return started;
}

// Seconds of the process's processor time (every thread, the renderer's included).
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Wall-clock seconds of one capture; adds its processor seconds to `cpu`.
double secondsOf(const CaptureSettings& s, double* cpu) {
    const double c0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    RunCapture(s);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    *cpu += cpuSeconds() - c0;
    return wall;
}

void BM_CaptureAgainstRendering(benchmark::State& state) {
    if (!startPlayerCore()) {
        state.SkipWithError("the player's core cannot start");
        return;
    }
    const std::string out = runtimeDir + "/frames";
    fs::create_directories(out);
    CaptureSettings s;
    s.dir = out;
    s.fps = 30;
    s.from = 20000;
    s.to = 22000; // 60 frames
    s.writeMusic = false;
    s.quiet = true;
    const double frames = static_cast<double>(CaptureFrameCount(s.from, s.to, s.fps));
    double render = 0, capture = 0, renderCpu = 0, captureCpu = 0;
    for (auto _ : state) {
        s.writeFrames = false;
        render += secondsOf(s, &renderCpu);
        s.writeFrames = true;
        capture += secondsOf(s, &captureCpu);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["render_fps"] = frames * n / render;
    state.counters["capture_fps"] = frames * n / capture;
    state.counters["ratio"] = render / capture;
    // Processor milliseconds a frame, all threads: what writing a frame costs beside rendering it.
    state.counters["render_cpu_ms"] = renderCpu * 1000 / (frames * n);
    state.counters["capture_cpu_ms"] = captureCpu * 1000 / (frames * n);
}

BENCHMARK(BM_CaptureAgainstRendering)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
