// The IM binding unit: loads the image module, binds its names, starts it with its own file access.
#include "startup/im.h"

#include "startup/base.h"
#include "log/log.h"
#include "startup/registry.h"

tx_player_api_t imApi;

void* imLib = nullptr;

namespace {

void initIM() {
    SYS_DbgPrintf("[im] lib: IM...\n");
    imLib = SYS_DlOpen("IM");
    if (!imLib) {
        SYS_DbgPrintf("[im] ...failed.\n");
        FatalError("Zelin textura loader not found. Please reinstall this software.");
    }
    SYS_DbgPrintf("[im] ...loaded.\n");
    glider::bind(&imApi, [](const char* name) { return SYS_DlGetProc(imLib, name); });
    if (txInit) txInit(nullptr);
}

void doneIM() {
    if (imLib) SYS_DlClose(imLib);
    imLib = nullptr;
}

} // namespace

void RegisterImageUnit() {
    RegisterInitProc("Texture loader ...", kSlotTextureLoader, initIM);
    RegisterExitProc("Uninit texture loader ...", kSlotTextureLoader, doneIM);
}

txBitmap* ImageFromFile(std::string_view name) {
    if (!txLoad) return nullptr;
    return txLoad(ToCString(name));
}
