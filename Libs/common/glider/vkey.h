// The one table from SDL key codes to Win32 virtual-key codes: the codes GX's key events carry
// and the player's key flags are indexed by.
#pragma once

#include <SDL2/SDL_keycode.h>

namespace glider {

// The virtual-key code of an SDL key, or 0 for a key that has none.
int virtualKeyOf(SDL_Keycode key);

} // namespace glider
