// The show clock: one interface through which the frame loop reads the time, filled either with
// the real clock (the multimedia-timer stand-in: monotonic milliseconds as an unsigned 32-bit
// value that wraps) or with a virtual clock that capture mode advances frame by frame.
#pragma once

#include <cstdint>

struct ShowClock {
    uint32_t (*now)(void* self); // milliseconds, wrapping modulo 2^32
    void* self;
};

// Monotonic milliseconds (CLOCK_MONOTONIC), wrapping modulo 2^32.
uint32_t timeGetTime();
// The real clock.
const ShowClock& RealClock();

// A clock that stands still until told: frame k of a capture at `fps` frames per second reads
// k * 1000 / fps milliseconds (rounded down).
struct VirtualClock {
    uint64_t frame = 0;
    uint32_t fps = 30;
};
// A ShowClock reading `vc`.
ShowClock MakeVirtualClock(VirtualClock* vc);
