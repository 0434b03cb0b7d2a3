// The show clock: one interface through which the frame loop reads the time. Play fills it with
// the real clock (the multimedia-timer stand-in: monotonic milliseconds as an unsigned 32-bit value
// that wraps); the preview and capture fill it with clocks of their own (a scaled clock, and one
// that stands at each captured frame's exact time).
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
