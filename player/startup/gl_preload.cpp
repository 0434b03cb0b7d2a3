#include "startup/gl_preload.h"

#include <dlfcn.h>
#include <glob.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <future>

namespace {

// A future of std::async: an early end of the program waits for the load instead of ending the
// program with a running thread.
std::future<void> preloader;

bool hasRenderNode() {
    glob_t found{};
    const bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// The folder Mesa loads its drivers from: LIBGL_DRIVERS_PATH's first entry, or "dri" beside the
// system's GL library.
std::string driverFolder() {
    if (const char* env = getenv("LIBGL_DRIVERS_PATH"); env && *env) {
        const char* colon = strchr(env, ':');
        return colon ? std::string(env, colon) : std::string(env);
    }
    void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!gl) return {};
    char origin[PATH_MAX] = {};
    const bool known = dlinfo(gl, RTLD_DI_ORIGIN, origin) == 0;
    dlclose(gl);
    return known ? std::string(origin) + "/dri" : std::string();
}

void preload() {
    const std::string folder = driverFolder();
    // The handle stays open: the driver stays loaded for the whole run anyway.
    if (!folder.empty()) dlopen((folder + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

void GLPreloadDriverStart() {
    if (preloader.valid()) return;
    const char* software = getenv("LIBGL_ALWAYS_SOFTWARE");
    if (hasRenderNode() && !(software && *software && strcmp(software, "0") != 0)) return;
    preloader = std::async(std::launch::async, preload);
}

void GLPreloadDriverJoin() {
    if (preloader.valid()) preloader.wait();
}
