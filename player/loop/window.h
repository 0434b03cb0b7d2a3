// The show window: a GL context, an off-screen framebuffer of the render size (800 x 600 unless
// asked otherwise) with depth and stencil into which the show draws (loop/render_target.h), and
// the presentation of that picture scaled to the window with its aspect kept (black bars).
// On the desktop it is an SDL 2 window (window_sdl.cpp, with what only SDL has in window_sdl.h):
// full screen covers the desktop without changing the display mode; --window plays in a normal
// window of the render size; capture runs with a hidden window on any video driver. In the web
// build it is the page's canvas with a WebGL 2 context (window_web.cpp).
//
// A close request is the close message, a key press sets the key flag of its Win32 virtual-key
// code, and Escape is the close message too. Main thread only.
#pragma once

#include <cstdint>

// The display request, set before anything else runs.
struct DisplayRequest {
    bool fullScreen = true;
    uint16_t width = 800; // the render size
    uint16_t height = 600;
    bool hidden = false; // capture: the window is never shown
};
extern DisplayRequest displayRequest;

// 1 = a key-down for that virtual-key code arrived since the previous frame was presented.
extern uint8_t keyFlags[256];
// 1 = quit (set by a close request and by CloseWindow).
extern uint8_t quitFlag;

// Win32 virtual-key codes the player tests.
enum {
    VK_ESCAPE = 0x1B,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
};

// Creates the window, the GL context and the render-size framebuffer (bound for drawing), binds
// the extension entry points the framebuffer needs and hides the cursor. False when any of it
// fails (what was created stays until CloseWindow).
bool OpenWindow();
// Releases what OpenWindow created and sets the quit flag; a second call does nothing more.
void CloseWindow();
// Clears the key flags, shows the rendered picture (scaled into the window) and swaps buffers,
// then handles every pending window event. Returns the quit flag.
bool PresentFrame();
// Sets the window caption.
void SetCaption(const char* text);

// Drawn over the presented picture in the window's own framebuffer, after the picture and before
// the swap, at the window's drawable size (the editor); nothing while empty.
extern void (*windowOverlay)(int drawableWidth, int drawableHeight);

// The framebuffer the show draws into (0 = the window's own).
uint32_t RenderFramebuffer();
// Reads the render-size picture into `rgb` (width * height * 3 bytes, rows top to bottom, red
// first). False without a window.
bool ReadRenderPicture(uint8_t* rgb);
// With false, read-backs turn the rows over themselves even where the driver could (the path of
// drivers without GL_MESA_pack_invert); true, the default, lets the driver do it where it can.
void AllowDriverRowOrder(bool allow);
