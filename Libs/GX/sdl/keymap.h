// The one table from SDL key codes to Win32 virtual-key codes, which GX's key events carry.
#pragma once

#include <SDL2/SDL_keycode.h>

// The virtual-key code of an SDL key, or 0 for a key that has none.
int gxVirtualKey(SDL_Keycode key);
