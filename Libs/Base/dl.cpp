// The module loader: loads the modules IM and GX by module name (Modules\<name>-w32.so), system
// libraries by their own file names, calls a module's dllInit once with the function-list lookup,
// and keeps every loaded or registered library in one list, newest first.
//
// The platform's loader lives in dl_loader.cpp (dlopen) or, where modules are linked into the
// program, dl_linked.cpp. Logs always show the name as asked.
#include "internal.h"

#include <cerrno>
#include <cstring>

SYS_dllInit_t _dllInit = nullptr;
int32_t SYS_dl_UnsupSymbols = 0;
int32_t SYS_dl_ShowErrors = 0;

namespace {

SYS_dl_Module_t* dl_modules = nullptr;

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
    dlLib h = base_LoaderOpen(file, &err);
    if (!h) {
        if (SYS_dl_ShowErrors) SYS_DbgPrintf("[dl] failed, try %s.\n", name);
        h = base_LoaderOpen(name, &err);
    }
    if (!h) {
        SYS_DbgPrintf("[dl] error: ");
        if (err == ENOENT) {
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
    void* p = base_LoaderSymbol(handle, name);
    // The loader has no error number of its own: a missing symbol is reported as "no such entry".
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
    if (!base_LoaderClose(handle)) return fail(SYS_ERR_DL_RELEASE, -1);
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
