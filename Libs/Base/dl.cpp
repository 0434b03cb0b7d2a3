// The module loader: loads the modules IM and GX by module name (Modules\<name>-w32.so), system
// libraries by their own file names, calls a module's dllInit once with the function-list lookup,
// and keeps every loaded or registered library in one list, newest first.
//
// The platform layer (dlopen/dlsym/dlclose) lives here alone: it maps the Windows names of the
// OpenGL libraries to their Linux files, and tells "no such file" (error number 2) apart from
// any other failure. Logs always show the name as asked.
#include "internal.h"

#include "glider/ospath.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

SYS_dllInit_t _dllInit = nullptr;
int32_t SYS_dl_UnsupSymbols = 0;
int32_t SYS_dl_ShowErrors = 0;

namespace {

SYS_dl_Module_t* dl_modules = nullptr;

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

// Loads a library by the system's name; on failure *err holds the platform's error number.
dlLib platformOpen(const char* name, int* err) {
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

SYS_dl_Module_t* newRecord(dlLib handle, const char* name) {
    auto* m = static_cast<SYS_dl_Module_t*>(
        SYS_MemGet(sizeof(SYS_dl_Module_t), "SYS_DlAddLib: register new module"));
    if (!m) return nullptr;
    m->name = SYS_StrDup(name);
    if (!m->name) {
        SYS_MemFree(&m);
        return nullptr;
    }
    m->hnd = handle;
    m->next = dl_modules;
    dl_modules = m;
    return m;
}

} // namespace

void base_DlReleaseRecord(dlLib handle) {
    for (SYS_dl_Module_t **link = &dl_modules, *m = dl_modules; m; link = &m->next, m = m->next) {
        if (m->hnd != handle) continue;
        *link = m->next;
        SYS_MemFree(&m->name);
        SYS_MemFree(&m);
        return;
    }
}

void base_DlForget(void) {
    dl_modules = nullptr;
}

dlLib SYS_DlOpen(const char* name) {
    errClear();
    if (!name || !*name) return fail(SYS_ERR_ARGUMENT, nullptr);
    for (SYS_dl_Module_t* m = dl_modules; m; m = m->next) {
        if (strcmp(m->name, name) == 0) {
            SYS_DbgPrintf("[dl] preloaded module: %s\n", name);
            return m->hnd;
        }
    }
    char file[256];
    if (strstr(name, "-w32.so"))
        snprintf(file, sizeof file, "%s", name);
    else
        snprintf(file, sizeof file, "Modules\\%s-w32.so", name);

    SYS_DbgPrintf("[dl] Load lib: %s\n", file);
    int err = 0;
    dlLib h = platformOpen(file, &err);
    if (!h) {
        if (SYS_dl_ShowErrors) SYS_DbgPrintf("[dl] failed, try %s.\n", name);
        h = platformOpen(name, &err);
    }
    if (!h) {
        SYS_DbgPrintf("[dl] error: ");
        if (err == kNotFound) {
            SYS_DbgPrintf("lib (%s) not found.\n", name);
            return fail(SYS_ERR_DL_NOT_FOUND, nullptr);
        }
        SYS_DbgPrintf("unknown error (%d)\n", err);
        return fail(SYS_ERR_DL_LOAD, nullptr);
    }

    _dllInit = reinterpret_cast<SYS_dllInit_t>(SYS_DlGetProc(h, "dllInit"));
    if (_dllInit) _dllInit(GetProc);
    errClear(); // whatever the module's dllInit left there is dropped

    if (!newRecord(h, name)) {
        return fail(SYS_ERR_NO_MEMORY, nullptr); // the library stays loaded; its dllInit has run
    }
    SYS_DbgPrintf("[dl] address: 0x%08lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(h)));
    return h;
}

void* SYS_DlGetProc(dlLib handle, const char* name) {
    errClear();
    if (!handle) return fail(SYS_ERR_DL_HANDLE, nullptr);
    if (!name || !*name) return fail(SYS_ERR_ARGUMENT, nullptr);
    dlerror();
    void* p = dlsym(handle, name);
    // dlsym has no error number of its own: a missing symbol is reported as "no such entry".
    if (!p && SYS_dl_UnsupSymbols) SYS_DbgPrintf("[dl] symbol not found: %s (%d)\n", name, ENOENT);
    return p;
}

int SYS_DlClose(dlLib handle) {
    errClear();
    if (!handle) return fail(SYS_ERR_DL_HANDLE, -1);
    for (SYS_dl_Module_t **link = &dl_modules, *m = dl_modules; m; link = &m->next, m = m->next) {
        if (m->hnd != handle) continue;
        *link = m->next;
        SYS_MemFree(&m->name);
        SYS_MemFree(&m);
        break;
    }
    if (dlclose(handle) != 0) return fail(SYS_ERR_DL_RELEASE, -1);
    return 0;
}

int SYS_DlAddLib(dlLib handle, const char* name) {
    errClear();
    if (!handle || !name || !*name) return fail(SYS_ERR_ARGUMENT, -1);
    if (!newRecord(handle, name)) return fail(SYS_ERR_NO_MEMORY, -1);
    return 0;
}

SYS_dl_Module_t* SYS_DlGetList(void) {
    errClear();
    return dl_modules;
}
