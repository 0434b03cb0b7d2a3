// The small show of the player's tests and benchmarks.
#include "small_show.h"

#include <filesystem>
#include <vector>

#include "app/player.h"
#include "glider/ospath.h"
#include "ife/ife_write.h"
#include "kap/kap_write.h"
#include "loop/window.h"
#include "runtime.h"
#include "startup/base.h"
#include "startup/gl.h"
#include "startup/im.h"
#include "startup/registry.h"
#ifdef GLIDER_HAVE_SHOWGEN
#include "music.h"
#endif

namespace fs = std::filesystem;

// Writes a data folder with a minimal show and, for tests that need it running, starts that show
// inside the test process. The starter first makes the runtime folder, writes the data into it,
// binds Base and registers the units, and only then opens the window. A failure returns at once
// and leaves the files already written in place.
bool writeSmallShow(const std::string& dir, std::string* why) {
    fs::create_directories(dir + "/data");
    for (const char* name : {"h_blur.ife", "h1_blur.ife", "v_blur.ife"}) {
        if (!IfeWriteFile(IfeInterfaceSpec{}, dir + "/data/" + name)) {
            *why = std::string("cannot write ") + name;
            return false;
        }
    }
    // Each window starts where the one before it ends, so the projects follow one another without
    // a gap or overlap.
    const int32_t windows[3][2] = {{0, 40000}, {40000, 80000}, {80000, 124000}};
    for (int k = 0; k < 3; ++k) {
        KapProjectSpec p;
        p.name = "part" + std::to_string(k + 1);
        p.starttime = windows[k][0];
        p.endtime = windows[k][1];
        // The first colour value is 0, 80 and 160 for the three projects, which tells them apart
        // on screen.
        KapOperatorSpec clear = KapClear(static_cast<uint8_t>(80 * k), 60, 200, true, true, false, false);
        clear.keys.push_back(KapKey(0, 1000, 0, 1000, 0));
        p.operators.push_back(clear);
        const std::string file = dir + "/data/part" + std::to_string(k + 1) + ".kap";
        if (!KapWriteFile(p, file)) {
            *why = "cannot write " + file;
            return false;
        }
    }
#ifdef GLIDER_HAVE_SHOWGEN
    // One second of a quiet square tone; the show loops it.
    std::vector<float> stereo(44100 * 2);
    // i / 2 is the sample frame, and the sign changes every 50 frames: 0 to 49 are low, 50 to 99
    // high. A period of 100 frames at 44100 Hz is 441 Hz, and the second holds 441 whole periods,
    // so the loop has no jump.
    for (size_t i = 0; i < stereo.size(); i += 2)
        stereo[i] = stereo[i + 1] = (i / 2 / 50) % 2 ? 0.2f : -0.2f;
    return showgen::writeOggVorbis(dir + "/data/music.ogg", stereo, 44100, 0.3f, why);
#else
    *why = "no Ogg Vorbis writer in this build";
    return false;
#endif
}

bool startSmallShowHidden(const char* tag, int width, int height, std::string* why) {
    const std::string dir = makeRuntime(tag, {builtModule("Base"), builtModule("GX"), builtModule("IM")});
    if (!writeSmallShow(dir, why)) return false;
    BindBase(dir + "/Modules/Base-w32.so", {glider::toSystemPath(dir + "/glider")});
    GLRegisterUnits();
    RegisterImageUnit();
    RunInitProcs();
    // OpenAndLoadShow takes no arguments, so the request has to be filled in before that call.
    displayRequest.fullScreen = false;
    displayRequest.hidden = true;
    displayRequest.width = static_cast<uint16_t>(width);
    displayRequest.height = static_cast<uint16_t>(height);
    if (!OpenAndLoadShow()) {
        *why = "the small show cannot open its window or load";
        return false;
    }
    return true;
}
