// GX's GL part: the system OpenGL library, loaded by its Windows name through Base (Base maps it to
// the Linux library), and each window's GL context. Context creation, make-current and deletion
// are SDL's; the pixel format request of a window becomes SDL's frame-buffer attributes.
#include "internal.h"

#include <cstring>

dlLib glLib = nullptr;
gl_viewport_t _glViewport = nullptr;

namespace {

typedef const unsigned char* (*gl_getstring_t)(unsigned int name);
gl_getstring_t _glGetString = nullptr;

// Context entry points: SDL stands in for the WGL functions of the same purpose.
void* _wglCreateContext(void* dc) {
    return SDL_GL_CreateContext(static_cast<SDL_Window*>(dc));
}
int _wglMakeCurrent(void* dc, void* hgl) {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(dc), hgl) == 0 ? 1 : 0;
}
void _wglDeleteContext(void* hgl) {
    SDL_GL_DeleteContext(hgl);
}

// Red, green and blue sizes for a colour depth.
void channelBits(int colorBits, int* r, int* g, int* b) {
    if (colorBits >= 24)
        *r = *g = *b = 8;
    else if (colorBits >= 16)
        *r = 5, *g = 6, *b = 5;
    else if (colorBits >= 15)
        *r = *g = *b = 5;
    else
        *r = 3, *g = 3, *b = 2;
}

} // namespace

int wglInit() {
    SYS_DbgPrintf("[gx][gl] loading OpenGL32.dll ...\n");
    glLib = SYS_DlOpen("OpenGL32.dll");
    if (!glLib) {
        SYS_DbgPrintf("[gx][gl] ... failed.\n");
        return 1;
    }
    SYS_DbgPrintf("[gx][gl] ... loaded.\n");
    _glViewport = reinterpret_cast<gl_viewport_t>(SYS_DlGetProc(glLib, "glViewport"));
    _glGetString = reinterpret_cast<gl_getstring_t>(SYS_DlGetProc(glLib, "glGetString"));
    return 0;
}

int wglDone() {
    if (glLib) SYS_DlClose(glLib);
    glLib = nullptr;
    _glViewport = nullptr;
    _glGetString = nullptr;
    return 0;
}

int wglPixelFormatRequest(gx_window_t* win) {
    gx_pfd_t& pfd = win->PFD;
    std::memset(&pfd, 0, sizeof(pfd));
    int desktopBits = dmDesktopDepth();
    pfd.nSize = sizeof(gx_pfd_t);
    pfd.nVersion = 1;
    pfd.dwFlags = GX_PFD_DRAW_TO_WINDOW | GX_PFD_SUPPORT_OPENGL | GX_PFD_DOUBLEBUFFER;
    pfd.iPixelType = GX_PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<uint8_t>(desktopBits <= 16 ? desktopBits : 24);
    pfd.cAlphaBits = desktopBits >= 17 ? 8 : 0;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = GX_PFD_MAIN_PLANE;

    int r, g, b;
    channelBits(pfd.cColorBits, &r, &g, &b);
    bool ok = SDL_GL_SetAttribute(SDL_GL_RED_SIZE, r) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, g) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, b) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, pfd.cAlphaBits) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, pfd.cDepthBits) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, pfd.cStencilBits) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY) == 0;
    if (!ok) {
        SYS_DbgPrintf("[gx][gl] error in choose pixel format.\n");
        return 1;
    }
    return 0;
}

int wglContextCreate(gx_window_t* win, int pf) {
    SDL_Window* sw = static_cast<SDL_Window*>(win->handle);
    win->DC = sw;
    // A caller's own pixel format is not supported: the module always asks for 0.
    if (pf != 0) return 0;
    win->PixelFormat = static_cast<int32_t>(SDL_GetWindowPixelFormat(sw));
    if (win->PixelFormat == static_cast<int32_t>(SDL_PIXELFORMAT_UNKNOWN)) {
        SYS_DbgPrintf("[gx][gl] error in choose pixel format.\n");
        return 1;
    }
    // SDL fixed the pixel format when it created the window for OpenGL.
    win->SPF = (SDL_GetWindowFlags(sw) & SDL_WINDOW_OPENGL) ? 1 : 0;
    if (!win->SPF) {
        SYS_DbgPrintf("[gx][gl] error in pixel format setting.\n");
        return 1;
    }
    win->HGL = _wglCreateContext(win->DC);
    if (!win->HGL) {
        SYS_DbgPrintf("[gx][gl] error in GL context creating.\n");
        return 1;
    }
    win->MC = _wglMakeCurrent(win->DC, win->HGL);
    if (!win->MC) {
        SYS_DbgPrintf("[gx][gl] error in context switching.\n");
        return 1;
    }
    return 0;
}

int wglContextDestroy(gx_window_t* win) {
    if (win->DC) {
        if (win->HGL) _wglDeleteContext(win->HGL);
        win->HGL = nullptr;
        win->DC = nullptr;
    }
    return 0;
}
