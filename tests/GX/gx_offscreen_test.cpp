// GX under SDL's offscreen video driver: start and end with their log lines, options, windows,
// events delivered to the callback, display modes and the screen saver.
#include "gx_fixture.h"

#include "drm.h"

#include <cstring>

namespace {

// What the adapter report must say on this machine, from the same kernel information.
std::string expectedAdapter() {
    // Both sides read the same folder through drmAdapters, so the test holds on a machine with a
    // graphics card and on one without. The first entry is the one GX names, and an empty list
    // must give "Unknown".
    auto cards = drmAdapters("/sys/class/drm");
    return cards.empty() ? "Unknown" : cards[0].description;
}

// Restarts the search one character after each hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        n++;
    return n;
}

} // namespace

// Checks the relative order of the start-up lines and not the whole log, so other lines may stand
// between them. Entries that stop in the middle of a line leave out the part that depends on the
// machine.
TEST_F(GxTest, InitLogsEachPartInOrder) {
    init();
    std::string text = log();
    const char* lines[] = {
        "[gx][gl] loading OpenGL32.dll ...\n",
        "[gx][gl] ... loaded.\n",
        "[gx][ddraw] lib: d3d8.dll ...\n",
        "[gx][ddraw] ...failed.\n",
        "[gx][ddraw] lib: DDraw.dll ...\n",
        "[gx][ddraw] ...failed\n",
        "[gx][ddraw] source: ",
        "[gx][dpms] ScreenSaver: 1 (",
        "[gx][dpms] DPMS: 1 (",
        "[gx][dpms] ScreenSaver & DPMS disabled.\n",
        "[gx][dm] Screen size: 1024x768 0.00Hz 32bits\n",
    };
    // Position from which the next line is searched. It only moves forward, so a line that was
    // logged too early counts as missing.
    size_t at = 0;
    for (const char* line : lines) {
        size_t p = text.find(line, at);
        ASSERT_NE(p, std::string::npos) << "missing or out of order: " << line << "\nlog:\n" << text;
        // Stepping past the start of the match keeps one piece of log text from satisfying two
        // entries.
        at = p + 1;
    }
    EXPECT_EQ(lastError(), 0);
}

TEST_F(GxTest, AdapterMemoryAndGlLibraryNeedNoWindow) {
    init();
    const char* name = reinterpret_cast<const char*>(gx->gxOptions(nullptr, GX_OPT_VCARD_NAME, 0));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name), expectedAdapter());
    auto cards = drmAdapters("/sys/class/drm");
    int64_t vram = -1;
    // Takes the first card that reports its memory, which need not be the first card. The shift
    // turns bytes into MiB: 17163091968 >> 20 is 16368. When no card reports memory, vram stays -1
    // and GX is expected to answer 0.
    for (const auto& c : cards)
        if (c.vramTotal >= 0) {
            vram = c.vramTotal >> 20;
            break;
        }
    EXPECT_EQ(gx->gxOptions(nullptr, GX_OPT_VCARD_MEM, 0), vram < 0 ? 0 : vram);
    if (cards.empty()) {
        EXPECT_NE(log().find("[gx][ddraw] source: none"), std::string::npos);
    }
    // The GL library is the one Base opened under its Windows name.
    void* glLib = reinterpret_cast<void*>(gx->gxOptions(nullptr, GX_OPT_GL_LIB, 0));
    // The handle must be real before it goes to SYS_DlGetProc. Finding glViewport in it then shows
    // that it belongs to an OpenGL library.
    ASSERT_NE(glLib, nullptr);
    EXPECT_NE(gx->base.SYS_DlGetProc(glLib, "glViewport"), nullptr);
    EXPECT_EQ(lastError(), 0);
}

// The null window is refused before the parameter is looked at in detail: these calls all end in
// GX_ERR_NO_WINDOW, while the next test shows that an unknown parameter is accepted once there is
// a window.
TEST_F(GxTest, OptionsNeedingAWindowFailWith3006WithoutOne) {
    init();
    for (int param : {3, 4, 100, 101, 102, 7, 1000}) {
        EXPECT_EQ(gx->gxOptions(nullptr, param, 1), -1) << "param " << param;
        EXPECT_EQ(lastError(), GX_ERR_NO_WINDOW) << "param " << param;
    }
}

// Before gxShowWindow there is no platform window, so options can only change the record. The test
// follows a record through creation, option calls and destruction while handle is still null.
TEST_F(GxTest, OptionsSetTheRecordBeforeTheWindowIsShown) {
    init();
    gxHANDLE win = gx->gxCreateWindow(1, 2, 3, 4);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->x, 1);
    EXPECT_EQ(win->h, 4);
    EXPECT_EQ(win->handle, nullptr);
    EXPECT_EQ(win->title, nullptr);

    // The fields are state, x, y, w and h in that order. They differ from the 1, 2, 3, 4 given at
    // creation, so the checks below can tell a copied value from an old one.
    gx_conf_t place{0, 50, 60, 320, 200};
    char title[] = "glider test";
    // Options take one integer-sized value, so pointers to the callback, the placement and the
    // title travel as intptr_t beside plain numbers.
    struct Case {
        int param;
        intptr_t value;
    } cases[] = {
        {GX_OPT_CALLBACK, reinterpret_cast<intptr_t>(&gxRecordEvent)},
        {GX_OPT_POSITION, reinterpret_cast<intptr_t>(&place)},
        {GX_OPT_HIDE_MOUSE, 1},
        {GX_OPT_FULLSCREEN, 1},
        {GX_OPT_TITLE, reinterpret_cast<intptr_t>(title)},
        {55, 1234}, // unknown parameter: accepted, nothing changes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gx->gxOptions(win, c.param, c.value), 0) << "param " << c.param;
        EXPECT_EQ(lastError(), 0);
    }
    EXPECT_EQ(win->callback, &gxRecordEvent);
    EXPECT_EQ(win->x, 50);
    EXPECT_EQ(win->y, 60);
    EXPECT_EQ(win->w, 320);
    EXPECT_EQ(win->h, 200);
    EXPECT_EQ(win->hide_mouse, 1);
    EXPECT_EQ(win->fullscreen, 1);
    ASSERT_NE(win->title, nullptr);
    EXPECT_NE(win->title, title); // a copy of its own
    EXPECT_STREQ(win->title, "glider test");
    // Overwrites the caller's buffer to prove that the record does not share it. "changed" needs 8
    // bytes and the array has 12, so the copy fits.
    std::strcpy(title, "changed");
    EXPECT_STREQ(win->title, "glider test");
    // A zero value removes the title, which leaves a null pointer and not an empty string.
    EXPECT_EQ(gx->gxOptions(win, GX_OPT_TITLE, 0), 0);
    EXPECT_EQ(win->title, nullptr);
    // A window that was never shown can be destroyed as well, so the release has to cope with a
    // null handle and no GL context.
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

// Follows one window through its whole life. The order matters: title and callback are set before
// showing, the GL queries need the context that showing makes current, and the destroy checks come
// last because they end the record.
TEST_F(GxTest, CreateShowUpdateDestroy) {
    init();
    gxHANDLE win = gx->gxCreateWindow(10, 20, 320, 240);
    ASSERT_NE(win, nullptr);
    gx->gxOptions(win, GX_OPT_TITLE, reinterpret_cast<intptr_t>("GX window"));
    gx->gxOptions(win, GX_OPT_CALLBACK, reinterpret_cast<intptr_t>(&gxRecordEvent));
    // Stops here on failure, since the checks that follow use the platform window and the GL
    // context.
    ASSERT_EQ(gx->gxShowWindow(win), 0) << log();
    EXPECT_EQ(lastError(), 0);
    SDL_Window* sw = static_cast<SDL_Window*>(win->handle);
    ASSERT_NE(sw, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sw), "GX window");
    Uint32 flags = SDL_GetWindowFlags(sw);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS); // a framed window with its caption
    int w = 0, h = 0;
    SDL_GetWindowSize(sw, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);

    // The class record and the GL context.
    EXPECT_STREQ(win->WC.lpszClassName, "zelin!quarvex");
    EXPECT_EQ(win->WC.style, 0x23u);
    EXPECT_NE(win->WC.lpfnWndProc, nullptr);
    EXPECT_NE(win->WC.hInstance, nullptr);
    // DC and handle hold the same pointer, so there is no separate device context to release.
    EXPECT_EQ(win->DC, win->handle);
    EXPECT_NE(win->HGL, nullptr);
    EXPECT_EQ(win->SPF, 1);
    EXPECT_EQ(win->MC, 1);
    EXPECT_NE(win->PixelFormat, 0);
    // Showing a window leaves its context current, so a program can make GL calls right after
    // gxShowWindow returns.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), win->HGL);

    // The pixel format request for the 32-bit desktop of the offscreen driver.
    EXPECT_EQ(win->PFD.nSize, 40);
    EXPECT_EQ(win->PFD.nVersion, 1);
    EXPECT_EQ(win->PFD.dwFlags, 0x25u);
    EXPECT_EQ(win->PFD.cColorBits, 24);
    EXPECT_EQ(win->PFD.cAlphaBits, 8);
    EXPECT_EQ(win->PFD.cDepthBits, 24);
    EXPECT_EQ(win->PFD.cStencilBits, 8);
    int depth = 0, stencil = 0;
    // SDL answers these two queries from the current context, so they must come before the window
    // is destroyed. A driver may give more bits than were asked for, hence the lower bounds below.
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);

    // Repeated updates with nothing for the window to do must keep returning 0.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(gx->gxUpdate(win), 0);

    // Showing twice does not open a second platform window.
    EXPECT_EQ(gx->gxShowWindow(win), 0);
    // Comparing with the pointer saved after the first call shows that the same SDL window is
    // still in use.
    EXPECT_EQ(win->handle, sw);

    // Drops whatever showing and updating reported, so that the count of one below covers the
    // destruction alone.
    gxEvents().clear();
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
    // Destroying tells the callback, as a close request does.
    ASSERT_EQ(gxEvents().size(), 1u);
    EXPECT_EQ(gxEvents()[0].type, GX_EVENT_WINDOW);
    EXPECT_EQ(gxEvents()[0].conf.state, GX_STATE_CLOSE);
    // The context has to be detached as well as deleted, or later GL calls on this thread would go
    // to a dead context.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);

    // The record is gone: a second destroy is refused, not a double release.
    EXPECT_EQ(gx->gxDestroyWindow(win), -1);
    EXPECT_EQ(lastError(), GX_ERR_WINDOW);
}

TEST_F(GxTest, BadWindowArgumentsAreRefused) {
    init();
    EXPECT_EQ(gx->gxShowWindow(nullptr), -1);
    EXPECT_EQ(lastError(), GX_ERR_WINDOW);
    EXPECT_EQ(gx->gxDestroyWindow(nullptr), -1);
    EXPECT_EQ(lastError(), GX_ERR_WINDOW);
    // Unlike the show and destroy calls, an update of a null window returns 0, so its result does
    // not tell whether a window exists.
    EXPECT_EQ(gx->gxUpdate(nullptr), 0);
    // This record exists but did not come from gxCreateWindow, so a pointer that is merely not
    // null is not enough to be accepted.
    gx_window_t stranger{};
    EXPECT_EQ(gx->gxShowWindow(&stranger), -1);
    EXPECT_EQ(lastError(), GX_ERR_WINDOW);
}

// Two windows are open together to show that they have separate platform windows and that an event
// reaches the callback with the window it was meant for.
TEST_F(GxTest, SecondWindowCanBeShownBesideTheFirst) {
    init();
    gxHANDLE a = shownWindow(0, 0, 200, 100);
    ASSERT_NE(a, nullptr) << log();
    gxHANDLE b = shownWindow(50, 50, 120, 90);
    ASSERT_NE(b, nullptr) << log();
    EXPECT_NE(a->handle, b->handle);
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(a->handle)), ""); // no title set
    // Sent to the second window while the first is open. One event carrying b shows that it was
    // neither duplicated nor given to a.
    key(b, SDL_KEYDOWN, SDLK_x);
    ASSERT_EQ(gxEvents().size(), 1u);
    EXPECT_EQ(gxEvents()[0].window, b);
    EXPECT_EQ(gx->gxDestroyWindow(a), 0);
    EXPECT_EQ(gx->gxDestroyWindow(b), 0);
}

// Sends a press and a release through GX for each key and checks the code, the key table and the
// untouched parts of the event.
TEST_F(GxTest, KeyEventsCarryVirtualKeyCodes) {
    init();
    gxHANDLE win = shownWindow(0, 0, 160, 120);
    ASSERT_NE(win, nullptr);
    // Letters use the code of the capital: SDLK_a is 0x61 in SDL but is reported as 'A', 0x41.
    // Digits keep their ASCII value.
    struct Case {
        SDL_Keycode sym;
        int vk;
    } cases[] = {
        {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},       {SDLK_RIGHT, 0x27},  {SDLK_DOWN, 0x28},
        {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_HOME, 0x24},   {SDLK_ESCAPE, 0x1B},
        {SDLK_a, 'A'},       {SDLK_q, 'Q'},         {SDLK_0, '0'},       {SDLK_9, '9'},
        {SDLK_F1, 0x70},     {SDLK_F12, 0x7B},      {SDLK_RETURN, 0x0D}, {SDLK_SPACE, 0x20},
    };
    for (const Case& c : cases) {
        // Without this the events of earlier keys would add up, and the fixed indexes 0 and 1
        // would name the wrong press and release.
        gxEvents().clear();
        key(win, SDL_KEYDOWN, c.sym);
        key(win, SDL_KEYUP, c.sym);
        ASSERT_EQ(gxEvents().size(), 2u) << SDL_GetKeyName(c.sym);
        const gx_event_t& down = gxEvents()[0];
        const gx_event_t& up = gxEvents()[1];
        EXPECT_EQ(down.type, GX_EVENT_KEY);
        EXPECT_EQ(down.window, win);
        EXPECT_EQ(down.key.state, GX_STATE_KEYDOWN);
        EXPECT_EQ(down.key.keycode, c.vk) << SDL_GetKeyName(c.sym);
        // The table holds one entry per key code. For SDLK_LEFT entry 0x25, which is 37, must be 1
        // and the other 511 must be 0, so a key left over from the previous case would show up
        // here.
        for (int i = 0; i < 512; i++)
            EXPECT_EQ(down.key.keytable[i], i == c.vk ? 1 : 0) << i;
        EXPECT_EQ(up.type, GX_EVENT_KEY);
        EXPECT_EQ(up.key.state, GX_STATE_KEYUP);
        EXPECT_EQ(up.key.keycode, c.vk);
        // The release must clear the entry its press had set, which leaves the table empty before
        // the next key.
        for (int i = 0; i < 512; i++)
            EXPECT_EQ(up.key.keytable[i], 0) << i;
        // Only the key sub-record is filled.
        gx_mouse_t noMouse{};
        gx_conf_t noConf{};
        // Comparing the raw bytes with a zeroed record catches stray values in fields that this
        // test does not name.
        EXPECT_EQ(std::memcmp(&down.mouse, &noMouse, sizeof(noMouse)), 0);
        EXPECT_EQ(std::memcmp(&down.conf, &noConf, sizeof(noConf)), 0);
    }
    // The record's own key table is not used.
    for (uint8_t v : win->KeyTable)
        EXPECT_EQ(v, 0);
    // A key without a virtual-key code is not reported.
    gxEvents().clear();
    // The key table maps SDLK_AC_BACK to 0, which means no code, so the callback must not be
    // called.
    key(win, SDL_KEYDOWN, SDLK_AC_BACK);
    EXPECT_TRUE(gxEvents().empty());
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

// Runs one connected sequence of mouse steps. Held buttons and the last position carry over from
// step to step, so inserting or reordering a row changes what the later rows must expect.
TEST_F(GxTest, MouseEventsCarryButtonsPositionAndDeltas) {
    init();
    gxHANDLE win = shownWindow(0, 0, 320, 240);
    ASSERT_NE(win, nullptr);
    // Deltas are measured from the position of the previous event, starting at 0,0: the first move
    // to 100,50 gives 100,50 and the next to 90,70 gives -10,20. Button and wheel events count
    // too, so the right press at 91,72 gives 1,2. The wheel fields are flags and not amounts: a
    // wheel of -2 gives wheelDown 1.
    struct Step {
        int kind; // 0 move, 1 down, 2 up, 3 wheel
        int arg;  // button, or wheel amount (flipped when 100 is added)
        int x, y;
        int left, right, middle, wheelUp, wheelDown, dx, dy;
    } steps[] = {
        {0, 0, 100, 50, 0, 0, 0, 0, 0, 100, 50},
        {0, 0, 90, 70, 0, 0, 0, 0, 0, -10, 20},
        {1, SDL_BUTTON_LEFT, 90, 70, 1, 0, 0, 0, 0, 0, 0},
        {1, SDL_BUTTON_RIGHT, 91, 72, 1, 1, 0, 0, 0, 1, 2},
        {1, SDL_BUTTON_MIDDLE, 91, 72, 1, 1, 1, 0, 0, 0, 0},
        {2, SDL_BUTTON_LEFT, 80, 72, 0, 1, 1, 0, 0, -11, 0},
        {2, SDL_BUTTON_RIGHT, 80, 72, 0, 0, 1, 0, 0, 0, 0},
        {3, 1, 80, 75, 0, 0, 1, 1, 0, 0, 3},
        {3, -2, 80, 75, 0, 0, 1, 0, 1, 0, 0},
        {3, 100 + 1, 80, 75, 0, 0, 1, 0, 1, 0, 0}, // flipped: away from the user is down
        {2, SDL_BUTTON_MIDDLE, 80, 75, 0, 0, 0, 0, 0, 0, 0},
    };
    int i = 0;
    for (const Step& s : steps) {
        // Clears the recorded events only. The button state and the previous position live in the
        // window record and must survive for the next step.
        gxEvents().clear();
        if (s.kind == 0)
            motion(win, s.x, s.y);
        else if (s.kind == 1)
            button(win, SDL_MOUSEBUTTONDOWN, static_cast<Uint8>(s.arg), s.x, s.y);
        else if (s.kind == 2)
            button(win, SDL_MOUSEBUTTONUP, static_cast<Uint8>(s.arg), s.x, s.y);
        else
            wheel(win, s.arg >= 100 ? s.arg - 100 : s.arg, s.arg >= 100, s.x, s.y);
        ASSERT_EQ(gxEvents().size(), 1u) << "step " << i;
        const gx_mouse_t& m = gxEvents()[0].mouse;
        EXPECT_EQ(gxEvents()[0].type, GX_EVENT_MOUSE) << "step " << i;
        EXPECT_EQ(m.state, 0);
        EXPECT_EQ(m.left_button, s.left) << "step " << i;
        EXPECT_EQ(m.right_button, s.right) << "step " << i;
        EXPECT_EQ(m.middle_button, s.middle) << "step " << i;
        EXPECT_EQ(m.wheel_up, s.wheelUp) << "step " << i;
        EXPECT_EQ(m.wheel_down, s.wheelDown) << "step " << i;
        EXPECT_EQ(m.x, s.x) << "step " << i;
        EXPECT_EQ(m.y, s.y) << "step " << i;
        EXPECT_EQ(m.delta_x, s.dx) << "step " << i;
        EXPECT_EQ(m.delta_y, s.dy) << "step " << i;
        // The record keeps the same button state that the event reports, and this is how a held
        // button is still known at the next step.
        EXPECT_EQ(win->left_button, s.left);
        EXPECT_EQ(win->right_button, s.right);
        EXPECT_EQ(win->middle_button, s.middle);
        i++;
    }
    // The last step was at 80,75, and the record keeps that point as the base for the next delta.
    EXPECT_EQ(win->prev_mouse_x, 80);
    EXPECT_EQ(win->prev_mouse_y, 75);
    // Buttons the window procedure does not know and sideways scrolling give no event.
    gxEvents().clear();
    button(win, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1);
    wheel(win, 0, false, 1, 1);
    EXPECT_TRUE(gxEvents().empty());
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

// The record gathers changes from both events: the move keeps the size of 320x240, and the resize
// that follows keeps the new position of 30,40. Both are reported as GX_STATE_MOVED with the full
// placement.
TEST_F(GxTest, MoveAndResizeUpdateRecordAndViewport) {
    init();
    gxHANDLE win = shownWindow(5, 6, 320, 240);
    ASSERT_NE(win, nullptr);
    windowEvent(win, SDL_WINDOWEVENT_MOVED, 30, 40);
    windowEvent(win, SDL_WINDOWEVENT_SIZE_CHANGED, 200, 150);
    ASSERT_EQ(gxEvents().size(), 2u);
    const gx_conf_t& moved = gxEvents()[0].conf;
    EXPECT_EQ(gxEvents()[0].type, GX_EVENT_WINDOW);
    EXPECT_EQ(moved.state, GX_STATE_MOVED);
    EXPECT_EQ(moved.x, 30);
    EXPECT_EQ(moved.y, 40);
    EXPECT_EQ(moved.w, 320);
    EXPECT_EQ(moved.h, 240);
    const gx_conf_t& sized = gxEvents()[1].conf;
    EXPECT_EQ(sized.state, GX_STATE_MOVED);
    EXPECT_EQ(sized.x, 30);
    EXPECT_EQ(sized.w, 200);
    EXPECT_EQ(sized.h, 150);
    EXPECT_EQ(win->x, 30);
    EXPECT_EQ(win->y, 40);
    EXPECT_EQ(win->w, 200);
    EXPECT_EQ(win->h, 150);
    // Fetched through SDL because the test calls this GL function itself. The window's context
    // must be current for the call to mean anything.
    auto getIntegerv = reinterpret_cast<void (*)(unsigned, int*)>(SDL_GL_GetProcAddress("glGetIntegerv"));
    ASSERT_NE(getIntegerv, nullptr);
    // Starts at -1 so that a query that writes nothing cannot pass for a viewport at 0,0.
    int vp[4] = {-1, -1, -1, -1};
    getIntegerv(0x0BA2 /* GL_VIEWPORT */, vp);
    EXPECT_EQ(vp[0], 0);
    EXPECT_EQ(vp[1], 0);
    EXPECT_EQ(vp[2], 200);
    EXPECT_EQ(vp[3], 150);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

TEST_F(GxTest, CloseRequestReportsAndPostsQuit) {
    init();
    gxHANDLE win = shownWindow(0, 0, 100, 100);
    ASSERT_NE(win, nullptr);
    // Removes older quit requests, since the counts below must see only what this window's close
    // causes.
    SDL_FlushEvent(SDL_QUIT);
    windowEvent(win, SDL_WINDOWEVENT_CLOSE, 0, 0); // gxUpdate inside returns 0
    ASSERT_EQ(gxEvents().size(), 1u);
    EXPECT_EQ(gxEvents()[0].type, GX_EVENT_WINDOW);
    EXPECT_EQ(gxEvents()[0].conf.state, GX_STATE_CLOSE);
    // The window is 100 wide, yet a close event carries a width of 0, so callbacks cannot take the
    // placement from it.
    EXPECT_EQ(gxEvents()[0].conf.w, 0);
    EXPECT_EQ(gx->gxUpdate(win), 0);
    SDL_PumpEvents();
    SDL_Event quit;
    // Peeking leaves the quit request in the queue, so the same request is counted again after the
    // destruction.
    EXPECT_EQ(SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
    // Still one quit request, not one per close.
    SDL_Event quits[4];
    // There is room for four so that extra requests would be seen. The result must stay 1 although
    // the window was first asked to close and then destroyed.
    EXPECT_EQ(SDL_PeepEvents(quits, 4, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
}

namespace {
// The callback receives nothing but the event, so the API pointer reaches it through this global.
// It must be set before the first close is delivered.
GxApi* destroyApi = nullptr;
int destroyCalls = 0;
// Destroys the window from inside its own notification. The count goes up before the call because
// that call can enter this function again. Nothing reads ev->window afterwards, as the record may
// be released by then.
void destroyOnClose(gx_event_t* ev) {
    if (ev->type == GX_EVENT_WINDOW && ev->conf.state == GX_STATE_CLOSE) {
        destroyCalls++;
        destroyApi->gxDestroyWindow(ev->window);
    }
}
} // namespace

// The close of a runs the callback, whose destroy reports a second close, so the count reaches 2.
// Destroying b directly reports one close and brings it to 3. Both paths must survive the record
// being released during the callback.
TEST_F(GxTest, CallbackMayDestroyItsWindow) {
    init();
    gxHANDLE a = shownWindow(0, 0, 100, 100);
    gxHANDLE b = shownWindow(0, 0, 100, 100);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    destroyApi = gx;
    destroyCalls = 0;
    // Replaces the recording callback on both windows, so closes go to destroyOnClose instead of
    // gxEvents().
    gx->gxOptions(a, GX_OPT_CALLBACK, reinterpret_cast<intptr_t>(&destroyOnClose));
    gx->gxOptions(b, GX_OPT_CALLBACK, reinterpret_cast<intptr_t>(&destroyOnClose));
    // Closed by its callback from inside gxUpdate; the destruction reports a close once more, and
    // the callback's second destroy only releases the record.
    windowEvent(a, SDL_WINDOWEVENT_CLOSE, 0, 0);
    EXPECT_EQ(destroyCalls, 2);
    EXPECT_EQ(gx->gxDestroyWindow(a), -1); // already gone
    EXPECT_EQ(lastError(), GX_ERR_WINDOW);
    EXPECT_EQ(gx->gxDestroyWindow(b), 0); // its callback destroys it once more, from inside
    EXPECT_EQ(destroyCalls, 3);
}

TEST_F(GxTest, EventsOfOtherWindowsStayQueued) {
    init();
    gxHANDLE win = shownWindow(0, 0, 100, 100);
    ASSERT_NE(win, nullptr);
    // This window is made directly with SDL, so GX has no record of it.
    SDL_Window* own = SDL_CreateWindow("other", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(own, nullptr);
    // Creating windows queues events of its own. The queue is emptied so that the key pushed below
    // is the only one to find.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // The window number is what tells GX that the event is not for its window.
    e.key.windowID = SDL_GetWindowID(own);
    e.key.keysym.sym = SDLK_b;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(gx->gxUpdate(win), 0);
    EXPECT_TRUE(gxEvents().empty());
    SDL_Event kept;
    // Takes the event out of the queue. Finding it after gxUpdate, with its window and key
    // unchanged, shows that GX neither consumed nor altered it.
    ASSERT_EQ(SDL_PeepEvents(&kept, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
    EXPECT_EQ(kept.key.windowID, SDL_GetWindowID(own));
    EXPECT_EQ(kept.key.keysym.sym, SDLK_b);
    SDL_DestroyWindow(own);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

TEST_F(GxTest, ModeListStartsWithTheDesktopDepth) {
    init();
    SYS_List_t* list = gx->gxGetVideoModes();
    EXPECT_EQ(lastError(), 0);
    // Turns GX's list into a vector, and the checks below use the vector only.
    auto modes = gxTakeModes(gx, list);
    // Guards the access to modes[0] further down.
    ASSERT_FALSE(modes.empty());
    SDL_DisplayMode desk;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desk), 0);
    bool found = false;
    // GX gives the frequency as a float and SDL as an integer, so SDL's value is converted before
    // the exact comparison.
    for (const auto& m : modes)
        if (m.w == desk.w && m.h == desk.h && m.freq == static_cast<float>(desk.refresh_rate)) found = true;
    EXPECT_TRUE(found);
    // The offscreen display lists only an empty mode: its desktop mode is its one mode.
    EXPECT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].w, 1024);
    EXPECT_EQ(modes[0].h, 768);
}

TEST_F(GxTest, DesktopModeIsANoOp) {
    init();
    // These are the values of the desktop itself, which the start-up log gives as 1024x768 0.00Hz
    // 32bits.
    EXPECT_EQ(gx->gxSetVideoMode(1024, 768, 32, 0.0f), 0);
    // A real switch logs this line, so its absence shows that the request ended before any switch
    // was tried.
    EXPECT_EQ(log().find("[gx][dm] switch to"), std::string::npos);
    // No switch is active: a full-screen window stays a borderless window on the desktop.
    gxHANDLE win = shownWindow(0, 0, 1024, 768, 1);
    ASSERT_NE(win, nullptr);
    Uint32 flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(win->handle));
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_ALWAYS_ON_TOP);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

// Unlike a request for the desktop's own values, 60 Hz counts as a switch, and a full-screen
// window shown afterwards gets SDL's full-screen flag. The framed window opened before the switch
// must stay as it was.
TEST_F(GxTest, ModeSwitchAppliesToFullScreenWindows) {
    init();
    gxHANDLE plain = shownWindow(0, 0, 320, 240, 0);
    ASSERT_NE(plain, nullptr);
    // The offscreen display's one mode has no frequency, so any frequency names it.
    EXPECT_EQ(gx->gxSetVideoMode(1024, 768, 32, 60.0f), 0);
    EXPECT_EQ(lastError(), 0);
    // The log shows the frequency that was asked for, 60.00, although the display's mode has none.
    EXPECT_EQ(countOf(log(), "[gx][dm] switch to 1024x768 (60.00Hz) 32 bits\n"), 1u);
    gxHANDLE full = shownWindow(0, 0, 1024, 768, 1);
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(full->handle)) & SDL_WINDOW_FULLSCREEN);
    EXPECT_FALSE(SDL_GetWindowFlags(static_cast<SDL_Window*>(plain->handle)) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(gx->gxDestroyWindow(full), 0);
    EXPECT_EQ(gx->gxDestroyWindow(plain), 0);
}

TEST_F(GxTest, UnknownModesAreRefusedWith3007) {
    init();
    // Each row breaks one rule: a size that is not listed, a depth other than the listed 32 bits,
    // and a negative frequency, which is refused although this display accepts 60.
    struct Case {
        int w, h, d;
        float freq;
        const char* line;
    } cases[] = {
        {640, 480, 32, 60.0f, "[gx][dm] switch to 640x480 (60.00Hz) 32 bits\n"},
        {1024, 768, 16, 0.0f, "[gx][dm] switch to 1024x768 (0.00Hz) 16 bits\n"},
        {1024, 768, 32, -5.0f, "[gx][dm] switch to 1024x768 (-5.00Hz) 32 bits\n"},
    };
    for (const Case& c : cases) {
        // The log keeps growing, so only text written after this point may satisfy the check. The
        // line is expected although the switch is refused.
        size_t at = gxLogText().size();
        EXPECT_EQ(gx->gxSetVideoMode(c.w, c.h, c.d, c.freq), -1);
        EXPECT_EQ(lastError(), GX_ERR_MODE);
        EXPECT_NE(gxLogSince(at).find(c.line), std::string::npos) << c.line;
    }
}

TEST_F(GxTest, ScreenSaverStateIsRestoredByDone) {
    // SDL video runs in this program before GX starts, so GX finds the program's setting.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    // Both starting states are needed: with only one of them, a gxDone that set a fixed value
    // would pass.
    for (bool before : {true, false}) {
        if (before)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
        size_t at = gxLogText().size();
        ASSERT_EQ(gx->gxInit(), 0);
        EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "off while GX runs";
        std::string text = gxLogSince(at);
        // The number in brackets is the state found before GX switched the saver off, so a saver
        // that was on is logged as "ScreenSaver: 1 (1)".
        std::string state = before ? "1" : "0";
        EXPECT_NE(text.find("[gx][dpms] ScreenSaver: 1 (" + state + ")\n"), std::string::npos) << text;
        EXPECT_NE(text.find("[gx][dpms] DPMS: 1 (" + state + ")\n"), std::string::npos) << text;
        EXPECT_EQ(gx->gxDone(), 0);
        EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, before);
    }
    // Balances the SDL_InitSubSystem call at the top of the test.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(GxTest, DoneReleasesAndInitStartsAgain) {
    init();
    EXPECT_EQ(gx->gxDone(), 0);
    // After gxDone the library handle must be forgotten, so the query gives 0 and not a stale
    // pointer.
    EXPECT_EQ(gx->gxOptions(nullptr, GX_OPT_GL_LIB, 0), 0);
    // gxDone was called directly, so the fixture's flag is reset by hand before init() is used
    // again.
    inited = false;
    init();
    EXPECT_NE(gx->gxOptions(nullptr, GX_OPT_GL_LIB, 0), 0);
    gxHANDLE win = shownWindow(0, 0, 64, 64);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

// gxDone closes the platform side of an open window but keeps its record, so a pointer held by the
// program stays usable through the next gxInit and can then be destroyed normally.
TEST_F(GxTest, WindowsLeftOpenAtDoneCanStillBeDestroyed) {
    init();
    gxHANDLE win = shownWindow(0, 0, 64, 64);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(gx->gxDone(), 0);
    inited = false;
    EXPECT_EQ(win->handle, nullptr);
    EXPECT_EQ(win->HGL, nullptr);
    init();
    // The window has no handle now, and an update must accept that and return 0.
    EXPECT_EQ(gx->gxUpdate(win), 0);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}
