// The IM binding unit (slot kSlotTextureLoader, "Texture loader ..."): the image module through Base's module
// loader, its sixteen tx names into variables of the same names, and the wrapper the texture cache
// loads images with. Of the sixteen the player calls txInit (once, at binding), txLoad (through
// ImageFromFile), txFree, txOptions and txSave (capture's PNG frames, from its writer thread with
// its own zero-terminated names); the others are bound but not called.
#pragma once

#include <string_view>

#include "IM/IM.h"

// IM's sixteen player functions, bound by the unit; called through the names below (the
// record's pointers).
// They live in a namespace the global scope uses, so that their names never meet IM's own
// functions where IM is linked into the program (the web build).
extern tx_player_api_t imApi;
namespace glider_im {
#define X(ret, name, params) inline auto& name = imApi.name;
IM_PLAYER_FUNCTIONS(X)
#undef X
} // namespace glider_im
using namespace glider_im;

// Module handle of IM (empty until bound).
extern void* imLib;

// Registers the unit in init and exit slot kSlotTextureLoader.
void RegisterImageUnit();
// txLoad(ToCString(name)): the image record, or empty (also when IM is not bound).
txBitmap* ImageFromFile(std::string_view name);
