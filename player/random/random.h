// The player's one pseudo-random generator. Never seeded from the clock: the timeline's tables,
// noise textures, flicker keys, particle spreads and playlist picks come out the same on every run.
// Single-threaded use (the player's main thread; the audio thread's playlist pick is serialised by
// the sound unit).
#pragma once

#include <cstdint>

// A uniform integer in [0, n); 0 when n <= 0.
int32_t RandomInt(int32_t n);
// Restarts the sequence from its fixed seed (tests, and capture runs that must repeat exactly).
void RandomReset();
