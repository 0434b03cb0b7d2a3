// The GX binding unit (slot kSlotWindowManager, "Window manager ..."): the window module through Base's
// module loader, its names into variables of the same names, and gxInit. The player opens its own window
// (loop/window.h); of GX only gxInit and gxDone are called.
#pragma once

#include "GX/GX.h"

// GX's functions, bound by the unit; called through the names below (the record's pointers). They
// live in a namespace the global scope uses, so that their names never meet GX's own functions
// where GX is linked into the program (the web build).
extern gx_api_t gxApi;
namespace glider_gx {
#define X(ret, name, params) inline auto& name = gxApi.name;
GX_FUNCTIONS(X)
#undef X
} // namespace glider_gx
using namespace glider_gx;

// Module handle of GX (empty until bound).
extern void* gxLib;

// Registers the unit in init and exit slot kSlotWindowManager.
void RegisterWindowUnit();
