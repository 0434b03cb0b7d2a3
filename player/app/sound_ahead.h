// The sound output opened ahead, on a helper thread, while Base starts: Base measures the
// processor for a quarter of a second, asleep, and SDL's search for an audio driver (PulseAudio,
// then ALSA, each library loaded and its configuration read) takes about a tenth of a second more
// on the main thread when it comes after the show has loaded.
//
// SDL's subsystems must not start on two threads at once: the helper is started only before
// anything else in the program starts SDL, and SoundAheadResult waits for it before the window's
// units start theirs.
#pragma once

// Starts SoundInit(0) on the helper thread (once). The window handle SoundInit takes is not used
// on Linux, so the output does not need the window to exist.
void SoundAheadStart();
// SoundInit's result: the helper's, waited for, or SoundInit's own when nothing was started.
// Safe to call more than once.
int SoundAheadResult();
