// IM as a module linked into the program (the web build): the lookup the program binds IM's
// names through, over every exported function and variable, as the loader would find them.
#include "internal.h"

#include <cstring>

namespace {

void* lookup(const char* name) {
    if (!name) return nullptr;
#define X(ret, fn, params)                                                                                   \
    if (strcmp(name, #fn) == 0) return reinterpret_cast<void*>(&fn);
    IM_FUNCTIONS(X)
    DXT_FUNCTIONS(X)
#undef X
#define X(type, var, suffix)                                                                                 \
    if (strcmp(name, #var) == 0) return static_cast<void*>(&var);
    IM_VARIABLES(X)
#undef X
    return nullptr;
}

} // namespace

const SYS_LinkedModule_t IMLinkedModule = {"IM", lookup};
