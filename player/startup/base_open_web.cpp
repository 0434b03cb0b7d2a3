// Base linked into the web program, and the error box of the page: Base is registered under its
// own name like a loaded module and bound through its lookup; an error box is the page's message.
#include "startup/base_open.h"

#include <cstdio>
#include <emscripten.h>

#include "startup/base.h"

void* OpenBaseModule(const std::string&, SYS_Api_t* api) {
    const SYS_LinkedModule_t* base = &BaseLinkedModule;
    glider::bind(api, [base](const char* name) { return base->getProc(name); });
    return const_cast<SYS_LinkedModule_t*>(base);
}

void ShowErrorBox(const char* text, const char* caption) {
    fprintf(stderr, "glider: error: %s: %s\n", caption, text);
    EM_ASM(
        {
            if (Module.gliderShowMessage) Module.gliderShowMessage(UTF8ToString($0));
        },
        text);
}
