// GX internals: the module state and the units' functions shared between the sources of the
// window module (module interface, events, GL part, display modes, video memory, power saving).
#pragma once

#define GLIDER_GX_INTERNAL
#include "GX.h"
#include "Stub.h"
#include "modes.h"

#include <SDL2/SDL.h>

// ---- Module state (gx.cpp) ----------------------------------------------------------------------

extern SYS_List_t* gxWindowList; // every window record, newest first
extern void* Instance;           // base address of the module, stored in each window class record
extern char* VCardName;          // adapter description (dd.cpp)
extern int VCardMem;             // total video memory in MB (dd.cpp)

// True when `win` is a record in gxWindowList (compares pointers only, never reads `win`).
bool gxIsWindow(const gx_window_t* win);
// Sets the window's cursor from hide_mouse: the invisible cursor, or the arrow.
void gxApplyCursor(gx_window_t* win);

// ---- Video system (video.cpp) -------------------------------------------------------------------

// Starts SDL's video subsystem for GX (reference-counted inside SDL, so a host program that uses
// SDL keeps its own). False when no video driver can start: GX then reports neutral values.
bool gxVideoStart();
void gxVideoStop();
bool gxVideoReady();
// Whether the screen saver was enabled before GX started (as far as this process can tell).
bool gxVideoSaverBefore();

// ---- Events (events.cpp) ------------------------------------------------------------------------

// Takes every pending SDL event, turns those of GX windows into gx_event_t records for their
// callbacks and keeps the others in the queue for their owner.
void gxDispatchEvents();
// The close event of a window being destroyed: type 2, state 5, and a posted quit event.
void gxSendClose(gx_window_t* win);

// ---- GL part (gl.cpp) ---------------------------------------------------------------------------

extern dlLib glLib;
typedef void (*gl_viewport_t)(int x, int y, int w, int h);
extern gl_viewport_t _glViewport;

int wglInit();
int wglDone();
// Fills PFD from the desktop depth and asks SDL for a matching frame buffer; runs before the
// platform window exists, because SDL fixes a window's pixel format when the window is created.
int wglPixelFormatRequest(gx_window_t* win);
int wglContextCreate(gx_window_t* win, int pf);
int wglContextDestroy(gx_window_t* win);

// ---- Display modes (dm.cpp) ---------------------------------------------------------------------

extern int ScreenWidth, ScreenHeight, ScreenDepth, ScreenFreq;

int dmInit();
int dmDone();
// The current desktop depth of the primary display; 0 without video.
int dmDesktopDepth();
// Applies the mode set by gxSetVideoMode to a full-screen GX window that is being shown; false
// when no mode switch is active.
bool dmApplyToWindow(gx_window_t* win);

// ---- Video memory and adapters (dd.cpp) ---------------------------------------------------------

int ddInit();
int ddDone();
int ddCheckVideoMemory();
char* ddGetDriverName(); // tracked copy, or the constant "Unknown" (see ddNameIsTracked)
bool ddNameIsTracked(const char* name);

// ---- Power saving (dpms.cpp) --------------------------------------------------------------------

int dpmsInit();
int dpmsDone();
int dpmsEnable(int enable);
