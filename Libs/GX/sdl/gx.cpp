// GX module interface: start and end of the module, window records, showing, options, the frame
// update and destruction of windows. Windows are SDL windows with an OpenGL context.
#include "internal.h"

#include <cstring>
#include <dlfcn.h>

SYS_List_t* gxWindowList = nullptr;
void* Instance = nullptr;
char* VCardName = nullptr;
int VCardMem = 0;

void* _wglChoosePixelFormatARB = nullptr;
void* _wglGetExtensionsStringARB = nullptr;

namespace {

// The invisible cursor: one byte of all-zero mask, used as both image and mask.
const Uint8 maskCursor[1] = {0};

// Window class style bits as the class record states them (CS_VREDRAW, CS_HREDRAW, CS_OWNDC).
constexpr uint32_t CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_OWNDC = 0x20;
constexpr const char* className = "zelin!quarvex";

// Plays the window procedure's part in the class record: events reach gxDispatchEvents.
void windowProc() {
    gxDispatchEvents();
}

void* moduleBase() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleBase), &info) == 0) return nullptr;
    return info.dli_fbase;
}

// Fills the class record and checks that windows can be opened at all. There is no class to
// register with SDL; what can refuse is the video system, so that stands in for the refusal.
bool registerClass(gx_window_t* win) {
    gx_wndclass_t& wc = win->WC;
    std::memset(&wc, 0, sizeof(wc));
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = reinterpret_cast<void*>(&windowProc);
    wc.hInstance = Instance;
    wc.hbrBackground = nullptr; // SDL clears new windows to black itself
    wc.lpszClassName = className;
    return gxVideoReady();
}

// The arrow and the invisible cursor (none on drivers without cursor images).
void makeCursors(gx_window_t* win) {
    if (!gxVideoReady()) return;
    win->hide_cursor = SDL_CreateCursor(maskCursor, maskCursor, 1, 1, 0, 0);
    win->arrow_cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}

void freeCursors(gx_window_t* win) {
    if (win->arrow_cursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(win->arrow_cursor));
    if (win->hide_cursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(win->hide_cursor));
    win->arrow_cursor = win->hide_cursor = nullptr;
}

void placeWindow(gx_window_t* win) {
    SDL_Window* sw = static_cast<SDL_Window*>(win->handle);
    SDL_SetWindowPosition(sw, win->x, win->y);
    SDL_SetWindowSize(sw, win->w, win->h);
    SDL_ShowWindow(sw);
}

} // namespace

bool gxIsWindow(const gx_window_t* win) {
    if (!win) return false;
    for (SYS_List_t* n = gxWindowList; n; n = n->next)
        if (n->data == win) return true;
    return false;
}

void gxApplyCursor(gx_window_t* win) {
    if (!gxVideoReady()) return;
    if (win->hide_mouse) {
        // Drivers without cursor images (offscreen) give no invisible cursor: hide it instead.
        if (win->hide_cursor)
            SDL_SetCursor(static_cast<SDL_Cursor*>(win->hide_cursor));
        else
            SDL_ShowCursor(SDL_DISABLE);
    } else {
        SDL_ShowCursor(SDL_ENABLE);
        if (win->arrow_cursor) SDL_SetCursor(static_cast<SDL_Cursor*>(win->arrow_cursor));
    }
}

int gxInit() {
    errClear();
    Instance = moduleBase();
    if (wglInit() != 0) {
        SYS_DbgPrintf("[gx]  ! FATAL ERROR in WGL initialization.\n");
        return fail(GX_ERR_GL, -1);
    }
    gxVideoStart();
    if (ddInit() == 0) {
        VCardName = ddGetDriverName();
        VCardMem = ddCheckVideoMemory();
    }
    dpmsInit();
    dpmsEnable(0);
    dmInit();
    errClear();
    return 0;
}

int gxDone() {
    errClear();
    ddDone();
    wglDone();
    dpmsDone();
    dmDone();
    if (ddNameIsTracked(VCardName)) SYS_MemFree(&VCardName);
    VCardName = nullptr;
    VCardMem = 0;
    // The platform windows end with the video system; the records stay with their owner, who can
    // still destroy them.
    for (SYS_List_t* n = gxWindowList; n; n = n->next) {
        gx_window_t* win = static_cast<gx_window_t*>(n->data);
        if (!win || !win->handle) continue;
        wglContextDestroy(win);
        SDL_DestroyWindow(static_cast<SDL_Window*>(win->handle));
        win->handle = nullptr;
    }
    for (SYS_List_t* n = gxWindowList; n; n = n->next)
        freeCursors(static_cast<gx_window_t*>(n->data));
    gxVideoStop();
    errClear();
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
    makeCursors(win);
    SYS_List_t* head = SYS_ListAddFirst(gxWindowList, win);
    if (!head) {
        // Not in the list, the record could never receive events: give it up.
        freeCursors(win);
        SYS_MemFree(&win);
        return fail(GX_ERR_WINDOW, nullptr);
    }
    gxWindowList = head;
    errClear();
    return win;
}

int gxShowWindow(gxHANDLE win) {
    errClear();
    if (!gxIsWindow(win)) return fail(GX_ERR_WINDOW, -1);
    if (win->handle) return 0; // already shown
    if (!registerClass(win)) return fail(GX_ERR_CLASS, -1);
    // A record made while no video ran (or kept over gxDone) gets its cursors now.
    if (!win->arrow_cursor && !win->hide_cursor) makeCursors(win);
    // Full screen: a borderless window kept above the others; otherwise a framed window with
    // caption and sizing border.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    flags |= win->fullscreen ? (SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP) : SDL_WINDOW_RESIZABLE;
    if (wglPixelFormatRequest(win) != 0) return fail(GX_ERR_GL, -1);
    SDL_Window* sw = SDL_CreateWindow(win->title ? win->title : "", win->x, win->y, win->w, win->h, flags);
    if (!sw) {
        SYS_DbgPrintf("[gx] window not created: %s\n", SDL_GetError());
        return fail(GX_ERR_WINDOW, -1);
    }
    win->handle = sw;
    placeWindow(win);
    if (win->fullscreen) dmApplyToWindow(win);
    SDL_RaiseWindow(sw);
    gxApplyCursor(win);
    if (wglContextCreate(win, 0) != 0) return fail(GX_ERR_GL, -1);
    errClear();
    return 0;
}

intptr_t gxOptions(gxHANDLE win, int param, intptr_t value) {
    errClear();
    switch (param) {
    case GX_OPT_VCARD_NAME:
        return reinterpret_cast<intptr_t>(VCardName);
    case GX_OPT_VCARD_MEM:
        return VCardMem;
    case GX_OPT_GL_LIB:
        return reinterpret_cast<intptr_t>(glLib);
    default:
        break;
    }
    if (!win) return fail(GX_ERR_NO_WINDOW, -1);
    SDL_Window* sw = static_cast<SDL_Window*>(win->handle);
    switch (param) {
    case GX_OPT_CALLBACK:
        win->callback = reinterpret_cast<gx_callback_t>(value);
        break;
    case GX_OPT_POSITION: {
        const gx_conf_t* c = reinterpret_cast<const gx_conf_t*>(value);
        if (!c) break; // nothing to copy
        win->x = c->x;
        win->y = c->y;
        win->w = c->w;
        win->h = c->h;
        if (sw) placeWindow(win);
        break;
    }
    case GX_OPT_HIDE_MOUSE:
        win->hide_mouse = static_cast<int32_t>(value);
        if (sw) gxApplyCursor(win);
        break;
    case GX_OPT_FULLSCREEN:
        win->fullscreen = static_cast<int32_t>(value);
        break;
    case GX_OPT_TITLE: {
        const char* text = reinterpret_cast<const char*>(value);
        char* copy = text ? SYS_StrDup(text) : nullptr;
        if (win->title) SYS_MemFree(&win->title);
        win->title = copy;
        if (sw) SDL_SetWindowTitle(sw, copy ? copy : "");
        break;
    }
    default:
        break;
    }
    errClear();
    return 0;
}

int gxUpdate(gxHANDLE win) {
    if (win && win->handle && win->HGL) SDL_GL_SwapWindow(static_cast<SDL_Window*>(win->handle));
    gxDispatchEvents();
    return 0;
}

int gxDestroyWindow(gxHANDLE win) {
    errClear();
    if (!gxIsWindow(win)) return fail(GX_ERR_WINDOW, -1);
    SDL_Window* sw = static_cast<SDL_Window*>(win->handle);
    if (sw) {
        SDL_HideWindow(sw);
        SDL_ShowCursor(SDL_ENABLE);
        wglContextDestroy(win);
        win->handle = nullptr;
        SDL_DestroyWindow(sw);
        // Destroying a window tells its callback, as a close request does. The callback may
        // destroy the record itself (the window is already gone, so that call only frees it).
        gxSendClose(win);
        if (!gxIsWindow(win)) return 0;
    }
    gxWindowList = SYS_ListDelItem(gxWindowList, win);
    freeCursors(win);
    if (win->title) SYS_MemFree(&win->title);
    SYS_MemFree(&win);
    errClear();
    return 0;
}
