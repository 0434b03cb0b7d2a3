#include "app/sound_ahead.h"

#include <future>

#include "music/sound.h"

namespace {

// A future of std::async: an early end of the program waits for the helper instead of ending
// with a running thread.
std::future<int> opening;
int result = -1; // SoundInit's result once known

} // namespace

void SoundAheadStart() {
    if (opening.valid() || result >= 0) return;
    opening = std::async(std::launch::async, [] { return SoundInit(0, nullptr); });
}

int SoundAheadResult() {
    if (opening.valid()) result = opening.get();
    if (result < 0) result = SoundInit(0, nullptr);
    return result;
}
