// The show window in the page: the canvas (#canvas) with a WebGL 2 context, presentation of the
// render target into the canvas's own framebuffer and the key flags.
#include <cstdio>
#include <cstring>
#include <emscripten/html5.h>
#include <string>

#include "loop/render_target.h"
#include "loop/window.h"
#include "startup/gl.h"

DisplayRequest displayRequest;
uint8_t keyFlags[256];
uint8_t quitFlag = 0;
void (*windowOverlay)(int drawableWidth, int drawableHeight) = nullptr;

namespace {

constexpr const char* kCanvas = "#canvas";
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
std::string caption;

// A DOM key event's keyCode is the Win32 virtual-key code of the keys the show tests. Escape is
// the browser's, to leave full screen: it does not end the show in a page.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    if (e->keyCode > 0 && e->keyCode < 256) keyFlags[e->keyCode] = 1;
    return EM_FALSE; // the page sees its keys too (F: full screen)
}

} // namespace

bool OpenWindow() {
    emscripten_set_canvas_element_size(kCanvas, displayRequest.width, displayRequest.height);
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        fprintf(stderr, "glider: the page gives no WebGL 2 context (%d)\n", static_cast<int>(context));
        return false;
    }
    if (!glClear || !glReadPixels || !glViewport) return false;
    if (!GLBindExtensions()) {
        fprintf(stderr, "glider: the fixed-function layer cannot start on this WebGL 2 context\n");
        return false;
    }
    if (!RenderTargetCreate(displayRequest.width, displayRequest.height)) {
        fprintf(stderr, "glider: WebGL 2 gives no %d x %d framebuffer with depth and stencil\n",
                displayRequest.width, displayRequest.height);
        return false;
    }
    glViewport(0, 0, displayRequest.width, displayRequest.height);
    std::memset(keyFlags, 0, sizeof keyFlags);
    quitFlag = 0;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKeyDown);
    return true;
}

void CloseWindow() {
    if (context) {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
        RenderTargetDelete();
        if (glPath == GlPath::Es3) GLStopLayer();
        emscripten_webgl_destroy_context(context);
        context = 0;
    }
    quitFlag = 1;
}

// The page shows the canvas when the frame's callback returns: nothing to swap, no events to pump.
bool PresentFrame() {
    std::memset(keyFlags, 0, sizeof keyFlags);
    if (context && RenderFramebuffer()) {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        RenderTargetPresent(w, h);
        RenderTargetBind();
    }
    return quitFlag != 0;
}

void SetCaption(const char* text) {
    // The frame loop sets the caption every frame; the page's title changes only with it.
    if (!text || caption == text) return;
    caption = text;
    emscripten_set_window_title(text);
}
