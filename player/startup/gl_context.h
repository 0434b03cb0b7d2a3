// The current GL context's own services: its entry-point lookup (what wglGetProcAddress was) and
// its swap interval. SDL 2 on the desktop (gl_context_sdl.cpp); Emscripten's WebGL 2 context in the
// web build (gl_context_web.cpp).
#pragma once

// The address of `name` in the current context; empty when it has none.
void* GLContextProc(const char* name);
// True while a context is current on this thread.
bool GLContextCurrent();
// Asks for `interval` vertical blanks between swaps; false when refused.
bool GLContextSetSwapInterval(int interval);
