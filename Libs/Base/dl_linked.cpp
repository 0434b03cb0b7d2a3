// The loader where there is none (the web build): every module is linked into the program, which
// registers each one (SYS_LinkedModule_t) with SYS_DlAddLib before anything opens it. Opening by
// name therefore only ever finds registered modules, which SYS_DlOpen looks up before it comes
// here; the system's GL and GLU libraries do not exist.
#include "internal.h"

#include <cerrno>

dlLib base_LoaderOpen(const char*, int* err) {
    *err = ENOENT;
    return nullptr;
}

void* base_LoaderSymbol(dlLib handle, const char* name) {
    const auto* module = static_cast<const SYS_LinkedModule_t*>(handle);
    return module->getProc ? module->getProc(name) : nullptr;
}

// A linked module stays: closing forgets only its record (SYS_DlClose).
bool base_LoaderClose(dlLib) {
    return true;
}
