// GX module interface in the browser: start and end, window records, showing a window as the
// page's canvas with a WebGL 2 context, options, the frame update and destruction of windows.
// The browser presents what was drawn when the frame's callback returns, so gxUpdate swaps
// nothing; the screen's one mode is the size of the screen, and full screen is asked of the page.
#include "internal.h"

#include <cstring>
#include <emscripten/html5.h>

SYS_List_t* gxWindowList = nullptr;

void* _wglChoosePixelFormatARB = nullptr;
void* _wglGetExtensionsStringARB = nullptr;

namespace {

char* vcardName = nullptr; // the WebGL renderer's name, once a context existed

// The WebGL context a shown window draws with, kept in the record's HGL.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE contextOf(const gx_window_t* win) {
    return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(win->HGL));
}

bool makeContext(gx_window_t* win) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE;
    attrs.alpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl <= 0) {
        SYS_DbgPrintf("[gx] no WebGL 2 context on the page (%d)\n", static_cast<int>(gl));
        return false;
    }
    win->HGL = reinterpret_cast<void*>(static_cast<intptr_t>(gl));
    emscripten_webgl_make_context_current(gl);
    return true;
}

void applyCursor(const gx_window_t* win) {
    // The page owns the canvas's style; the cursor is the one thing GX sets on it.
    EM_ASM(
        {
            const c = document.querySelector(UTF8ToString($0));
            if (c) c.style.cursor = $1 ? "none" : "";
        },
        kCanvas, win->hide_mouse);
}

} // namespace

bool gxIsWindow(const gx_window_t* win) {
    if (!win) return false;
    for (SYS_List_t* n = gxWindowList; n; n = n->next)
        if (n->data == win) return true;
    return false;
}

int gxInit() {
    errClear();
    return 0;
}

int gxDone() {
    errClear();
    gxStopListening();
    for (SYS_List_t* n = gxWindowList; n; n = n->next) {
        gx_window_t* win = static_cast<gx_window_t*>(n->data);
        if (!win || !win->HGL) continue;
        emscripten_webgl_destroy_context(contextOf(win));
        win->HGL = nullptr;
        win->handle = nullptr;
    }
    if (vcardName) SYS_MemFree(&vcardName);
    return 0;
}

gxHANDLE gxCreateWindow(int x, int y, int w, int h) {
    errClear();
    gx_window_t* win = static_cast<gx_window_t*>(SYS_MemGet(sizeof(gx_window_t), "New Window"));
    if (!win) return fail(GX_ERR_WINDOW, nullptr);
    std::memset(win, 0, sizeof(*win));
    win->x = x;
    win->y = y;
    win->w = w;
    win->h = h;
    SYS_List_t* head = SYS_ListAddFirst(gxWindowList, win);
    if (!head) {
        SYS_MemFree(&win);
        return fail(GX_ERR_WINDOW, nullptr);
    }
    gxWindowList = head;
    return win;
}

int gxShowWindow(gxHANDLE win) {
    errClear();
    if (!gxIsWindow(win)) return fail(GX_ERR_WINDOW, -1);
    if (win->handle) return 0; // already shown
    // One canvas, one window: a second window cannot be shown while another is.
    for (SYS_List_t* n = gxWindowList; n; n = n->next)
        if (static_cast<gx_window_t*>(n->data)->handle) return fail(GX_ERR_CLASS, -1);
    if (win->w > 0 && win->h > 0) emscripten_set_canvas_element_size(kCanvas, win->w, win->h);
    if (!makeContext(win)) return fail(GX_ERR_GL, -1);
    win->handle = const_cast<char*>(kCanvas);
    win->DC = win->handle;
    if (win->title) emscripten_set_window_title(win->title);
    if (win->fullscreen) emscripten_request_fullscreen(kCanvas, EM_FALSE);
    applyCursor(win);
    gxListen(win);
    return 0;
}

intptr_t gxOptions(gxHANDLE win, int param, intptr_t value) {
    errClear();
    switch (param) {
    case GX_OPT_VCARD_NAME:
        if (!vcardName)
            vcardName = SYS_StrDup(emscripten_webgl_get_current_context() ? "WebGL 2" : "Unknown");
        return reinterpret_cast<intptr_t>(vcardName);
    case GX_OPT_VCARD_MEM:
        return 0; // the browser does not tell
    case GX_OPT_GL_LIB:
        return 0; // WebGL is no library
    default:
        break;
    }
    if (!win) return fail(GX_ERR_NO_WINDOW, -1);
    switch (param) {
    case GX_OPT_CALLBACK:
        win->callback = reinterpret_cast<gx_callback_t>(value);
        break;
    case GX_OPT_POSITION: {
        const gx_conf_t* c = reinterpret_cast<const gx_conf_t*>(value);
        if (!c) break;
        win->x = c->x;
        win->y = c->y;
        win->w = c->w;
        win->h = c->h;
        if (win->handle && c->w > 0 && c->h > 0) emscripten_set_canvas_element_size(kCanvas, c->w, c->h);
        break;
    }
    case GX_OPT_HIDE_MOUSE:
        win->hide_mouse = static_cast<int32_t>(value);
        if (win->handle) applyCursor(win);
        break;
    case GX_OPT_FULLSCREEN:
        win->fullscreen = static_cast<int32_t>(value);
        break;
    case GX_OPT_TITLE: {
        const char* text = reinterpret_cast<const char*>(value);
        char* copy = text ? SYS_StrDup(text) : nullptr;
        if (win->title) SYS_MemFree(&win->title);
        win->title = copy;
        if (win->handle) emscripten_set_window_title(copy ? copy : "");
        break;
    }
    default:
        break;
    }
    return 0;
}

// The browser shows the frame when the page's frame callback returns; events arrive through the
// listeners on their own, so there is nothing to pump.
int gxUpdate(gxHANDLE) {
    return 0;
}

int gxDestroyWindow(gxHANDLE win) {
    errClear();
    if (!gxIsWindow(win)) return fail(GX_ERR_WINDOW, -1);
    if (win->handle) {
        gxStopListening();
        if (win->HGL) emscripten_webgl_destroy_context(contextOf(win));
        win->HGL = nullptr;
        win->handle = nullptr;
        gxSendClose(win);
        if (!gxIsWindow(win)) return 0; // the callback destroyed the record itself
    }
    gxWindowList = SYS_ListDelItem(gxWindowList, win);
    if (win->title) SYS_MemFree(&win->title);
    SYS_MemFree(&win);
    return 0;
}

SYS_List_t* gxGetVideoModes() {
    errClear();
    int w = 0, h = 0;
    emscripten_get_screen_size(&w, &h);
    auto* mode = static_cast<gx_videomode_t*>(SYS_MemGet(sizeof(gx_videomode_t), "gxGetVideoModes"));
    if (!mode) return nullptr;
    mode->w = w;
    mode->h = h;
    mode->freq = 60.0f; // the page's animation frames
    SYS_List_t* list = SYS_ListAddFirst(nullptr, mode);
    if (!list) SYS_MemFree(&mode);
    return list;
}

// The page cannot change the screen's mode: only the one it has is accepted.
int gxSetVideoMode(int w, int h, int, float) {
    errClear();
    int sw = 0, sh = 0;
    emscripten_get_screen_size(&sw, &sh);
    if (w != sw || h != sh) return fail(GX_ERR_MODE, -1);
    return 0;
}
