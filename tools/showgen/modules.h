// The generator writes its images through the system's own image module: this loads Base from the
// runtime folder (Modules/Base-w32.so beside the generator), starts it, and opens IM through
// Base's module loader, binding the functions the generator uses.
#pragma once

#include "Base.h"
#include "IM.h"

#include <string>

namespace showgen {

struct Modules {
    void* base = nullptr;
    dlLib im = nullptr;
#define X(ret, name, params) ret(*name) params = nullptr;
    X(int, SYS_BaseInit, (dlLib, int, char**, SYS_CPU_t**))
    X(int, SYS_BaseDone, (void))
    X(dlLib, SYS_DlOpen, (const char*))
    X(void*, SYS_DlGetProc, (dlLib, const char*))
    X(int, SYS_DlClose, (dlLib))
    IM_PLAYER_FUNCTIONS(X)
#undef X
};

// Loads and starts Base from `runtimeDir`/Modules and opens IM. False with a message in *why.
bool modulesOpen(const std::string& runtimeDir, Modules* m, std::string* why);
// Closes IM and stops Base.
void modulesClose(Modules* m);

} // namespace showgen
