// The loader on a system with one (dlopen): maps the Windows names of the OpenGL libraries to
// their Linux files, and tells "no such file" (error number 2) apart from any other failure.
#include "internal.h"

#include "glider/ospath.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {

constexpr int kNotFound = ENOENT; // the platform's "file not found"

// Windows library names and what stands for them here; an empty file means there is none.
struct SystemLibrary {
    const char* asked;
    const char* file;
};
constexpr SystemLibrary kSystemLibraries[] = {
    {"OpenGL32.dll", "libGL.so.1"},
    {"glu32.dll", "libGLU.so.1"},
    {"ddraw.dll", ""},
    {"d3d8.dll", ""},
};

} // namespace

dlLib base_LoaderOpen(const char* name, int* err) {
    std::string file = glider::toOsPath(name);
    for (const SystemLibrary& lib : kSystemLibraries) {
        if (strcasecmp(name, lib.asked) != 0) continue;
        if (!*lib.file) {
            *err = kNotFound;
            return nullptr;
        }
        file = lib.file;
        break;
    }
    dlLib h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h) return h;
    const char* msg = dlerror();
    if (file.find('/') != std::string::npos) {
        // A path: not found exactly when no file of that name exists.
        struct stat st;
        *err = (stat(file.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) ? kNotFound : ENOEXEC;
    } else {
        // A bare name searched by the loader: not found when the loader says so about this name
        // (and not about a library it depends on).
        std::string notFound = file + ": cannot open shared object file: " + strerror(ENOENT);
        *err = (msg && notFound == msg) ? kNotFound : ENOEXEC;
    }
    return nullptr;
}

void* base_LoaderSymbol(dlLib handle, const char* name) {
    dlerror();
    return dlsym(handle, name);
}

bool base_LoaderClose(dlLib handle) {
    return dlclose(handle) == 0;
}
