// The IM binding unit (slot kSlotTextureLoader, "Texture loader ..."): the image module through Base's module
// loader, its sixteen tx names into variables of the same names, and the two wrappers the player
// uses to load and save images.
#pragma once

#include <string_view>

#include "IM/IM.h"

// IM's sixteen player functions, bound by the unit; called through the names below (the
// record's pointers).
extern tx_player_api_t imApi;
#define X(ret, name, params) inline auto& name = imApi.name;
IM_PLAYER_FUNCTIONS(X)
#undef X

// Module handle of IM (empty until bound).
extern void* imLib;

// Registers the unit in init and exit slot kSlotTextureLoader.
void IMRegisterUnit();
// txLoad(ToCString(name)): the image record, or empty (also when IM is not bound).
txBitmap* IMLoad(std::string_view name);
// txSave(type, ToCString(name), image): the codec's result; -1 when IM is not bound.
int IMSave(int type, std::string_view name, txBitmap* image);
