// A small module with a dllInit of its own (no stub): it counts the calls and keeps the lookup
// function that Base's loader hands over, so tests can ask it names directly.
#include "Base.h"

namespace {
SYS_GetProc_t received = nullptr;
int calls = 0;
} // namespace

GLIDER_API void dllInit(SYS_GetProc_t getProc) {
    received = getProc;
    ++calls;
    // Whatever a module leaves in the error code is dropped by the loader.
    if (auto set = reinterpret_cast<void (*)(int)>(getProc("errSetLastError"))) set(77);
}

GLIDER_API int lookup_calls(void) {
    return calls;
}
GLIDER_API SYS_GetProc_t lookup_received(void) {
    return received;
}
