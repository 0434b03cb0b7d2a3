// Display-mode rules of GX that need no running video system: the depth of an SDL pixel format as
// a desktop reports it, the usable modes of a display, the modes GX lists, and mode matching.
#pragma once

#include <SDL2/SDL_video.h>

#include <vector>

// Bits per pixel of an SDL pixel format as the desktop reports it (XRGB8888 is 32, RGB565 16);
// 0 for an unknown format.
int dmFormatDepth(Uint32 format);

// A display's modes without empty entries; when none is left, the desktop mode (if given and not
// empty), which a display can always show.
std::vector<SDL_DisplayMode> dmUsableModes(const std::vector<SDL_DisplayMode>& listed,
                                           const SDL_DisplayMode* desktop);

// The modes GX lists: the leading run of modes with the first mode's depth.
std::vector<SDL_DisplayMode> dmReferenceDepthModes(const std::vector<SDL_DisplayMode>& usable);

// Whether mode `m` is w x h at d bits and `freq` Hz; a frequency of 0 on either side matches any.
bool dmSameMode(const SDL_DisplayMode& m, int w, int h, int d, int freq);
