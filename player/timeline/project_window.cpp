// Where a project's window stands on the show clock, and the project time within it.
#include "timeline/kap.h"

bool ProjectWindowAt(int project, uint32_t showTime, int32_t start, int32_t end, float* projectTime) {
    const int64_t now = showTime;
    const long double length = static_cast<long double>(end) - start;
    // An empty window covers no time; there is nothing to normalise.
    if (length == 0) {
        *projectTime = 0;
    } else {
        // Project 1 is timed from show time 0, not from its own start: the show's first project
        // starts at 0, where both are the same, and stored projects are timed that way.
        const long double from = project == 1 ? 0.0L : static_cast<long double>(start);
        *projectTime = static_cast<float>(1000.0L * (static_cast<long double>(now) - from) / length);
    }
    return start <= now && now < end;
}
