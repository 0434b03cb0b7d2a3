// What only the SDL 2 show window has: its events, the editor's hold on them, and the window
// itself (loop/window.h has the rest).
#pragma once

#include <SDL.h>

#include "loop/window.h"

// The virtual-key code of an SDL key; 0 for keys without one.
int VirtualKeyOf(SDL_Keycode key);
// Handles one event as the window procedure does (also for tests that inject events); the removal
// of an audio output device goes to the sound unit (SoundOutputRemoved).
void HandleWindowEvent(const SDL_Event& event);
// Sees every event before the window does (the editor); an event it takes (returns true) goes no
// further. Nothing while empty.
extern bool (*windowEventFilter)(const SDL_Event& event);
// The SDL window (nullptr when closed).
SDL_Window* WindowHandle();
