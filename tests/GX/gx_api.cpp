// Test helper for GX: loading Base and GX as a client program does.
#include "gx_api.h"

#include <dlfcn.h>
#include <unistd.h>

namespace {
GxApi* loaded = nullptr;
std::vector<gx_event_t> events;
} // namespace

namespace {
// Keeps the GL driver libraries loaded for the whole run (see the leak suppressions below).
void pinGlDriver() {
    for (const char* lib :
         {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
}
} // namespace

bool gxLoad(GxApi** api, std::string* why) {
    if (loaded) {
        *api = loaded;
        return true;
    }
    pinGlDriver();
    static GxApi g;
    std::string dir = makeTempDir("gx", false);
    if (dir.empty()) {
        *why = "no temporary folder";
        return false;
    }
    g.logPath = dir + "/gx.log";
    if (!baseStart(&g.base, {"-v", "-debug-log", g.logPath}, why)) return false;
    if (chdir(GLIDER_SHOW_DIR) != 0) {
        *why = "cannot enter " GLIDER_SHOW_DIR;
        return false;
    }
    g.lib = g.base.SYS_DlOpen("GX");
    if (!g.lib) {
        *why = "SYS_DlOpen(\"GX\") failed";
        return false;
    }
    glider::BindResult bound = glider::bind(
        static_cast<gx_api_t*>(&g), [](const char* name) { return g.base.SYS_DlGetProc(g.lib, name); });
    if (!bound) {
        *why = std::string("GX does not export ") + bound.firstMissing;
        return false;
    }
    loaded = &g;
    *api = loaded;
    return true;
}

std::string gxLogText() {
    return loaded ? readFile(loaded->logPath) : std::string();
}

std::string gxLogSince(size_t offset) {
    std::string all = gxLogText();
    return offset < all.size() ? all.substr(offset) : std::string();
}

std::vector<gx_event_t>& gxEvents() {
    return events;
}

void gxRecordEvent(gx_event_t* event) {
    events.push_back(*event);
}

std::vector<gx_videomode_t> gxTakeModes(GxApi* api, SYS_List_t* list) {
    std::vector<gx_videomode_t> modes;
    for (SYS_List_t* n = list; n; n = n->next) {
        modes.push_back(*static_cast<gx_videomode_t*>(n->data));
        api->base.SYS_MemFree(&n->data);
    }
    if (list) api->base.SYS_ListRemove(list);
    return modes;
}

// Under the leak checker: memory that the system's libraries keep for good is not GX's. SDL's
// D-Bus connection (screen-saver inhibition on X11) keeps a buffer; Mesa's software driver and
// LLVM keep their tables, and are unloaded when SDL's video ends, so they are pinned (see
// gxLoad) to keep their names in the leak reports. Full stacks are needed to see those names.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n"
           "leak:libgallium\n";
}
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
