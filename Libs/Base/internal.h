// What Base's own units share: the exported declarations and a few internal helpers.
#pragma once

#define GLIDER_BASE_INTERNAL 1
#include "Base.h"

#include <cstdint>

// The multimedia-timer stand-in: monotonic milliseconds as an unsigned 32-bit value that wraps.
uint32_t base_timeGetTime(void);
