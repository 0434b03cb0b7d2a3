// GX's power-saving part: the screen saver and the monitor's power-off stay off while GX runs and
// return to their previous state at the end. SDL has one switch for both (it keeps the display
// awake, which also holds off the monitor's power-off), so both settings read and write it.
#include "internal.h"

namespace {
int _ScreenSaver = 0, _ScreenSaver_State = 0; // setting readable, and its value at start
int _DPMS = 0, _DPMS_State = 0;

void setSaver(int enable) {
    if (enable)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}
} // namespace

int dpmsInit() {
    // Without a video system there is no setting to read, and none is touched later.
    _ScreenSaver = _DPMS = gxVideoReady() ? 1 : 0;
    _ScreenSaver_State = _DPMS_State = (_ScreenSaver && gxVideoSaverBefore()) ? 1 : 0;
    SYS_DbgPrintf("[gx][dpms] ScreenSaver: %d (%d)\n", _ScreenSaver, _ScreenSaver_State);
    SYS_DbgPrintf("[gx][dpms] DPMS: %d (%d)\n", _DPMS, _DPMS_State);
    return 0;
}

int dpmsEnable(int enable) {
    SYS_DbgPrintf("[gx][dpms] ScreenSaver & DPMS %s.\n", enable ? "enabled" : "disabled");
    if (_ScreenSaver || _DPMS) setSaver(enable);
    return 0;
}

int dpmsDone() {
    if (_ScreenSaver)
        setSaver(_ScreenSaver_State);
    else if (_DPMS)
        setSaver(_DPMS_State);
    _ScreenSaver = _DPMS = 0;
    return 0;
}
