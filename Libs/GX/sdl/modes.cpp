// Display-mode rules of GX (see modes.h).
#include "modes.h"

#include <SDL2/SDL_pixels.h>

// Works only on the values passed in and keeps no state. dmFormatDepth is the shared measure: the
// usable-mode filter drops depth 0, and the other two functions compare depths through it, so
// padded and packed formats of equal storage count as equal.
int dmFormatDepth(Uint32 format) {
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_FOURCC(format)) return 0;
    // Padded formats count their padding, as desktops report them (XRGB8888 is 32, not 24).
    int bytes = SDL_BYTESPERPIXEL(format);
    // A 15-bit format stored in 2 bytes gives 16; below 2 bytes the format's own bit count stands.
    return bytes >= 2 ? bytes * 8 : static_cast<int>(SDL_BITSPERPIXEL(format));
}

std::vector<SDL_DisplayMode> dmUsableModes(const std::vector<SDL_DisplayMode>& listed,
                                           const SDL_DisplayMode* desktop) {
    std::vector<SDL_DisplayMode> modes;
    for (const SDL_DisplayMode& m : listed)
        if (m.w > 0 && m.h > 0 && dmFormatDepth(m.format) > 0) modes.push_back(m);
    // SDL's offscreen driver lists one mode of 0 x 0.
    if (modes.empty() && desktop && desktop->w > 0 && desktop->h > 0) modes.push_back(*desktop);
    return modes;
}

std::vector<SDL_DisplayMode> dmReferenceDepthModes(const std::vector<SDL_DisplayMode>& usable) {
    std::vector<SDL_DisplayMode> modes;
    for (const SDL_DisplayMode& m : usable) {
        // Stops at the first other depth instead of skipping it: 32, 32, 16, 32 yields two modes.
        if (!modes.empty() && dmFormatDepth(m.format) != dmFormatDepth(modes[0].format)) break;
        modes.push_back(m);
    }
    return modes;
}

bool dmSameMode(const SDL_DisplayMode& m, int w, int h, int d, int freq) {
    if (m.w != w || m.h != h || dmFormatDepth(m.format) != d) return false;
    return freq == 0 || m.refresh_rate == 0 || m.refresh_rate == freq;
}
