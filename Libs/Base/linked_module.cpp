// Base as a module linked into the program: the lookup the program binds Base's names through,
// over every exported function (the listed ones the modules ask for, and the rest).
#include "internal.h"

#include <cstring>

namespace {

void* lookup(const char* name) {
    if (!name) return nullptr;
#define X(ret, fn, params)                                                                                   \
    if (strcmp(name, #fn) == 0) return reinterpret_cast<void*>(&fn);
    BASE_FUNCTIONS(X)
#undef X
    return nullptr;
}

} // namespace

const SYS_LinkedModule_t BaseLinkedModule = {"Base", lookup};
