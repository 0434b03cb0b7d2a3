// The fixture of the GX tests: GX loaded through Base once per process, gxInit at the start of a
// test and gxDone at its end, a recording callback, and event injection through SDL's queue.
#pragma once

#include "gx_api.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

// Base, GX and the event list are shared by the whole process, so SetUp and TearDown separate the
// tests. SetUp does not initialise GX: a test calls init() itself, then usually shownWindow(). The
// input helpers fill in an SDL event for that window and pass it to inject(), after which
// gxEvents() holds what the callback received.
class GxTest : public ::testing::Test {
  protected:
    GxApi* gx = nullptr;
    // The log file keeps growing across tests; this length at the start lets log() return only the
    // current test's part.
    size_t logStart = 0;
    bool inited = false;

    void SetUp() override {
        std::string why;
        ASSERT_TRUE(gxLoad(&gx, &why)) << why;
        gxEvents().clear();
        logStart = gxLogText().size();
    }
    void TearDown() override {
        if (inited) gx->gxDone();
        // SDL's queue outlives the test, so leftovers would otherwise reach the next one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // gxInit, checked.
    void init() {
        // A failed assertion leaves only this helper, not the test. `inited` then stays false and
        // TearDown skips gxDone.
        ASSERT_EQ(gx->gxInit(), 0);
        inited = true;
    }
    std::string log() const { return gxLogSince(logStart); }
    int lastError() { return gx->base.errGetLastError(); }

    // A shown window with the recording callback; empty events afterwards.
    gxHANDLE shownWindow(int x, int y, int w, int h, int fullscreen = 0) {
        // Returns null when creating or showing fails, so callers should check the handle before
        // using it.
        gxHANDLE win = gx->gxCreateWindow(x, y, w, h);
        if (!win) return nullptr;
        gx->gxOptions(win, GX_OPT_CALLBACK, reinterpret_cast<intptr_t>(&gxRecordEvent));
        gx->gxOptions(win, GX_OPT_FULLSCREEN, fullscreen);
        if (gx->gxShowWindow(win) != 0) return nullptr;
        // Delivers the events that showing the window caused, so that the clear below removes
        // them.
        gx->gxUpdate(win);
        gxEvents().clear();
        return win;
    }
    static Uint32 idOf(gxHANDLE win) { return SDL_GetWindowID(static_cast<SDL_Window*>(win->handle)); }

    // Injects one event and lets gxUpdate deliver it.
    void inject(gxHANDLE win, SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative value
        // on error.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        EXPECT_EQ(gx->gxUpdate(win), 0);
    }
    void key(gxHANDLE win, Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = idOf(win);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        // The scancode is looked up from the keycode under the current keyboard layout.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        inject(win, e);
    }
    void windowEvent(gxHANDLE win, Uint8 event, int d1, int d2) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = idOf(win);
        e.window.event = event;
        e.window.data1 = d1;
        e.window.data2 = d2;
        inject(win, e);
    }
    void motion(gxHANDLE win, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = idOf(win);
        e.motion.x = x;
        e.motion.y = y;
        inject(win, e);
    }
    void button(gxHANDLE win, Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = idOf(win);
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        inject(win, e);
    }
    void wheel(gxHANDLE win, int dy, bool flipped, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = idOf(win);
        e.wheel.y = dy;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        inject(win, e);
    }
};
