// The span preview: a scaled clock, the return to the span's start after its end, and the caption
// with show time and parts.
#include "app/preview.h"

#include <cmath>
#include <cstdio>

#include "loop/show_steps.h"

namespace {

uint32_t readSpeedClock(void* self) {
    auto* c = static_cast<SpeedClock*>(self);
    const uint32_t real = c->base.now(c->base.self) - c->origin; // wrapping difference
    // Rounded down, so that at speed 1 the clock reads exactly the base's time.
    return c->origin + static_cast<uint32_t>(static_cast<uint64_t>(std::floor(real * c->speed)));
}

void beforePresent(void* user, uint32_t showTime) {
    auto* preview = static_cast<Preview*>(user);
    if (preview->everyFrame) preview->everyFrame(preview->everyFrameUser, showTime);
    PreviewAfterFrame(*preview);
}

} // namespace

bool PreviewWanted(const PlayerOptions& options) {
    return options.loop || options.speed != 1.0 || options.watch;
}

PreviewSettings PreviewSettingsOf(const PlayerOptions& options) {
    PreviewSettings s;
    s.loop = options.loop;
    s.from = options.loop ? options.loopFrom : 0;
    s.to = options.loop ? options.loopTo : kShowEndTime;
    s.speed = options.speed;
    return s;
}

ShowClock MakeSpeedClock(SpeedClock* clock) {
    return ShowClock{readSpeedClock, clock};
}

void PreviewStart(Preview& preview, FrameLoop& loop, const PreviewSettings& settings) {
    preview.settings = settings;
    preview.loop = &loop;
    preview.returns = 0;
    preview.clock.base = loop.clock;
    preview.clock.origin = loop.clock.now(loop.clock.self);
    preview.clock.speed = settings.speed;
    loop.clock = MakeSpeedClock(&preview.clock);
    loop.caption = PreviewCaption;
    // While looping the show never ends by its time; Escape or closing the window ends it.
    loop.endTime = settings.loop ? UINT32_MAX : kShowEndTime;
    FrameLoopStart(loop, settings.from);
    if (settings.from && loop.seekMusic) loop.seekMusic(MusicBytesOf(settings.from));
}

void PreviewAfterFrame(Preview& preview) {
    FrameLoop& loop = *preview.loop;
    if (!preview.settings.loop || loop.showTime < preview.settings.to) return;
    // The next frame reads the clock again: from now on it counts from the span's start.
    const uint32_t now = loop.clock.now(loop.clock.self);
    loop.startTime = now - preview.settings.from;
    loop.showTime = preview.settings.from;
    loop.fpsTime = preview.settings.from;
    loop.frameCount = 0;
    if (loop.seekMusic) loop.seekMusic(MusicBytesOf(preview.settings.from));
    ++preview.returns;
}

void PreviewSeek(Preview& preview, uint32_t ms) {
    FrameLoop& loop = *preview.loop;
    loop.startTime = loop.clock.now(loop.clock.self) - ms;
    loop.showTime = ms;
    loop.fpsTime = ms;
    loop.frameCount = 0;
    if (loop.seekMusic) loop.seekMusic(MusicBytesOf(ms));
}

void PreviewSetSpeed(Preview& preview, double speed) {
    FrameLoop& loop = *preview.loop;
    const uint32_t at = loop.showTime;
    // The clock starts counting anew from the base's present reading, where the show stands now.
    preview.clock.origin = preview.clock.base.now(preview.clock.base.self);
    preview.clock.speed = speed;
    preview.settings.speed = speed;
    loop.startTime = loop.clock.now(loop.clock.self) - at;
}

void PreviewSetLoop(Preview& preview, bool on, uint32_t from, uint32_t to) {
    preview.settings.loop = on && from < to;
    if (preview.settings.loop) {
        preview.settings.from = from;
        preview.settings.to = to;
    }
}

FrameDriver PreviewDriver(Preview& preview) {
    FrameDriver driver;
    driver.beforePresent = beforePresent;
    driver.user = &preview;
    return driver;
}

std::string PreviewCaption(const FrameLoop& loop) {
    char time[32];
    snprintf(time, sizeof time, "%u.%03u s", loop.showTime / 1000, loop.showTime % 1000);
    const std::string parts = ShowPartsAt(loop.showTime);
    return std::string(time) + "  " + (parts.empty() ? "-" : parts) + "  " + FrameCaption(loop);
}
