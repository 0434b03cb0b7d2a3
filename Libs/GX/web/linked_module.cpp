// GX as a module linked into the program: the lookup the program binds GX's names through, over
// every exported function and variable, as the loader would find them.
#include "internal.h"

#include <cstring>

namespace {

void* lookup(const char* name) {
    if (!name) return nullptr;
#define X(ret, fn, params)                                                                                   \
    if (strcmp(name, #fn) == 0) return reinterpret_cast<void*>(&fn);
    GX_FUNCTIONS(X)
#undef X
#define X(type, var)                                                                                         \
    if (strcmp(name, #var) == 0) return static_cast<void*>(&var);
    GX_VARIABLES(X)
#undef X
    return nullptr;
}

} // namespace

const SYS_LinkedModule_t GXLinkedModule = {"GX", lookup};
