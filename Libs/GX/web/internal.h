// GX in the browser: what the sources of the web window module share. The one window GX can show
// is the page's canvas (#canvas) with a WebGL 2 context; events come from the page's keyboard and
// mouse through Emscripten's HTML5 interface.
#pragma once

#define GLIDER_GX_INTERNAL
#include "GX.h"
#include "Stub.h"

extern SYS_List_t* gxWindowList; // every window record, newest first

// The canvas every window of the page draws to.
inline constexpr const char* kCanvas = "#canvas";

// True when `win` is a record in gxWindowList (compares pointers only, never reads `win`).
bool gxIsWindow(const gx_window_t* win);

// Sends the page's key and mouse events on the canvas to the shown window's callback (events.cpp).
void gxListen(gx_window_t* win);
// Stops listening (the window is destroyed or GX ends).
void gxStopListening();
// The close event of a window being destroyed: type 2, state 5.
void gxSendClose(gx_window_t* win);
