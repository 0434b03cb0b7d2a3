// Where a span of the show spends its processor time, operator by operator. The frames of the span
// are rendered off-line at a fixed frame rate, as the benchmark renders them; before and after each
// operator the picture is waited for (a one-pixel read), and the process's processor time in
// between (the main thread and the software rasteriser's threads together) is put on that
// operator. Processor time, not the clock, so that other work on a shared machine does not move
// the figures. The waits cost a little themselves and keep the rasteriser from overlapping one
// operator with the next: the sum is somewhat above a frame's cost without them (printed too).
//
//   glider-operator-timing [SHOWDIR] [--from MS] [--to MS] [--fps N]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "loop/frame_loop.h"
#include "loop/show_steps.h"
#include "loop/window.h"
#include "show_start.h"
#include "startup/gl.h"
#include "timeline/timeline.h"

namespace {

double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct OperatorCost {
    std::string name;
    double seconds = 0;
    int runs = 0;
};

std::map<std::pair<const KAP_Project*, int32_t>, OperatorCost> costs;
double operatorStarted = 0;

void startOperator(const KAP_Project*, int32_t) {
    waitForPicture();
    operatorStarted = processSeconds();
}

void endOperator(const KAP_Project* project, int32_t op, uint64_t) {
    waitForPicture();
    OperatorCost& c = costs[{project, op}];
    if (c.name.empty()) {
        const KAP_Operator& o = project->operators[op];
        c.name = std::string(project->name).substr(0, 12) + " #" + std::to_string(op) + " " + o.opname +
                 " (type " + std::to_string(o.optype) + ")";
    }
    c.seconds += processSeconds() - operatorStarted;
    c.runs += 1;
}

bool numberAfter(int argc, char** argv, int* i, long* out) {
    if (*i + 1 >= argc) return false;
    char* end = nullptr;
    *out = strtol(argv[++*i], &end, 10);
    return end && *end == 0;
}

// Renders the frames of show times from..to at fps (into *frames); returns the processor seconds
// they took.
double renderSpan(long from, long to, long fps, long* frames) {
    const double started = processSeconds();
    *frames = 0;
    for (long n = (from * fps + 999) / 1000; n * 1000 / fps < to; ++n, ++*frames) {
        ResetFixedFunctionState();
        ShowRenderProjects(static_cast<uint32_t>(n * 1000 / fps));
        waitForPicture();
        PresentFrame();
    }
    return processSeconds() - started;
}

int usage() {
    fprintf(stderr, "usage: glider-operator-timing [SHOWDIR] [--from MS] [--to MS] [--fps N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir = GLIDER_SHOW_DIR;
    long from = 62000, to = 65000, fps = 30;
    for (int i = 1; i < argc; ++i) {
        const bool ok = strcmp(argv[i], "--from") == 0  ? numberAfter(argc, argv, &i, &from)
                        : strcmp(argv[i], "--to") == 0  ? numberAfter(argc, argv, &i, &to)
                        : strcmp(argv[i], "--fps") == 0 ? numberAfter(argc, argv, &i, &fps)
                        : argv[i][0] == '-'             ? false
                                                        : (dir = argv[i], true);
        if (!ok) return usage();
    }
    if (fps <= 0 || from < 0 || to <= from) return usage();
    if (!startShowHidden(dir, "glider-operator-timing")) return 1;

    // Once without the waits (the frames' own cost), then once with them, operator by operator.
    long frames = 0;
    const double plain = renderSpan(from, to, fps, &frames);
    operatorStarting = startOperator;
    operatorTimed = endOperator;
    const double timed = renderSpan(from, to, fps, &frames);
    if (frames == 0) {
        fprintf(stderr, "glider-operator-timing: no frame lies in %ld-%ld ms at %ld fps\n", from, to, fps);
        CloseWindow();
        return 2;
    }
    operatorStarting = nullptr;
    operatorTimed = nullptr;

    std::vector<OperatorCost> sorted;
    double sum = 0;
    for (const auto& [key, cost] : costs) {
        sorted.push_back(cost);
        sum += cost.seconds;
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const OperatorCost& a, const OperatorCost& b) { return a.seconds > b.seconds; });
    printf("span %ld-%ld ms at %ld fps: %ld frames\n", from, to, fps, frames);
    printf("processor time per frame: %.2f ms; with a wait around each operator %.2f ms, of it in operators "
           "%.2f ms\n",
           plain * 1000 / frames, timed * 1000 / frames, sum * 1000 / frames);
    for (const OperatorCost& c : sorted)
        printf("%8.2f ms/frame  %5d runs  %s\n", c.seconds * 1000 / frames, c.runs, c.name.c_str());
    CloseWindow();
    return 0;
}
