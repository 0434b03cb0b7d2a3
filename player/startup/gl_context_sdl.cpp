// The current GL context through SDL 2.
#include "startup/gl_context.h"

#include <SDL.h>

void* GLContextProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

bool GLContextCurrent() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

bool GLContextSetSwapInterval(int interval) {
    // SDL returns 0 on success and -1 when the interval is not supported, so zero becomes true.
    return SDL_GL_SetSwapInterval(interval) == 0;
}
