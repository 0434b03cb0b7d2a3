// The show clock: a pausable, adjustable millisecond clock on the monotonic clock (the stand-in
// for the multimedia timer, an unsigned 32-bit value that wraps), and the sleep.
#include "internal.h"

#include <cerrno>
#include <ctime>

namespace {
int32_t _base, _adjust, _current, _delta, _paused;
} // namespace

uint32_t base_timeGetTime(void) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void SYS_TimerReset(void) {
    errClear();
    _base = static_cast<int32_t>(base_timeGetTime());
    _adjust = 0;
    _current = 0;
}

int SYS_TimerGet(void) {
    errClear();
    if (!_paused) {
        int32_t now = static_cast<int32_t>(base_timeGetTime());
        // Wrapping arithmetic, as the 32-bit original.
        _current = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(_base) -
                                        static_cast<uint32_t>(_adjust));
        if (_current < 0) { // adjusted to before the start: the clock restarts
            _base = now;
            _current = 0;
            _adjust = 0;
        }
    }
    return _current + 1;
}

void SYS_TimerSetAdjust(int ms) {
    errClear();
    _adjust = static_cast<int32_t>(static_cast<uint32_t>(_adjust) + static_cast<uint32_t>(ms));
}

void SYS_TimerPause(void) {
    errClear();
    int32_t now = static_cast<int32_t>(base_timeGetTime());
    _paused ^= 1;
    if (_paused)
        _delta = now;
    else
        _adjust = static_cast<int32_t>(static_cast<uint32_t>(_adjust) + static_cast<uint32_t>(now) -
                                       static_cast<uint32_t>(_delta));
}

void SYS_Sleep(int ms) {
    errClear();
    if (ms <= 0) return;
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) { // a signal: sleep the rest
    }
}

char* SYS_CurrentTime(void) {
    static char buf[256];
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t t = time(nullptr);
    struct tm tmv;
    localtime_r(&t, &tmv);
    snprintf(buf, sizeof buf, "%s. %02d. %d %02d:%02d:%02d", months[tmv.tm_mon], tmv.tm_mday,
             tmv.tm_year + 1900, tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    return buf;
}
