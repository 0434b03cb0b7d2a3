// The show started in-process as the player starts it, for the benchmarks that draw its frames
// themselves: Base from the runtime folder, the GL, GX and IM units, a hidden 800 x 600 window,
// and the show loaded. Links with glider_player and bench_support.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/player.h"
#include "run_benchmarks.h"
#include "glider/ospath.h"
#include "loop/window.h"
#include "startup/base.h"
#include "startup/gl.h"
#include "startup/gx.h"
#include "startup/im.h"
#include "startup/registry.h"

// Starts the show of the runtime folder `dir` (made the current folder). False with a line on
// standard error, under the program's name `program`, when it cannot.
// With `shown`, the window is shown as the player shows it (a display is needed).
inline bool startShowHidden(const std::string& dir, const char* program, bool shown = false) {
    if (chdir(dir.c_str()) != 0) {
        fprintf(stderr, "%s: cannot enter %s\n", program, dir.c_str());
        return false;
    }
    const char* x = getenv("DISPLAY");
    if (!x || !*x) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    BindBase(dir + "/Modules/Base-w32.so", {glider::toSystemPath(dir + "/glider")});
    GLRegisterUnits();
    RegisterWindowUnit();
    RegisterImageUnit();
    displayRequest.fullScreen = false;
    displayRequest.hidden = !shown;
    displayRequest.width = 800;
    displayRequest.height = 600;
    RunInitProcs();
    if (!OpenAndLoadShow()) {
        fprintf(stderr, "%s: the show cannot open its window or load\n", program);
        return false;
    }
    return true;
}

// Waits until the rasteriser has drawn everything asked of it so far (a one-pixel read), so that
// a time covers the drawing and not only its recording.
inline void waitForPicture() {
    uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// The main of a Google Benchmark program that draws in the show's hidden window: the show started
// from `dir`, the benchmarks run, the window closed. 1 when the show cannot start.
inline int runShowBenchmarks(const std::string& dir, const char* program, int argc, char** argv) {
    if (!startShowHidden(dir, program)) return 1;
    const int code = runBenchmarks(argc, argv);
    CloseWindow();
    return code;
}
