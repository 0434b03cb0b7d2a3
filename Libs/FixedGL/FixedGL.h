// FixedGL: the OpenGL 1.1 fixed-function calls the player makes (matrix stacks, glBegin/glEnd,
// client arrays, per-vertex lighting, fog, sphere-map texgen, texture environments, alpha test),
// drawn on an OpenGL ES 3.0 context with GLSL ES 3.00 programs made from the state that matters.
//
// The layer exports no GL names: a caller binds its table of desktop entry points through
// FixedGLGetProc, which hands out functions with exactly the desktop prototypes.
#pragma once

// Binds the ES 3.0 entry points the layer calls, through the context's loader (SDL_GL_GetProcAddress,
// eglGetProcAddress, emscripten_webgl_get_proc_address). Call with the ES context current.
// 0 on success; an error code (and a log line) when an entry point is missing.
int FixedGLInit(void* (*getProc)(const char* name));
// Deletes the layer's programs and buffers; the context must still be current.
void FixedGLShutdown();
// The layer's implementation of a GL 1.1-1.4 / extension / GLU name ("glBegin", "glBindBufferARB",
// "gluPerspective"), or nullptr when the layer does not implement it. The pointer has exactly the
// signature of the desktop GL prototype of that name.
void* FixedGLGetProc(const char* name);
// Log sink for the layer's lines (program compile failures, unimplemented calls, -debug stats).
void FixedGLSetLog(void (*log)(const char* line));
// Called by the binder's stub for a name the layer lacks: logs "[gl] not implemented: NAME" once
// per name, never again.
void FixedGLUnimplemented(const char* name);

// Programs made so far, compile attempts (cache misses) and draw calls sent to ES.
struct FixedGLStats {
    int programs;
    int compiles;
    int draws;
};
FixedGLStats FixedGLGetStats();

// Error codes of FixedGLInit.
enum {
    FIXEDGL_OK = 0,
    FIXEDGL_ERR_NO_LOADER = 1,     // getProc was null
    FIXEDGL_ERR_MISSING_ENTRY = 2, // an ES 3.0 entry point could not be bound
    FIXEDGL_ERR_NOT_ES3 = 3,       // the context is not OpenGL ES 3.0 or later
    FIXEDGL_ERR_SETUP = 4,         // the layer's own buffers could not be made
};
