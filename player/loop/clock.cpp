// The real and the virtual show clock.
#include "loop/clock.h"

#include <ctime>

uint32_t timeGetTime() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

namespace {
uint32_t realNow(void*) {
    return timeGetTime();
}
uint32_t virtualNow(void* self) {
    const auto* vc = static_cast<const VirtualClock*>(self);
    return static_cast<uint32_t>(vc->frame * 1000u / (vc->fps ? vc->fps : 1));
}
const ShowClock kRealClock{realNow, nullptr};
} // namespace

const ShowClock& RealClock() {
    return kRealClock;
}

ShowClock MakeVirtualClock(VirtualClock* vc) {
    return ShowClock{virtualNow, vc};
}
