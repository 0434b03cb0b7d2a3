// The frame loop and its pieces (frame rate, caption, seeks).
#include "loop/frame_loop.h"

#include <cstdio>

#include "startup/gl.h"
#include "loop/show_steps.h"
#include "loop/stop_signal.h"
#include "loop/window.h"

namespace {

uint32_t now(const FrameLoop& loop) {
    return loop.clock.now(loop.clock.self);
}

} // namespace

// The state every project starts from.
void ResetFixedFunctionState() {
    if (!glLoadIdentity) return; // no GL bound (tests of the loop without a context)
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
}

namespace {

void seek(const FrameLoop& loop, uint64_t ms) {
    if (loop.seekMusic) loop.seekMusic(MusicBytesOf(ms));
}

void forward(FrameLoop& loop, uint32_t d) {
    seek(loop, static_cast<uint64_t>(loop.showTime) + d);
    loop.startTime -= d;
}

void backward(FrameLoop& loop, uint32_t d) {
    if (loop.showTime >= d) seek(loop, loop.showTime - d);
    loop.startTime += d;
    // Later than now (in wrapping time): the seek passed the start of the show.
    const uint32_t t = now(loop);
    if (static_cast<int32_t>(loop.startTime - t) > 0) {
        loop.startTime = t;
        seek(loop, 0);
    }
}

} // namespace

uint32_t MusicBytesOf(uint64_t ms) {
    // ms x 176.4 exactly, in tenths, then rounded to the nearest with halves to even.
    const uint64_t tenths = ms * 1764u;
    uint64_t q = tenths / 10u;
    const uint64_t r = tenths % 10u;
    if (r > 5 || (r == 5 && (q & 1u))) ++q;
    return static_cast<uint32_t>(q);
}

void FrameLoopStart(FrameLoop& loop, uint32_t initialShowTime) {
    loop.startTime = now(loop) - initialShowTime;
    loop.fpsText = "0";
    loop.showTime = initialShowTime;
    loop.fpsTime = initialShowTime;
    loop.frameCount = 0;
    loop.framesDone = 0;
}

void FrameUpdateFps(FrameLoop& loop) {
    loop.frameCount += 1;
    const uint32_t elapsed = loop.showTime - loop.fpsTime;
    if (elapsed >= 200) {
        const long double fps = static_cast<long double>(loop.frameCount) / elapsed * 1000.0L;
        char text[64];
        snprintf(text, sizeof text, "%2.2Lf", fps);
        loop.fpsText = text;
        loop.fpsTime = loop.showTime;
        loop.frameCount = 0;
    }
}

std::string FrameCaption(const FrameLoop& loop) {
    return "FPS : [" + loop.fpsText + "]";
}

void FrameApplySeeks(FrameLoop& loop) {
    if (!loop.debugKeys || !loop.keys) return;
    if (loop.keys[VK_RIGHT]) forward(loop, 1000);
    if (loop.keys[VK_LEFT]) backward(loop, 1000);
    if (loop.keys[VK_HOME]) {
        seek(loop, 0);
        loop.startTime = now(loop);
    }
    if (loop.keys[VK_NEXT]) forward(loop, 5000);
    if (loop.keys[VK_PRIOR]) backward(loop, 5000);
}

bool FrameLoopFrame(FrameLoop& loop, const FrameDriver& driver) {
    loop.showTime = now(loop) - loop.startTime;
    ResetFixedFunctionState();
    ShowRenderProjects(loop.showTime);
    if (driver.beforePresent) driver.beforePresent(driver.user, loop.showTime);
    FrameUpdateFps(loop);
    SetCaption((loop.caption ? loop.caption(loop) : FrameCaption(loop)).c_str());
    if (wglSwapIntervalEXT) wglSwapIntervalEXT(1);
    FrameApplySeeks(loop);
    ++loop.framesDone;
    return loop.present ? loop.present() : false;
}

void FrameLoopRun(FrameLoop& loop, const FrameDriver& driver) {
    bool quit = false;
    // The end test reads the show time of the previous frame, so the frame that first reaches
    // the end time is still drawn (as the show always did).
    while (!quit && loop.showTime < loop.endTime) {
        if (driver.frameLimit && loop.framesDone >= driver.frameLimit) break;
        // A stop signal ends the loop between frames: the frame in hand was finished and shown.
        if (StopSignalCaught()) break;
        quit = FrameLoopFrame(loop, driver);
    }
}
