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

bool sameMode(const SDL_DisplayMode& m, int w, int h, int d, int freq) {
    if (m.w != w || m.h != h || dmFormatDepth(m.format) != d) return false;
    // A mode or a request without a frequency matches any frequency.
    return freq == 0 || m.refresh_rate == 0 || m.refresh_rate == freq;
}

// The primary display's modes in SDL's order (depth first, then size, then frequency). Empty
// entries are dropped; a display that lists no real mode (SDL's offscreen driver lists one of
// 0 x 0) has its desktop mode as its one mode, since it can always show that.
std::vector<SDL_DisplayMode> displayModes() {
    std::vector<SDL_DisplayMode> modes;
    if (!gxVideoReady()) return modes;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; i++) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) break;
        if (m.w > 0 && m.h > 0 && dmFormatDepth(m.format) > 0) modes.push_back(m);
    }
    SDL_DisplayMode desk;
    if (modes.empty() && SDL_GetDesktopDisplayMode(0, &desk) == 0 && desk.w > 0 && desk.h > 0)
        modes.push_back(desk);
    return modes;
}

bool findMode(int w, int h, int d, int freq, SDL_DisplayMode* out) {
    for (const SDL_DisplayMode& m : displayModes()) {
        if (sameMode(m, w, h, d, freq)) {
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

int dmFormatDepth(Uint32 format) {
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_FOURCC(format)) return 0;
    // Padded formats count their padding, as desktops report them (XRGB8888 is 32, not 24).
    int bytes = SDL_BYTESPERPIXEL(format);
    return bytes >= 2 ? bytes * 8 : static_cast<int>(SDL_BITSPERPIXEL(format));
}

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
    int reference = -1;
    for (const SDL_DisplayMode& m : displayModes()) {
        int depth = dmFormatDepth(m.format);
        if (reference < 0) reference = depth;
        else if (depth != reference) break; // only modes of the first mode's depth
        gx_videomode_t* rec = static_cast<gx_videomode_t*>(SYS_MemGet(sizeof(gx_videomode_t), "gxGetVideoModes"));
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
    if (!gxVideoReady() || hz < 0 || !findMode(w, h, d, hz, &mode)) {
        errSetLastError(GX_ERR_MODE);
        return -1;
    }
    activeMode = mode;
    displayChanged = true;
    for (SYS_List_t* n = gxWindowList; n; n = n->next) {
        gx_window_t* win = static_cast<gx_window_t*>(n->data);
        if (isFullscreenWindow(win) && !dmApplyToWindow(win)) {
            SYS_DbgPrintf("[gx][dm] mode not applied: %s\n", SDL_GetError());
            errSetLastError(GX_ERR_MODE);
            return -1;
        }
    }
    errClear();
    return 0;
}
