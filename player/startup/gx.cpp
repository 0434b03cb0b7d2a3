// The GX binding unit: loads the window module, binds its names and starts it.
#include "startup/gx.h"

#include "startup/base.h"
#include "startup/registry.h"

gx_api_t gxApi;

void* gxLib = nullptr;

namespace {

void initGX() {
    gxLib = SYS_DlOpen("GX");
    if (!gxLib) FatalError("GX not loaded, please reinstall this software.");
    glider::bind(&gxApi, [](const char* name) { return SYS_DlGetProc(gxLib, name); });
    // A module without gxInit cannot be started: the same path as a failed start.
    if (!gxInit || gxInit() != 0) {
        SYS_DbgPrintf("GX initialization error.\n");
        RunExitProcs(0);
    }
}

void doneGX() {
    if (!gxLib) return;
    if (gxDone) gxDone();
    SYS_DlClose(gxLib);
    gxLib = nullptr;
}

} // namespace

void RegisterWindowUnit() {
    RegisterInitProc("Window manager ...", kSlotWindowManager, initGX);
    RegisterExitProc("Uninit window manager ...", kSlotWindowManager, doneGX);
}
