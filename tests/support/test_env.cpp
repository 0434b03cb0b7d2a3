// Every test program runs headless: SDL's offscreen video driver and dummy audio driver, unless
// the caller chose others. Set before main, so it holds whether ctest, a shell or a debugger runs
// the program.
#include <cstdlib>

namespace {
struct HeadlessDrivers {
    HeadlessDrivers() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} headlessDrivers;
} // namespace
