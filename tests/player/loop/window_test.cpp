// The window against injected SDL events: key flags by virtual-key code, Escape and the window's
// close request end the frame loop and the player's normal end returns 0. Runs in-process on the
// built Base and the system's OpenGL, on SDL's offscreen driver.
#include <gtest/gtest.h>

#include <vector>

#include "base_api.h"
#include "startup/base.h"
#include "loop/frame_loop.h"
#include "startup/gl.h"
#include "app/player.h"
#include "startup/registry.h"
#include "loop/render_target.h"
#include "loop/window_sdl.h"
#include "glider/ospath.h"

namespace {

// Base and the GL units, as the player starts them (no log).
void startCore() {
    BindBase(std::string(GLIDER_SHOW_DIR) + "/Modules/Base-w32.so",
             {glider::toSystemPath(std::string(GLIDER_SHOW_DIR) + "/glider")});
    GLRegisterUnits();
    RunInitProcs();
    displayRequest.fullScreen = false;
    displayRequest.hidden = true;
    displayRequest.width = 320;
    displayRequest.height = 200;
}

void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

} // namespace

TEST(Window, VirtualKeyCodes) {
    struct {
        SDL_Keycode key;
        int vk;
    } const cases[] = {{SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},       {SDLK_RIGHT, 0x27},  {SDLK_DOWN, 0x28},
                       {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_HOME, 0x24},   {SDLK_ESCAPE, 0x1B},
                       {SDLK_a, 'A'},       {SDLK_z, 'Z'},         {SDLK_0, '0'},       {SDLK_9, '9'},
                       {SDLK_F1, 0x70},     {SDLK_SPACE, 0x20},    {SDLK_RETURN, 0x0D}, {SDLK_MENU, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.key), c.vk) << c.key;
}

TEST(Window, KeyFlagsLastUntilTheNextPresentation) {
    quitFlag = 0;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RIGHT;
    HandleWindowEvent(e);
    EXPECT_EQ(keyFlags[VK_RIGHT], 1);
    EXPECT_EQ(quitFlag, 0);
    PresentFrame(); // no window: clears the flags and pumps nothing
    EXPECT_EQ(keyFlags[VK_RIGHT], 0);
}

TEST(Window, EscapeEndsTheShowWithZero) {
    startCore();
    ASSERT_TRUE(OpenWindow()) << SDL_GetError();
    FrameLoop loop;
    loop.clock = RealClock();
    loop.present = PresentFrame;
    loop.keys = keyFlags;
    FrameLoopStart(loop);
    pushKey(SDLK_ESCAPE);
    EXPECT_EQ(PlayLoop(loop), 0);
    EXPECT_EQ(loop.framesDone, 1u);
    EXPECT_EQ(quitFlag, 1);
    EXPECT_EQ(WindowHandle(), nullptr);
}

TEST(Window, WindowCloseEndsTheShowWithZero) {
    startCore();
    ASSERT_TRUE(OpenWindow()) << SDL_GetError();
    FrameLoop loop;
    loop.clock = RealClock();
    loop.present = PresentFrame;
    loop.keys = keyFlags;
    FrameLoopStart(loop);
    // Two frames, then the window manager asks the window to close.
    static int frames;
    frames = 0;
    loop.present = [] {
        if (++frames == 2) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = SDL_GetWindowID(WindowHandle());
            SDL_PushEvent(&e);
        }
        return PresentFrame();
    };
    EXPECT_EQ(PlayLoop(loop), 0);
    EXPECT_EQ(loop.framesDone, 2u);
}

TEST(Window, TheRenderSizePictureIsReadBack) {
    startCore();
    ASSERT_TRUE(OpenWindow()) << SDL_GetError();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The lower half green: the read-back runs top to bottom.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 320, 100);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The same picture whether the driver turns the rows over or the read-back does.
    std::vector<uint8_t> rgb(320 * 200 * 3), ownOrder(rgb.size());
    AllowDriverRowOrder(false);
    ASSERT_TRUE(ReadRenderPicture(ownOrder.data()));
    AllowDriverRowOrder(true);
    ASSERT_TRUE(ReadRenderPicture(rgb.data()));
    EXPECT_EQ(rgb, ownOrder);
    EXPECT_EQ(rgb[0], 255); // top left red
    EXPECT_EQ(rgb[1], 0);
    const size_t bottom = (199 * 320) * 3;
    EXPECT_EQ(rgb[bottom], 0); // bottom left green
    EXPECT_EQ(rgb[bottom + 1], 255);
    // Presenting leaves the picture as it was.
    PresentFrame();
    std::vector<uint8_t> again(rgb.size());
    ASSERT_TRUE(ReadRenderPicture(again.data()));
    EXPECT_EQ(again, rgb);
    CloseWindow();
}

// The picture goes into the window scaled with its aspect kept: black bars where it leaves room,
// and over all of a window of its own shape, whatever the window held before.
TEST(Window, PresentationFillsTheWindowOrLeavesBlackBars) {
    startCore();
    ASSERT_TRUE(OpenWindow()) << SDL_GetError();
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    auto windowPixel = [](int x, int y) {
        uint8_t rgba[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    const std::vector<int> black{0, 0, 0}, blue{0, 0, 255};
    struct {
        int w, h; // the drawable size given to the presentation (the window is 320 x 200)
        int x, y;
        std::vector<int> want;
    } const cases[] = {
        {320, 100, 40, 50, black}, // 160 x 100 in the middle: bars left and right
        {320, 100, 160, 50, blue},  {320, 100, 300, 50, black},
        {160, 200, 80, 20, black}, // 160 x 100: bars above and below
        {160, 200, 80, 100, blue},  {320, 200, 0, 0, blue},
        {320, 200, 319, 199, blue},
    };
    for (const auto& c : cases) {
        // Red left in the window's framebuffer from before.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        RenderTargetPresent(c.w, c.h);
        EXPECT_EQ(windowPixel(c.x, c.y), c.want) << c.w << " x " << c.h << " at " << c.x << ", " << c.y;
        RenderTargetBind();
    }
    CloseWindow();
}

// A window the viewer hides, minimizes or resizes does not stop the show: frames go on against the
// clock without a quit, and the picture keeps its render size whatever the window's size.
TEST(Window, HiddenMinimizedOrResizedWindowsKeepTheShowGoing) {
    startCore();
    displayRequest.hidden = false; // a window the viewer can see, as in play
    ASSERT_TRUE(OpenWindow()) << SDL_GetError();
    SDL_Window* window = WindowHandle();
    FrameLoop loop;
    loop.clock = RealClock();
    loop.present = PresentFrame;
    loop.keys = keyFlags;
    FrameLoopStart(loop);
    FrameDriver driver;
    SDL_HideWindow(window);
    driver.frameLimit = 3;
    FrameLoopRun(loop, driver);
    EXPECT_EQ(loop.framesDone, 3u);
    EXPECT_EQ(quitFlag, 0);
    SDL_ShowWindow(window);
    SDL_MinimizeWindow(window);
    driver.frameLimit = 6;
    FrameLoopRun(loop, driver);
    EXPECT_EQ(loop.framesDone, 6u);
    EXPECT_EQ(quitFlag, 0);
    SDL_RestoreWindow(window);
    struct {
        int w, h;
    } const sizes[] = {{1, 1}, {2000, 40}, {40, 2000}, {320, 200}};
    std::vector<uint8_t> rgb(320 * 200 * 3);
    for (const auto& size : sizes) {
        SDL_SetWindowSize(window, size.w, size.h);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_FALSE(PresentFrame()) << size.w << "x" << size.h;
        ASSERT_TRUE(ReadRenderPicture(rgb.data()));
        EXPECT_EQ(rgb[2], 255) << size.w << "x" << size.h; // the render-size picture, untouched
        EXPECT_EQ(rgb[rgb.size() - 1], 255);
    }
    CloseWindow();
    displayRequest.hidden = true;
}
