// Previewing a span of the show while making it: --loop FROM-TO plays show times [FROM, TO) over
// and over, seeking the music back to FROM with the picture at each return; --speed F runs the
// show clock F times as fast. The music plays only at speed 1 (the audio layer has no pitch or
// tempo control), so at any other speed the show runs silent. The caption shows the show time and
// the parts (projects) that cover it beside the frame rate.
#pragma once

#include <cstdint>
#include <string>

#include "loop/frame_loop.h"
#include "app/options.h"

constexpr double kPreviewMinSpeed = 0.05, kPreviewMaxSpeed = 20.0;

struct PreviewSettings {
    bool loop = false;
    uint32_t from = 0;          // span start (ms), also where play starts without --loop
    uint32_t to = kShowEndTime; // span end (ms), exclusive
    double speed = 1.0;         // show milliseconds per real millisecond
};

// The preview asked for by the command line (--loop, --speed or --watch), and its settings.
bool PreviewWanted(const PlayerOptions& options);
PreviewSettings PreviewSettingsOf(const PlayerOptions& options);

// A clock running `speed` times as fast as `base`, counted from the base's reading at `origin`.
struct SpeedClock {
    ShowClock base{};
    uint32_t origin = 0;
    double speed = 1.0;
};
ShowClock MakeSpeedClock(SpeedClock* clock);

struct Preview {
    PreviewSettings settings;
    SpeedClock clock;
    FrameLoop* loop = nullptr;
    uint32_t returns = 0; // times the span started over
    // Called after every frame (the file watcher of --watch); nothing when empty.
    void (*everyFrame)(void* user, uint32_t showTime) = nullptr;
    void* everyFrameUser = nullptr;
};

// Sets `loop` up for the preview: the speed clock over the loop's clock, the caption, the end time
// (none while looping), and the start at settings.from with the music sought there.
void PreviewStart(Preview& preview, FrameLoop& loop, const PreviewSettings& settings);
// The driver that returns to the span's start: after a frame at or past settings.to, the next
// frame is at settings.from and the music is sought there.
FrameDriver PreviewDriver(Preview& preview);
// Called after every frame by the driver; exposed for tests.
void PreviewAfterFrame(Preview& preview);
// Moves the show to `ms` at once (the next frame is drawn there), the music with it.
void PreviewSeek(Preview& preview, uint32_t ms);
// Runs the show clock `speed` times as fast from now on (0 stands it still), without a jump.
void PreviewSetSpeed(Preview& preview, double speed);
// Plays [from, to) over and over, or (on = false) on to the show's end.
void PreviewSetLoop(Preview& preview, bool on, uint32_t from, uint32_t to);

// "12.345 s  part2  FPS : [60.00]": show time in seconds, the parts covering it ("-" for none).
std::string PreviewCaption(const FrameLoop& loop);
// Whether the music plays at this speed (only at 1).
inline bool PreviewMusicPlays(double speed) {
    return speed == 1.0;
}
