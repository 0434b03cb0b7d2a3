// The generator writes its images through the system's own image module: this loads Base from the
// runtime folder (Modules/Base-w32.so beside the generator), starts it, and opens IM through
// Base's module loader, binding the functions the generator uses.
#pragma once

#include "Base.h"
#include "IM.h"

#include <string>

namespace showgen {

// Base's functions and IM's player functions, bound through their records (glider/binding.h).
struct Modules : SYS_Api_t, tx_player_api_t {
    void* base = nullptr;
    dlLib im = nullptr;
};

// Loads and starts Base from `runtimeDir`/Modules and opens IM. False with a message in *why.
bool modulesOpen(const std::string& runtimeDir, Modules* m, std::string* why);
// Closes IM and stops Base.
void modulesClose(Modules* m);

} // namespace showgen
