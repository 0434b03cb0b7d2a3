// The show in the page: start-up, one still frame, or play in step with the music.
#include "web/web_show.h"

#include <cmath>
#include <cstdio>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <string>

#include "GX/GX.h"
#include "IM/IM.h"
#include "log/log.h"
#include "loop/frame_loop.h"
#include "loop/show_steps.h"
#include "loop/window.h"
#include "music/sound.h"
#include "random/random.h"
#include "startup/base.h"
#include "startup/gl.h"
#include "startup/gx.h"
#include "startup/im.h"
#include "startup/registry.h"
#include "glider/ospath.h"

namespace {

// ---- What the page says and hears ---------------------------------------------------------------

// The AudioContext's state ("running", "suspended", ...; "none" without one).
std::string audioState() {
    char state[32] = "none";
    EM_ASM(
        {
            const c = Module.gliderAudioContext;
            stringToUTF8(c ? c.state : 'none', $0, $1);
        },
        state, static_cast<int>(sizeof state));
    return state;
}

void tellPage(const std::string& line) {
    // Standard output is the page's console (Module.print).
    printf("glider: %s\n", line.c_str());
    fflush(stdout);
}

// ---- The clock ----------------------------------------------------------------------------------

// The show follows the music: its clock is the music's position. Before the music sounds (the
// browser still decoding it) the position stands where it was asked to start, so the picture
// waits for the sound. Without music the page's own clock runs from the start time.
struct MusicClock {
    bool music = false;
    double pageStart = 0; // emscripten_get_now() at the start, without music
    uint32_t startMs = 0;
};
MusicClock musicClock;

uint32_t musicMs() {
    const int64_t bytes = GetMusicPosition();
    if (bytes < 0) return UINT32_MAX;
    return static_cast<uint32_t>(static_cast<double>(bytes) / 176.4 + 0.5);
}

uint32_t clockNow(void*) {
    if (musicClock.music) {
        const uint32_t ms = musicMs();
        if (ms != UINT32_MAX) return ms;
    }
    return musicClock.startMs + static_cast<uint32_t>(emscripten_get_now() - musicClock.pageStart);
}

// ---- Play -----------------------------------------------------------------------------------------

struct Play {
    FrameLoop loop;
    uint32_t second = 0;     // the second of show time being counted
    uint32_t framesInIt = 0; // frames drawn in it so far
    uint32_t lastShow = 0;   // the show clock of the latest frame
    uint32_t lastAudio = 0;  // the music's clock when that frame was handed to the page
    bool counting = false;
};
Play play;

void reportSecond() {
    if (!play.counting) return;
    tellPage("second " + std::to_string(play.second) + " frames " + std::to_string(play.framesInIt) +
             " show " + std::to_string(play.lastShow) + " ms audio " + std::to_string(play.lastAudio) +
             " ms state " + audioState());
}

void playFrame() {
    FrameLoop& loop = play.loop;
    if (quitFlag || loop.showTime >= loop.endTime) {
        reportSecond();
        emscripten_cancel_main_loop();
        SoundDone();
        tellPage(quitFlag ? "stopped" : "end of the show");
        return;
    }
    FrameLoopFrame(loop);
    // Where the music is as the picture goes to the page: the distance the viewer sees and hears.
    const uint32_t heard = musicClock.music ? musicMs() : clockNow(nullptr);
    const uint32_t second = loop.showTime / 1000;
    if (!play.counting || second != play.second) {
        reportSecond();
        play.second = second;
        play.framesInIt = 0;
        play.counting = true;
    }
    ++play.framesInIt;
    play.lastShow = loop.showTime;
    play.lastAudio = heard == UINT32_MAX ? loop.showTime : heard;
}

// ---- Still ----------------------------------------------------------------------------------------

uint32_t stillMs = 0;

EM_BOOL stillShown(double, void*) {
    tellPage("still " + std::to_string(stillMs) + " drawn");
    return EM_FALSE; // once
}

// The browser shows what was drawn when this callback returns; the line comes on the next one.
EM_BOOL drawStill(double, void*) {
    FrameLoop loop;
    loop.clock = ShowClock{[](void*) { return stillMs; }, nullptr};
    FrameLoopStart(loop, stillMs);
    loop.caption = [](const FrameLoop&) { return std::string("glider"); };
    loop.present = PresentFrame;
    // The same picture as every capture of that moment: the noise and the particles start from
    // the generator's seed, as capture starts them.
    RandomReset();
    FrameLoopFrame(loop);
    emscripten_request_animation_frame(stillShown, nullptr);
    return EM_FALSE;
}

// The render size: the canvas's size on the page in device pixels (800 x 600 when it has none).
void renderSizeOfCanvas(uint16_t* w, uint16_t* h) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const long pw = std::lround(cssW * ratio), ph = std::lround(cssH * ratio);
    if (pw >= 16 && ph >= 16 && pw <= 8192 && ph <= 8192) {
        *w = static_cast<uint16_t>(pw);
        *h = static_cast<uint16_t>(ph);
    }
}

} // namespace

WebQuery WebQueryOfPage() {
    WebQuery q;
    const double t = EM_ASM_DOUBLE({ return (Module.gliderQuery && Module.gliderQuery.t) || 0; });
    q.still = EM_ASM_INT({ return Module.gliderQuery && Module.gliderQuery.still ? 1 : 0; }) != 0;
    q.mute = EM_ASM_INT({ return Module.gliderQuery && Module.gliderQuery.mute ? 1 : 0; }) != 0;
    q.startMs = t > 0 ? static_cast<uint32_t>(std::min<double>(t, kShowEndTime)) : 0;
    return q;
}

bool WebShowStart(const WebQuery& query) {
    // Base sees the program at the root of the packed files, where data/ and textures/ are.
    BindBase("Base", {glider::toSystemPath("/glider")});
    glPath = GlPath::Es3;
    GLRegisterUnits();
    RegisterWindowUnit();
    RegisterImageUnit();
    // Linked in, the modules are registered under their names before anything opens them.
    SYS_DlAddLib(const_cast<SYS_LinkedModule_t*>(&IMLinkedModule), "IM");
    SYS_DlAddLib(const_cast<SYS_LinkedModule_t*>(&GXLinkedModule), "GX");
    displayRequest.fullScreen = false;
    displayRequest.hidden = false;
    renderSizeOfCanvas(&displayRequest.width, &displayRequest.height);
    RunInitProcs();
    if (!OpenWindow()) {
        tellPage("error: this browser gives no WebGL 2 context with depth and stencil to draw the show with");
        LogLine("[init] cannot open the show window.");
        return false;
    }
    ShowStartInWindow();
    EM_ASM({ Module.gliderMute = !!$0; }, query.mute ? 1 : 0);
    return true;
}

void WebShowStill(uint32_t ms) {
    stillMs = ms;
    emscripten_request_animation_frame(drawStill, nullptr);
}

void WebShowPlay(uint32_t ms) {
    musicClock.startMs = ms;
    musicClock.pageStart = emscripten_get_now();
    if (SoundInit(0, nullptr) != kSoundOk) {
        tellPage("error: no music: the browser gives no audio output; the show plays without it");
    } else if (!PlaylistPlay(PlaylistAddFile("data\\music.ogg"))) {
        tellPage("error: no music: data/music.ogg cannot be played; the show plays without it");
    } else {
        SetMusicPosition(MusicBytesOf(ms));
        musicClock.music = true;
    }
    play.loop.clock = ShowClock{clockNow, nullptr};
    play.loop.keys = keyFlags;
    play.loop.present = PresentFrame;
    FrameLoopStart(play.loop, ms);
    emscripten_set_main_loop(playFrame, 0, false);
}
