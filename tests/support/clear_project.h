// The simplest project a test of the running show can tell apart on screen: one clear of the whole
// picture to one colour, a key from project-time unit `from` to the window's end.
#pragma once

#include <cstdint>

#include "kap/kap_write.h"

inline KapProjectSpec clearProject(const char* name, int32_t start, int32_t end, uint8_t r, uint8_t g,
                                   uint8_t b, int32_t from = 0) {
    KapProjectSpec p;
    p.name = name;
    p.starttime = start;
    p.endtime = end;
    KapOperatorSpec clear = KapClear(r, g, b, true, true, false, false);
    clear.keys.push_back(KapKey(from, 1000, 1000, 1000, 1000));
    p.operators.push_back(clear);
    return p;
}
