// GX's hold on SDL's video subsystem: started by gxInit, released by gxDone. SDL counts the
// starts of a subsystem, so a host program that uses SDL video itself keeps it running.
#include "internal.h"

namespace {
bool started = false;
bool saverBefore = true;
} // namespace

bool gxVideoStart() {
    if (started) return true;
    // Before SDL video runs in this process nothing here holds the screen saver off; once it
    // runs, SDL's own switch tells.
    saverBefore = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_IsScreenSaverEnabled() == SDL_TRUE : true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SYS_DbgPrintf("[gx] no video system: %s\n", SDL_GetError());
        return false;
    }
    started = true;
    SYS_DbgPrintf("[gx] video driver: %s\n", SDL_GetCurrentVideoDriver());
    return true;
}

void gxVideoStop() {
    if (!started) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    started = false;
}

bool gxVideoReady() {
    return started;
}

bool gxVideoSaverBefore() {
    return saverBefore;
}
