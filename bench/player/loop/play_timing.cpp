// The show played against the real clock, as the player plays it (a hidden window unless
// --shown, no sound): frames are drawn as fast as they come and show time follows the clock, so a
// slow passage drops frames rather than slowing down. Prints the frames drawn in every second of
// show time, the average and the slowest second: the figure a person sees on this machine.
//
//   glider-play-timing [SHOWDIR] [--seconds] [--shown]
//
// --shown shows the window, as the player does (a display is needed, Xvfb will do), so that every
// frame also goes through the window system as a viewer's does.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "loop/frame_loop.h"
#include "loop/window.h"
#include "show_start.h"
#include "startup/gl.h"

namespace {

std::vector<uint32_t> framesInSecond;

void countFrame(void*, uint32_t showTime) {
    const size_t second = showTime / 1000;
    if (framesInSecond.size() <= second) framesInSecond.resize(second + 1, 0);
    framesInSecond[second] += 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir = GLIDER_SHOW_DIR;
    bool everySecond = false, shown = false;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--seconds") == 0)
            everySecond = true;
        else if (strcmp(argv[i], "--shown") == 0)
            shown = true;
        else
            dir = argv[i];
    }
    if (!startShowHidden(dir, "glider-play-timing", shown)) return 1;

    FrameLoop loop;
    loop.clock = RealClock();
    loop.present = PresentFrame;
    loop.keys = keyFlags;
    FrameDriver driver;
    driver.beforePresent = countFrame;
    const auto started = std::chrono::steady_clock::now();
    FrameLoopStart(loop);
    FrameLoopRun(loop, driver);
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    uint64_t frames = 0;
    size_t worst = 0;
    for (size_t s = 0; s < framesInSecond.size(); ++s) {
        frames += framesInSecond[s];
        if (everySecond) printf("%3zu s: %u frames\n", s, framesInSecond[s]);
        // The last second is cut short by the show's end at 124 s and is not counted as slow.
        if (s + 1 < framesInSecond.size() && framesInSecond[s] < framesInSecond[worst]) worst = s;
    }
    printf("play: %llu frames in %.1f s: %.1f frames per second on average; slowest second %u frames at "
           "%zu s\n",
           static_cast<unsigned long long>(frames), spent, spent > 0 ? frames / spent : 0.0,
           framesInSecond.empty() ? 0 : framesInSecond[worst], worst);
    CloseWindow();
    return 0;
}
