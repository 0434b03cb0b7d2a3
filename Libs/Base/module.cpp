// The module frame: starting and stopping all of Base's services in their fixed order, and the
// exported function list through which the modules that Base loads reach it (their dllInit pulls
// the functions it needs by name through GetProc).
#include "internal.h"

#include <cstring>

#define BASE_LIST_ENTRY(ret, name, params) {#name, reinterpret_cast<void*>(&name)},
SYS_dl_Func_t SYS_BaseFunctionList[76] = {
    BASE_LISTED_FUNCTIONS(BASE_LIST_ENTRY){nullptr, nullptr},
};
#undef BASE_LIST_ENTRY
#define BASE_COUNT(ret, name, params) +1
static_assert(0 BASE_LISTED_FUNCTIONS(BASE_COUNT) == 75, "the function list holds 75 functions");
#undef BASE_COUNT

void* GetProc(const char* name) {
    if (!name) return nullptr;
    for (const SYS_dl_Func_t* f = SYS_BaseFunctionList; f->name; ++f)
        if (strcmp(f->name, name) == 0) return f->proc;
    return nullptr;
}

namespace {
dlLib self = nullptr; // the handle Base was started with; its record is Base's own
} // namespace

int SYS_BaseInit(dlLib base, int argc, char** argv, SYS_CPU_t** cpu) {
    SYS_ThreadInit(); // first: every lock used afterwards depends on it
    if (argc) SYS_CfgInit(argc, argv);
    SYS_DbgInit();
    SYS_MemInit();
    errClear();
    SYS_SocketInit();
    SYS_CPU_t* detected = SYS_GetCPU();
    if (cpu) *cpu = detected;
    SYS_TimerReset();
    self = base;
    if (base) SYS_DlAddLib(base, "Base");

    char* dir = SYS_PathGet(SYS_PATH_HOME, "");
    SYS_DbgPrintf("[base] HOME: '%s'\n", dir ? dir : "");
    SYS_MemFree(&dir);
    dir = SYS_PathGet(SYS_PATH_SYSTEM, "");
    SYS_DbgPrintf("[base] SYSTEM DIR: '%s'\n", dir ? dir : "");
    SYS_MemFree(&dir);
    return 0;
}

int SYS_BaseDone(void) {
    errClear();
    SYS_ThreadDone();
    SYS_RemoveDatas();
    SYS_SocketDone();
    SYS_CfgDone();
    SYS_FileDone();
    SYS_DbgDone();
    // Base's own record goes with Base: nothing else can close it, so the leak report would name
    // it after every run. Records of modules the program left open are still named.
    if (self) base_DlReleaseRecord(self);
    self = nullptr;
    SYS_MemDone();
    // The module records were released with every other block; the libraries stay loaded, and a
    // later start begins with an empty list.
    base_DlForget();
    return 0;
}
