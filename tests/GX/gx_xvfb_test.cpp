// GX on a real X server (a private Xvfb of GX_XVFB_DEPTH bits): a program that loads GX through
// Base opens a window, receives an injected key press and closes it; windows move and resize
// through the window system; the pixel format follows the desktop depth; cursors.
#include "gx_fixture.h"
#include "xvfb.h"

#include <cstdlib>

#ifndef GX_XVFB_DEPTH
// Tests GX against a live X display. One Xvfb server is started for the whole program and its
// display number is put in the environment for SDL; the fixture then skips, fails or runs each
// test according to the outcome of that start. The tests show a window, act on it through
// gxOptions, gxSetVideoMode or SDL, and compare the window record, the recorded events and the log
// with what SDL reports. Replies of the window system come late, so checks on them poll with
// gxUpdate. A test that calls gxDone itself also clears inited, and calls init again before it
// goes on.
#define GX_XVFB_DEPTH 24
#endif

namespace {

// Non-empty means that the tests are skipped rather than failed. The environment writes it once,
// and the fixture reads it before each test.
std::string skipReason;

// Starts the X server before the first test and points SDL at it; stops it after the last.
class XvfbEnvironment : public ::testing::Environment {
  public:
    // A missing program leaves a skip reason and a failed start leaves startError, so a machine
    // without Xvfb skips while a server that does not come up fails the tests.
    void SetUp() override {
        if (!xvfbInstalled()) {
            skipReason = "Xvfb is not installed";
            return;
        }
        std::string why;
        if (!xvfbStart(1024, 768, GX_XVFB_DEPTH, &server, &why)) {
            skipReason.clear();
            startError = why;
            return;
        }
        // The server picks its own number, so display 5 becomes ":5". Both variables must be set
        // before SDL video starts, because SDL reads them then; the final 1 replaces an inherited
        // DISPLAY, which would put the windows on the user's desktop.
        std::string display = ":" + std::to_string(server.display);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    // Also runs when SetUp returned early; the pid is then still -1 and xvfbStop does nothing.
    void TearDown() override { xvfbStop(&server); }
    XvfbServer server;
    std::string startError;
};

// gtest owns and deletes the environment, so this pointer is only for reading startError. The
// initialiser registers it before the tests are run.
XvfbEnvironment* environment =
    static_cast<XvfbEnvironment*>(::testing::AddGlobalTestEnvironment(new XvfbEnvironment));

class GxXvfbTest : public GxTest {
  protected:
    // Both checks return from this function when they trigger, so the base set-up is not entered
    // without a display, and gtest leaves out the test body.
    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_TRUE(environment->startError.empty()) << environment->startError;
        GxTest::SetUp();
    }

    // Runs gxUpdate until `done` holds, at most `rounds` times; the window system answers
    // asynchronously.
    template <typename F> bool pumpUntil(gxHANDLE win, F done, int rounds = 500) {
        // The condition is tested after an update, so one update takes place even if it already
        // holds. The default of 500 rounds with 10 ms between them waits at least 5 seconds before
        // giving up.
        for (int i = 0; i < rounds; i++) {
            gx->gxUpdate(win);
            if (done()) return true;
            SDL_Delay(10);
        }
        return false;
    }
};

} // namespace

TEST_F(GxXvfbTest, ProgramOpensWindowReceivesKeyPressAndCloses) {
    init();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    gxHANDLE win = gx->gxCreateWindow(20, 30, 320, 240);
    ASSERT_NE(win, nullptr);
    gx->gxOptions(win, GX_OPT_CALLBACK, reinterpret_cast<intptr_t>(&gxRecordEvent));
    gx->gxOptions(win, GX_OPT_TITLE, reinterpret_cast<intptr_t>("GX under X"));
    ASSERT_EQ(gx->gxShowWindow(win), 0) << log();
    SDL_Window* sw = static_cast<SDL_Window*>(win->handle);
    ASSERT_NE(sw, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sw), "GX under X");
    EXPECT_TRUE(SDL_GetWindowFlags(sw) & SDL_WINDOW_SHOWN);

    // Let the window system's own events (exposure, placement) through first.
    for (int i = 0; i < 5; i++)
        gx->gxUpdate(win);
    gxEvents().clear();
    key(win, SDL_KEYDOWN, SDLK_g);
    // Window events may be mixed in with the key, so only key events are counted; one key-down
    // must give exactly one.
    std::vector<gx_event_t> keys;
    for (const auto& e : gxEvents())
        if (e.type == GX_EVENT_KEY) keys.push_back(e);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].window, win);
    EXPECT_EQ(keys[0].key.state, 6);
    EXPECT_EQ(keys[0].key.keycode, 'G');
    EXPECT_EQ(keys[0].key.keytable[static_cast<unsigned char>('G')], 1);

    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
    EXPECT_EQ(lastError(), 0);
    EXPECT_EQ(gx->gxDone(), 0);
    inited = false;
    // Read after gxDone, so the text covers the run up to shutdown. The screen size must be the
    // 1024x768 that the environment asked of Xvfb.
    std::string text = log();
    for (const char* line :
         {"[gx][gl] loading OpenGL32.dll ...\n", "[gx][gl] ... loaded.\n", "[gx][ddraw] lib: d3d8.dll ...\n",
          "[gx][dpms] ScreenSaver: 1 (", "[gx][dm] Screen size: 1024x768 "})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(GxXvfbTest, MoveAndResizeReachTheCallbackAndViewport) {
    init();
    gxHANDLE win = shownWindow(10, 20, 320, 240);
    ASSERT_NE(win, nullptr) << log();
    gx_conf_t place{0, 100, 120, 400, 300};
    ASSERT_EQ(gx->gxOptions(win, GX_OPT_POSITION, reinterpret_cast<intptr_t>(&place)), 0);
    bool sized = pumpUntil(win, [] {
        for (const auto& e : gxEvents())
            if (e.type == GX_EVENT_WINDOW && e.conf.state == GX_STATE_MOVED && e.conf.w == 400 &&
                e.conf.h == 300)
                return true;
        return false;
    });
    ASSERT_TRUE(sized);
    // The position is awaited separately, since the event test above looks only at the size and
    // the move may arrive in another round.
    bool moved = pumpUntil(win, [&] { return win->x == 100 && win->y == 120; });
    EXPECT_TRUE(moved) << win->x << "," << win->y;
    EXPECT_EQ(win->w, 400);
    EXPECT_EQ(win->h, 300);
    auto getIntegerv = reinterpret_cast<void (*)(unsigned, int*)>(SDL_GL_GetProcAddress("glGetIntegerv"));
    ASSERT_NE(getIntegerv, nullptr);
    // GL returns the viewport as x, y, width and height, so the size is in elements 2 and 3.
    int vp[4] = {};
    getIntegerv(0x0BA2 /* GL_VIEWPORT */, vp);
    EXPECT_EQ(vp[2], 400);
    EXPECT_EQ(vp[3], 300);

    // A resize by the window system (as a user's) is reported the same way.
    gxEvents().clear();
    SDL_SetWindowSize(static_cast<SDL_Window*>(win->handle), 256, 200);
    EXPECT_TRUE(pumpUntil(win, [&] { return win->w == 256 && win->h == 200; }));
    ASSERT_FALSE(gxEvents().empty());
    EXPECT_EQ(gxEvents().back().conf.state, GX_STATE_MOVED);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

TEST_F(GxXvfbTest, PixelFormatFollowsTheDesktopDepth) {
    init();
    gxHANDLE win = shownWindow(0, 0, 160, 120);
    ASSERT_NE(win, nullptr) << log();
    SDL_DisplayMode desk;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desk), 0);
    // A 24-bit X desktop has four-byte pixels in SDL, so depth 24 gives 4 * 8 = 32, while depth 16
    // gives 2 * 8 = 16.
    int bits = SDL_BYTESPERPIXEL(desk.format) * 8;
    EXPECT_EQ(bits, GX_XVFB_DEPTH == 24 ? 32 : GX_XVFB_DEPTH);
    // Colour bits leave out alpha: 32 bits split into 24 and 8, while 16 bits are all colour with
    // no alpha.
    EXPECT_EQ(win->PFD.cColorBits, bits <= 16 ? bits : 24);
    EXPECT_EQ(win->PFD.cAlphaBits, bits >= 17 ? 8 : 0);
    EXPECT_EQ(win->PFD.cDepthBits, 24);
    EXPECT_EQ(win->PFD.cStencilBits, 8);
    EXPECT_NE(win->HGL, nullptr);
    char line[128];
    snprintf(line, sizeof(line), "[gx][dm] Screen size: %dx%d %.2fHz %dbits\n", desk.w, desk.h,
             static_cast<double>(desk.refresh_rate), bits);
    EXPECT_NE(log().find(line), std::string::npos) << line << log();
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

TEST_F(GxXvfbTest, HiddenMouseUsesTheInvisibleCursor) {
    init();
    gxHANDLE win = shownWindow(0, 0, 160, 120);
    ASSERT_NE(win, nullptr) << log();
    ASSERT_NE(win->arrow_cursor, nullptr);
    ASSERT_NE(win->hide_cursor, nullptr);
    EXPECT_EQ(SDL_GetCursor(), win->arrow_cursor);
    EXPECT_EQ(gx->gxOptions(win, GX_OPT_HIDE_MOUSE, 1), 0);
    EXPECT_EQ(SDL_GetCursor(), win->hide_cursor);
    EXPECT_EQ(gx->gxOptions(win, GX_OPT_HIDE_MOUSE, 0), 0);
    EXPECT_EQ(SDL_GetCursor(), win->arrow_cursor);
    // A record kept over gxDone loses its window and cursors, and gets both back when shown.
    EXPECT_EQ(gx->gxDone(), 0);
    inited = false;
    EXPECT_EQ(win->arrow_cursor, nullptr);
    init();
    ASSERT_EQ(gx->gxShowWindow(win), 0);
    EXPECT_NE(win->arrow_cursor, nullptr);
    EXPECT_NE(win->hide_cursor, nullptr);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

TEST_F(GxXvfbTest, FullScreenWindowIsBorderlessAndOnTop) {
    init();
    gxHANDLE win = shownWindow(0, 0, 1024, 768, 1);
    ASSERT_NE(win, nullptr) << log();
    // Full screen without a mode switch is a frameless window kept on top; SDL_WINDOW_FULLSCREEN
    // comes only with a switch, as the next test shows.
    Uint32 flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(win->handle));
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_ALWAYS_ON_TOP);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

TEST_F(GxXvfbTest, ModeListAndSwitchOnTheXDisplay) {
    init();
    // The modes of the first mode's depth, as the X display lists them through SDL.
    std::vector<gx_videomode_t> expected;
    int firstBytes = -1;
    for (int i = 0; i < SDL_GetNumDisplayModes(0); i++) {
        SDL_DisplayMode m;
        ASSERT_EQ(SDL_GetDisplayMode(0, i, &m), 0);
        if (firstBytes < 0) firstBytes = SDL_BYTESPERPIXEL(m.format);
        // The list ends at the first mode of another pixel size; later modes are not looked at,
        // even if they have the first size again.
        if (static_cast<int>(SDL_BYTESPERPIXEL(m.format)) != firstBytes) break;
        expected.push_back({m.w, m.h, static_cast<float>(m.refresh_rate)});
    }
    ASSERT_FALSE(expected.empty());
    auto modes = gxTakeModes(gx, gx->gxGetVideoModes());
    ASSERT_EQ(modes.size(), expected.size());
    for (size_t i = 0; i < modes.size(); i++) {
        EXPECT_EQ(modes[i].w, expected[i].w) << i;
        EXPECT_EQ(modes[i].h, expected[i].h) << i;
        EXPECT_EQ(modes[i].freq, expected[i].freq) << i;
    }

    SDL_DisplayMode desk;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desk), 0);
    int bits = SDL_BYTESPERPIXEL(desk.format) * 8;
    // Both log searches below start from this mark. Asking for the mode already in use must
    // succeed without a switch line, so the line found later belongs to the second request.
    size_t at = gxLogText().size();
    EXPECT_EQ(gx->gxSetVideoMode(desk.w, desk.h, bits, static_cast<float>(desk.refresh_rate)), 0);
    EXPECT_EQ(gxLogSince(at).find("[gx][dm] switch to"), std::string::npos);
    gxHANDLE win = shownWindow(0, 0, desk.w, desk.h, 1);
    ASSERT_NE(win, nullptr) << log();
    EXPECT_FALSE(SDL_GetWindowFlags(static_cast<SDL_Window*>(win->handle)) & SDL_WINDOW_FULLSCREEN);
    // A switch to the first listed mode, named with its own frequency, takes the window to full
    // screen in that mode.
    EXPECT_EQ(gx->gxSetVideoMode(modes[0].w, modes[0].h, bits, modes[0].freq + 0.5f), 0);
    EXPECT_NE(gxLogSince(at).find("[gx][dm] switch to"), std::string::npos);
    EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(win->handle)) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}
