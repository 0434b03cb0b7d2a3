// GX's display modes: the desktop mode read at start, the list of modes of the primary display and
// the mode switch. A switch applies to GX's full-screen windows (SDL shows a full-screen window in
// its own display mode and returns to the desktop mode when it leaves full screen).
#include "internal.h"

#include <cmath>
#include <vector>

int ScreenWidth = 0, ScreenHeight = 0, ScreenDepth = 0, ScreenFreq = 0;

namespace {

bool displayChanged = false; // set when gxSetVideoMode switched the mode
SDL_DisplayMode activeMode{};

// The primary display's usable modes in SDL's order (depth first, then size, then frequency).
std::vector<SDL_DisplayMode> displayModes() {
    std::vector<SDL_DisplayMode> listed;
    if (!gxVideoReady()) return listed;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; i++) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) break;
        listed.push_back(m);
    }
    SDL_DisplayMode desk;
    bool haveDesk = SDL_GetDesktopDisplayMode(0, &desk) == 0;
    return dmUsableModes(listed, haveDesk ? &desk : nullptr);
}

bool findMode(int w, int h, int d, int freq, SDL_DisplayMode* out) {
    for (const SDL_DisplayMode& m : displayModes()) {
        if (dmSameMode(m, w, h, d, freq)) {
            *out = m;
            return true;
        }
    }
    return false;
}

bool isFullscreenWindow(const gx_window_t* win) {
    return win && win->fullscreen && win->handle;
}

} // namespace

int dmDesktopDepth() {
    SDL_DisplayMode m;
    if (!gxVideoReady() || SDL_GetDesktopDisplayMode(0, &m) != 0) return 0;
    return dmFormatDepth(m.format);
}

int dmInit() {
    ScreenWidth = ScreenHeight = ScreenDepth = ScreenFreq = 0;
    SDL_DisplayMode m;
    if (gxVideoReady() && SDL_GetDesktopDisplayMode(0, &m) == 0) {
        ScreenWidth = m.w;
        ScreenHeight = m.h;
        ScreenDepth = dmFormatDepth(m.format);
        ScreenFreq = m.refresh_rate;
    }
    SYS_DbgPrintf("[gx][dm] Screen size: %dx%d %.2fHz %dbits\n", ScreenWidth, ScreenHeight,
                  static_cast<double>(ScreenFreq), ScreenDepth);
    return 0;
}

int dmDone() {
    if (displayChanged) {
        for (SYS_List_t* n = gxWindowList; n; n = n->next) {
            gx_window_t* win = static_cast<gx_window_t*>(n->data);
            if (isFullscreenWindow(win)) SDL_SetWindowFullscreen(static_cast<SDL_Window*>(win->handle), 0);
        }
        displayChanged = false;
        activeMode = SDL_DisplayMode{};
    }
    return 0;
}

bool dmApplyToWindow(gx_window_t* win) {
    if (!displayChanged || !isFullscreenWindow(win)) return false;
    SDL_Window* sw = static_cast<SDL_Window*>(win->handle);
    return SDL_SetWindowDisplayMode(sw, &activeMode) == 0 &&
           SDL_SetWindowFullscreen(sw, SDL_WINDOW_FULLSCREEN) == 0;
}

SYS_List_t* gxGetVideoModes() {
    errClear();
    SYS_List_t* list = nullptr;
    for (const SDL_DisplayMode& m : dmReferenceDepthModes(displayModes())) {
        gx_videomode_t* rec =
            static_cast<gx_videomode_t*>(SYS_MemGet(sizeof(gx_videomode_t), "gxGetVideoModes"));
        if (!rec) break; // error 5 stays set; the caller gets the modes listed so far
        rec->w = m.w;
        rec->h = m.h;
        rec->freq = static_cast<float>(m.refresh_rate);
        SYS_List_t* head = SYS_ListAddLast(list, rec);
        if (!head) {
            SYS_MemFree(&rec);
            errSetLastError(SYS_ERR_NO_MEMORY);
            break;
        }
        list = head;
    }
    return list;
}

int gxSetVideoMode(int w, int h, int d, float freq) {
    errClear();
    if (w == ScreenWidth && h == ScreenHeight && d == ScreenDepth && static_cast<float>(ScreenFreq) == freq)
        return 0;
    SYS_DbgPrintf("[gx][dm] switch to %dx%d (%.2fHz) %d bits\n", w, h, static_cast<double>(freq), d);
    // Frequencies outside an int, and NaN, name no mode.
    int hz = (std::isfinite(freq) && std::fabs(freq) < 1e9f) ? static_cast<int>(freq) : -1;
    SDL_DisplayMode mode;
    if (!gxVideoReady() || hz < 0 || !findMode(w, h, d, hz, &mode)) return fail(GX_ERR_MODE, -1);
    activeMode = mode;
    displayChanged = true;
    for (SYS_List_t* n = gxWindowList; n; n = n->next) {
        gx_window_t* win = static_cast<gx_window_t*>(n->data);
        if (isFullscreenWindow(win) && !dmApplyToWindow(win)) {
            SYS_DbgPrintf("[gx][dm] mode not applied: %s\n", SDL_GetError());
            return fail(GX_ERR_MODE, -1);
        }
    }
    errClear();
    return 0;
}
