// GX: the window module (Modules/GX-w32.so).
//
// Records and function signatures of GX's exported interface: windows with an OpenGL context,
// their events delivered as gx_event_t records to a callback, display modes, and the adapter and
// video-memory report. Every function clears Base's last-error code on entry (gxUpdate excepted)
// and sets one of its codes (GX_ERR_*, below, beside Base's) on failure.
//
// Clients bind GX's names into the record gx_api_t (glider/binding.h); inside GX it
// declares the exported functions themselves. Pointers are native (64-bit); every other field is
// 32-bit unless its type says otherwise.
#pragma once

#include <cstdint>

#include "glider/binding.h"
#include "glider/types.h"

struct SYS_List_t; // Base's list node (Base.h)

// GX's error codes.
enum {
    GX_ERR_GL = 3001,        // GL initialisation or GL context failure
    GX_ERR_WINDOW = 3005,    // window record or window not created (or not a window of this module)
    GX_ERR_NO_WINDOW = 3006, // gxOptions needs a window for this parameter
    GX_ERR_MODE = 3007,      // display mode change refused
    GX_ERR_CLASS = 3008,     // window class not available (no video system to open windows on)
};

// gx_event_t.type
enum { GX_EVENT_KEY = 0, GX_EVENT_MOUSE = 1, GX_EVENT_WINDOW = 2 };
// gx_key_t.state and gx_conf_t.state
enum { GX_STATE_CLOSE = 5, GX_STATE_KEYDOWN = 6, GX_STATE_KEYUP = 7, GX_STATE_MOVED = 12 };

// gxOptions parameters.
enum {
    GX_OPT_VCARD_NAME = 0, // result: adapter description text
    GX_OPT_VCARD_MEM = 1,  // result: total video memory in MB
    GX_OPT_GL_LIB = 2,     // result: handle of the OpenGL library
    GX_OPT_CALLBACK = 3,   // value: gx_callback_t
    GX_OPT_POSITION = 4,   // value: pointer to a gx_conf_t with x, y, w, h
    GX_OPT_HIDE_MOUSE = 100,
    GX_OPT_FULLSCREEN = 101,
    GX_OPT_TITLE = 102, // value: text
};

struct gx_window_t;
typedef gx_window_t* gxHANDLE;

struct gx_mouse_t {
    int32_t state; // always 0
    int32_t left_button;
    int32_t right_button;
    int32_t middle_button;
    int32_t wheel_up;
    int32_t wheel_down;
    int32_t x;
    int32_t y;
    int32_t delta_x;
    int32_t delta_y;
};

struct gx_key_t {
    int32_t state;         // 6 pressed, 7 released
    uint8_t keytable[512]; // all zero except the entry of this key (1 when pressed)
    int32_t keycode;       // Win32 virtual-key code
};

struct gx_conf_t {
    int32_t state; // 5 close requested, 12 moved or resized
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};

// One event; only the sub-record named by `type` is filled, the rest is zero.
struct gx_event_t {
    int32_t type; // 0 key, 1 mouse, 2 window
    gxHANDLE window;
    gx_mouse_t mouse;
    gx_key_t key;
    gx_conf_t conf;
};

typedef void (*gx_callback_t)(gx_event_t* event);

// The window class record used when a window is shown (the field set of a Win32 window class).
struct gx_wndclass_t {
    uint32_t style;
    void* lpfnWndProc;
    int32_t cbClsExtra;
    int32_t cbWndExtra;
    void* hInstance;
    void* hIcon;
    void* hCursor;
    void* hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

// The pixel format request (40 bytes, the layout of a Win32 pixel format descriptor).
struct gx_pfd_t {
    uint16_t nSize;
    uint16_t nVersion;
    uint32_t dwFlags;
    uint8_t iPixelType;
    uint8_t cColorBits;
    uint8_t cRedBits;
    uint8_t cRedShift;
    uint8_t cGreenBits;
    uint8_t cGreenShift;
    uint8_t cBlueBits;
    uint8_t cBlueShift;
    uint8_t cAlphaBits;
    uint8_t cAlphaShift;
    uint8_t cAccumBits;
    uint8_t cAccumRedBits;
    uint8_t cAccumGreenBits;
    uint8_t cAccumBlueBits;
    uint8_t cAccumAlphaBits;
    uint8_t cDepthBits;
    uint8_t cStencilBits;
    uint8_t cAuxBuffers;
    uint8_t iLayerType;
    uint8_t bReserved;
    uint32_t dwLayerMask;
    uint32_t dwVisibleMask;
    uint32_t dwDamageMask;
};
static_assert(sizeof(gx_pfd_t) == 40, "the pixel format request is 40 bytes");

// gx_pfd_t.dwFlags and iPixelType values.
enum { GX_PFD_DOUBLEBUFFER = 0x1, GX_PFD_DRAW_TO_WINDOW = 0x4, GX_PFD_SUPPORT_OPENGL = 0x20 };
enum { GX_PFD_TYPE_RGBA = 0, GX_PFD_MAIN_PLANE = 0 };

// One window. `handle` is the platform window (an SDL_Window), empty until gxShowWindow; `DC` the
// drawable the context renders to (the same window), `HGL` the GL context (an SDL_GLContext).
struct gx_window_t {
    void* handle;
    int32_t x, y, w, h;
    // non-zero: borderless topmost window
    int32_t fullscreen;
    int32_t FSAA, show, Alt, Shift, Control, NumLock, CapsLock; // declared, not used by GX
    uint8_t KeyTable[256];                                      // declared, not used by GX
    int32_t hide_mouse;
    int32_t prev_mouse_x, prev_mouse_y;
    int32_t left_button, middle_button, right_button; // 1 = down
    void* arrow_cursor;
    void* hide_cursor;
    gx_wndclass_t WC;
    gx_pfd_t PFD;
    void* DC;
    int32_t PixelFormat;
    void* HGL;
    int32_t SPF;
    int32_t MC;
    gx_callback_t callback; // may be empty
    char* title;            // tracked copy, empty by default
};

// One display mode.
struct gx_videomode_t {
    int32_t w;
    int32_t h;
    float freq; // Hz
};
static_assert(sizeof(gx_videomode_t) == 12, "a video mode record is 12 bytes");

// The exported functions: X(return type, name, (parameters)).
//   gxInit          0, or -1 with GX_ERR_GL when the OpenGL library cannot be loaded
//   gxDone          0
//   gxCreateWindow  a new record (no platform window yet); empty with GX_ERR_WINDOW
//   gxShowWindow    0, or -1 with GX_ERR_CLASS, GX_ERR_WINDOW or GX_ERR_GL
//   gxOptions       see GX_OPT_*; -1 with GX_ERR_NO_WINDOW when a parameter needs a window and has none
//   gxUpdate        swaps the buffers and dispatches pending events; 0
//   gxDestroyWindow 0, or -1 with GX_ERR_WINDOW for a record that is not a live window of GX
//   gxGetVideoModes Base list of gx_videomode_t (tracked blocks), owned by the caller; may be empty
//   gxSetVideoMode  0, or -1 with GX_ERR_MODE
#define GX_FUNCTIONS(X)                                                                                      \
    X(int, gxInit, (void))                                                                                   \
    X(int, gxDone, (void))                                                                                   \
    X(gxHANDLE, gxCreateWindow, (int x, int y, int w, int h))                                                \
    X(int, gxShowWindow, (gxHANDLE win))                                                                     \
    X(intptr_t, gxOptions, (gxHANDLE win, int param, intptr_t value))                                        \
    X(int, gxUpdate, (gxHANDLE win))                                                                         \
    X(int, gxDestroyWindow, (gxHANDLE win))                                                                  \
    X(SYS_List_t*, gxGetVideoModes, (void))                                                                  \
    X(int, gxSetVideoMode, (int w, int h, int d, float freq))

// Exported data, by name; both stay empty (the extension entry points are not looked up).
//   X(type, name)
#define GX_VARIABLES(X)                                                                                      \
    X(void*, _wglChoosePixelFormatARB)                                                                       \
    X(void*, _wglGetExtensionsStringARB)

// The record a client binds GX's functions into (glider/binding.h).
GLIDER_BINDING(gx_api_t, GX_FUNCTIONS)

#ifdef GLIDER_GX_INTERNAL
#define X(ret, name, params) GLIDER_API ret name params;
GX_FUNCTIONS(X)
#undef X
#define X(type, name) GLIDER_API type name;
GX_VARIABLES(X)
#undef X
#endif

// Where the modules are linked into the program (the web build): GX as such a module, for the
// program to register with Base (SYS_DlAddLib) under the name "GX".
#ifdef GLIDER_LINKED_MODULES
struct SYS_LinkedModule_t;
GLIDER_API const SYS_LinkedModule_t GXLinkedModule;
#endif
