// A small module for the loader and stub tests: it carries the module stub like IM and GX do and
// reports what its stub received from Base.
#include "Stub.h"

#include <cstring>

// The value of the stub variable `name` (empty for an unknown name).
GLIDER_API void* probe_bound(const char* name) {
#define X(ret, fn, params)                                                                                   \
    if (strcmp(name, #fn) == 0) return reinterpret_cast<void*>(fn);
    BASE_LISTED_FUNCTIONS(X)
    BASE_STUB_EXTRA_FUNCTIONS(X)
#undef X
    return nullptr;
}

// Empties every stub variable, so a test can see whether dllInit runs again.
GLIDER_API void probe_clear(void) {
#define X(ret, fn, params) fn = nullptr;
    BASE_LISTED_FUNCTIONS(X)
    BASE_STUB_EXTRA_FUNCTIONS(X)
#undef X
}

// Sets the Base error code through the stub and reads it back through the stub twice.
GLIDER_API int probe_errorRoundTrip(int code, int* second) {
    errSetLastError(code);
    int first = errGetLastError();
    *second = errGetLastError();
    return first;
}

// A tracked block allocated through the stub, described as given.
GLIDER_API void* probe_alloc(int size, const char* info) {
    return SYS_MemGet(size, info);
}
