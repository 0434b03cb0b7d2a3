// Base from its module file, and the error box on the desktop.
#include "startup/base_open.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#include "startup/base.h"

namespace {

bool displayAvailable() {
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy"))) return false;
    const char* x = getenv("DISPLAY");
    const char* w = getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}

} // namespace

void* OpenBaseModule(const std::string& moduleFile, SYS_Api_t* api) {
    // RTLD_NOW resolves undefined functions here, so a module with an unresolved one yields null
    // now instead of failing at a later call.
    void* lib = dlopen(moduleFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib) glider::bind(api, [lib](const char* name) { return dlsym(lib, name); });
    return lib;
}

void ShowErrorBox(const char* text, const char* caption) {
    fprintf(stderr, "%s: %s\n", caption, text);
    if (!displayAvailable()) return;
    // SDL counts video initialisations, so the quit below undoes just this one and leaves video
    // already in use running.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
