// The player's main program.
#include "app/player.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <string>
#include <vector>

#include "startup/base.h"
#include "capture/capture.h"
#include "capture/capture_video_load.h"
#include "loop/frame_loop.h"
#include "startup/gl.h"
#include "startup/gl_preload.h"
#include "startup/gx.h"
#include "startup/im.h"
#include "log/log.h"
#include "app/edit_mode.h"
#include "app/options.h"
#include "app/preview.h"
#include "app/sound_ahead.h"
#include "app/watch.h"
#include "startup/registry.h"
#include "loop/show_steps.h"
#include "loop/stop_signal.h"
#include "music/sound.h"
#include "loop/window_sdl.h"
#include "glider/ospath.h"

namespace {

bool debugRun = false; // -debug was the first of Base's words

// Capture runs without any display: SDL's offscreen driver unless the caller chose one.
void headlessVideo() {
    const char* x = getenv("DISPLAY");
    const char* w = getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!w || !*w)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void seekMusic(uint32_t bytes) {
    SetMusicPosition(bytes);
}

// The viewer asked for Base's leak report (-debug-memleak, as Base itself reads it).
bool leakReportAsked() {
    return SYS_CfgGet && SYS_CfgGet("debug-memleak", SYS_CFG_FLAG) > 0;
}

// The span and frame rate that capture and the benchmark share.
CaptureSettings spanOf(const PlayerOptions& options) {
    CaptureSettings settings;
    settings.fps = options.fps;
    settings.fpsDenominator = options.fpsDenominator;
    settings.from = options.from;
    settings.to = options.to;
    return settings;
}

} // namespace

namespace {

// What runs after every frame of a preview: the file watcher and the editor.
struct AfterFrame {
    Watch* watch = nullptr;
    EditMode* edit = nullptr;
};

void afterFrame(void* user, uint32_t showTime) {
    const auto* turn = static_cast<const AfterFrame*>(user);
    if (turn->watch) WatchEveryFrame(turn->watch, showTime);
    if (turn->edit) EditModeAfterFrame(*turn->edit, showTime);
}

// Milliseconds since the process started (the kernel's start time, in clock ticks since boot,
// against the boot-time clock); -1 when it cannot be read.
long msSinceProcessStart() {
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char text[1024];
    const size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = '\0';
    // The fields after the command name (which may hold spaces) start after its last ')'.
    const char* p = strrchr(text, ')');
    unsigned long long ticks = 0;
    if (!p ||
        sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
               &ticks) != 1)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double started = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<long>((static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - started) * 1000.0);
}

// The frame loop's presentation; under -debug the first frame of the show says when it came.
bool presentFrame() {
    static bool first = true;
    const bool quit = PresentFrame();
    if (first && debugRun) fprintf(stderr, "glider: first frame %ld ms after start\n", msSinceProcessStart());
    first = false;
    return quit;
}

} // namespace

int EndOfRun(int code) {
    // -debug on the ES path: what the layer's program cache holds and how many it compiled.
    if (debugRun) GLLayerReport();
    if (const int sig = StopSignalCaught()) {
        // Stopped from outside: the orderly end of a failure, so that the log gets its closing
        // line and the leak report (when asked for) is written, with the shell's code for the
        // signal.
        LogLine("[exit] stopped by signal " + std::to_string(sig) + ".");
        ShowReleaseResources();
        RunExitProcs(static_cast<uint8_t>(StopSignalExitCode(sig)));
    }
    if (leakReportAsked()) {
        // The normal end leaves Base loaded; the report is written only when Base stops, so the
        // show's records are released and Base with the modules goes as the exit procedures do.
        ShowReleaseResources();
        RunExitProcs(static_cast<uint8_t>(code));
    }
    return code;
}

bool OpenAndLoadShow() {
    // The GL and GLU units bind silently; without either library the show cannot draw.
    const char* missing = !glClear ? "the OpenGL library (libGL.so.1)"
                          : !gluPerspective || !gluLookAt || !gluOrtho2D || !gluBuild2DMipmaps
                              ? "the GLU library (libGLU.so.1)"
                              : nullptr;
    if (missing) {
        fprintf(stderr, "glider: cannot open the show window: %s could not be loaded\n", missing);
        LogLine(std::string("[init] cannot open the show window: ") + missing + " not loaded.");
        return false;
    }
    GLPreloadDriverJoin();
    if (!OpenWindow()) {
        const char* why = SDL_GetError();
        fprintf(stderr, "glider: cannot open the show window with an OpenGL context (%s)\n",
                why && *why ? why : "no reason given");
        LogLine("[init] cannot open the show window.");
        return false;
    }
    ShowStartInWindow();
    return true;
}

int PlayerMain(int argc, char** argv) {
    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, &options, &error)) {
        fprintf(stderr, "glider: %s\n\n%s", error.c_str(), PlayerUsage().c_str());
        return kExitUsage;
    }
    if (options.help) {
        fputs(PlayerUsage().c_str(), stdout);
        return 0;
    }
    // Before SDL starts: a stop request from outside is recorded here, not turned into SDL's quit
    // event, so that play and capture end in order with the signal's exit code.
    StopSignalsInstall();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const std::string exe = glider::executablePath();
    const std::string folder = glider::folderOf(exe);
    if (options.benchmark) headlessVideo();
    if (options.capture) {
        // Frames are written by IM; without it the start-up would end quietly with code 0.
        if (!options.captureDir.empty() && access((folder + "/Modules/IM-w32.so").c_str(), R_OK) != 0) {
            fprintf(stderr, "glider: capture needs the image module (Modules/IM-w32.so) to write "
                            "PNG frames, and it is not there\n");
            return kExitCaptureUnavailable;
        }
        headlessVideo();
    }

    // Base starts its log in the current folder: make that the program folder from the start,
    // so that a player started elsewhere writes one log, beside itself.
    if (chdir(folder.c_str()) != 0) {
        // BindBase reports a folder it cannot enter.
    }

    // Base binding first; Base sees the program path as the system writes it, so its system
    // directory is the program folder, then only the words that are not the player's own.
    std::vector<std::string> words{glider::toSystemPath(exe)};
    words.insert(words.end(), options.baseWords.begin(), options.baseWords.end());
    GLPreloadDriverStart();
    // FFmpeg's libraries load beside Base's start too, when the capture writes a video.
    if (options.capture && !options.video.empty()) VideoEncoderLoadAhead();
    const bool offline = options.capture || options.benchmark;
    // Playing opens the sound output beside Base's start; capture and the benchmark open none.
    BindBase(folder + "/Modules/Base-w32.so", words, offline ? nullptr : SoundAheadStart);
    // The units in their fixed order: OpenGL, GLU, GX, IM.
    glPath = options.es3 ? GlPath::Es3 : GlPath::Desktop;
    debugRun = options.debugKeys;
    GLRegisterUnits();
    RegisterWindowUnit();
    RegisterImageUnit();

    displayRequest.fullScreen = !options.window && !offline;
    displayRequest.hidden = offline;
    displayRequest.width = options.width;
    displayRequest.height = options.height;
    // The window's units start SDL's video: the sound output's start on the helper ends first.
    const int sound = offline ? kSoundOk : SoundAheadResult();
    RunInitProcs();

    if (options.capture && !options.captureDir.empty() && !txSave) {
        fprintf(stderr, "glider: capture needs the image module (Modules/IM-w32.so) to write PNG "
                        "frames, and it is not loaded\n");
        return kExitCaptureUnavailable;
    }
    if (!OpenAndLoadShow()) {
        CloseWindow();
        return kExitNoWindow;
    }
    if (StopSignalCaught()) {
        // Stopped while loading: nothing has played yet.
        CloseWindow();
        return EndOfRun(0);
    }

    if (options.capture) {
        CaptureSettings settings = spanOf(options);
        settings.dir = options.captureDir;
        settings.video = options.video;
        settings.crf = options.crf;
        settings.blurSamples = options.blurSamples;
        settings.music = "data/music.ogg";
        const int code = RunCapture(settings);
        CloseWindow();
        return EndOfRun(code);
    }
    if (options.benchmark) {
        // The capture run without any file: every frame rendered and waited for, then timed.
        CaptureSettings settings = spanOf(options);
        settings.writeFrames = false;
        settings.writeMusic = false;
        settings.quiet = true;
        settings.benchmark = true;
        const int code = RunCapture(settings);
        CloseWindow();
        return EndOfRun(code);
    }

    // Without sound output the show still plays, in silence.
    if (sound != kSoundOk) {
        const char* why = sound == kSoundWrongVersion ? "the audio layer is not version 1.5"
                                                      : "no audio device can be opened";
        fprintf(stderr, "glider: no music: %s; the show plays without it\n", why);
        LogLine(std::string("[init] no music: ") + why);
    } else if (!PreviewMusicPlays(options.speed)) {
        fprintf(stderr, "glider: --speed %g: the show runs silent (the music plays at speed 1 only)\n",
                options.speed);
    } else if (!PlaylistPlay(PlaylistAddFile("data/music.ogg"))) {
        // A missing or damaged music file: the show keeps its clock, which never followed the
        // music; the viewer is told once why it is silent.
        fprintf(stderr, "glider: no music: data/music.ogg cannot be played; the show plays without it\n");
        LogLine("[init] no music: data/music.ogg cannot be played");
    }

    FrameLoop loop;
    loop.clock = RealClock();
    loop.debugKeys = options.debugKeys;
    loop.seekMusic = seekMusic;
    loop.present = presentFrame;
    loop.keys = keyFlags;
    FrameLoopStart(loop);
    // --loop, --speed, --watch: the preview's clock, caption and per-frame driver.
    Preview preview;
    Watch watch;
    EditMode edit;
    AfterFrame turn;
    FrameDriver driver;
    if (PreviewWanted(options)) {
        PreviewStart(preview, loop, PreviewSettingsOf(options));
        driver = PreviewDriver(preview);
        watch.music = sound == kSoundOk && PreviewMusicPlays(options.speed);
        if (options.watch && WatchStart(watch, loop, "data", "textures", &error)) {
            turn.watch = &watch;
        } else if (options.watch) {
            fprintf(stderr, "glider: --watch: %s; the show plays without reloading\n", error.c_str());
        }
        if (options.edit) {
            if (EditModeStart(edit, preview, turn.watch, watch.music, &error))
                turn.edit = &edit;
            else
                fprintf(stderr, "glider: --edit: %s; the show plays without the editor\n", error.c_str());
        }
        preview.everyFrame = afterFrame;
        preview.everyFrameUser = &turn;
    }
    const int code = PlayLoop(loop, driver);
    EditModeStop(edit);
    WatchStop(watch);
    return code;
}

int PlayLoop(FrameLoop& loop, const FrameDriver& driver) {
    FrameLoopRun(loop, driver);
    // The normal end: the registered exit procedures run on this path only after a stop signal
    // or when the leak report was asked for (EndOfRun).
    SoundDone();
    CloseWindow();
    return EndOfRun(0);
}
