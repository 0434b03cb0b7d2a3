// The real show clock.
#include "loop/clock.h"

#include <ctime>

uint32_t timeGetTime() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds widen to 64 bits before multiplying, so only the final cast wraps: 4294967 s plus
    // 296 ms is 2^32 and returns 0.
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

namespace {
uint32_t realNow(void*) {
    return timeGetTime();
}
const ShowClock kRealClock{realNow, nullptr};
} // namespace

const ShowClock& RealClock() {
    return kRealClock;
}
