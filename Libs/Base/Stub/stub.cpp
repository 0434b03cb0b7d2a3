// The module stub: binds Base's functions by name when Base loads the module.
#include "Stub.h"

#include <string_view>

#define X(ret, name, params) name##_fn name = nullptr;
BASE_LISTED_FUNCTIONS(X)
BASE_STUB_EXTRA_FUNCTIONS(X)
#undef X

namespace {
SYS_GetProc_t GetProc = nullptr;

template <typename F> void bind(F* var, const char* name) {
    *var = reinterpret_cast<F>(GetProc(name));
}
} // namespace

void dllInit(SYS_GetProc_t getProc) {
    GetProc = getProc;
    if (!GetProc) return;
    // The asking order of the original stub: the list order with SYS_DbgLogName second. Every name
    // but SYS_FilePutStr is asked for.
    bind(&SYS_DbgPrintf, "SYS_DbgPrintf");
    bind(&SYS_DbgLogName, "SYS_DbgLogName");
#define X(ret, name, params)                                                                                 \
    if (std::string_view(#name) != "SYS_DbgPrintf" && std::string_view(#name) != "SYS_FilePutStr")           \
        bind(&name, #name);
    BASE_LISTED_FUNCTIONS(X)
#undef X
}
