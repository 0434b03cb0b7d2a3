// The current GL context in the browser: the WebGL 2 context of the page's canvas. The browser
// paces frames itself (one per animation frame), so no swap interval can be asked for.
#include "startup/gl_context.h"

#include <emscripten/html5.h>

void* GLContextProc(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

bool GLContextCurrent() {
    return emscripten_webgl_get_current_context() != 0;
}

bool GLContextSetSwapInterval(int) {
    return false;
}
