#include "app/sound_ahead.h"

#include <SDL.h>

#include <cstdlib>
#include <future>

#include "music/sound.h"

namespace {

// A future of std::async: an early end of the program waits for the helper instead of ending
// with a running thread.
std::future<int> opening;
int result = -1; // SoundInit's result once known

// A program that ends before the show plays (Base's folder missing, no window) ends with the
// output opened here: the helper is waited for and the output closed before the program's records
// are destroyed, so that no audio thread runs on through them.
void closeAtExit() {
    if (opening.valid()) opening.wait();
    SoundDone();
}

} // namespace

void SoundAheadStart() {
    if (opening.valid() || result >= 0) return;
    // Registered after every record of the program was made: it runs before any is destroyed.
    std::atexit(closeAtExit);
    opening = std::async(std::launch::async, [] {
        const int code = SoundInit(0, nullptr);
        // SDL keeps records per thread (its error text) and frees them by itself only for the
        // threads it made.
        SDL_TLSCleanup();
        return code;
    });
}

int SoundAheadResult() {
    if (opening.valid()) result = opening.get();
    if (result < 0) result = SoundInit(0, nullptr);
    return result;
}
