// GX when SDL's video system cannot start at all: gxInit still succeeds and reports neutral values,
// windows cannot be shown, and nothing crashes.
#include "gx_fixture.h"

#include <cstdlib>

namespace {
// Before anything in this program starts SDL video: a driver name that no SDL has.
const bool noDriver = setenv("SDL_VIDEODRIVER", "glider-no-such-driver", 1) == 0;
} // namespace

TEST_F(GxTest, StartsWithNeutralValues) {
    ASSERT_TRUE(noDriver);
    init();
    std::string text = log();
    EXPECT_NE(text.find("[gx] no video system: "), std::string::npos) << text;
    EXPECT_NE(text.find("[gx][gl] ... loaded.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[gx][dpms] ScreenSaver: 0 (0)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[gx][dpms] DPMS: 0 (0)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[gx][dpms] ScreenSaver & DPMS disabled.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[gx][dm] Screen size: 0x0 0.00Hz 0bits\n"), std::string::npos) << text;
    EXPECT_NE(gx->gxOptions(nullptr, GX_OPT_VCARD_NAME, 0), 0);
    EXPECT_NE(gx->gxOptions(nullptr, GX_OPT_GL_LIB, 0), 0);
}

TEST_F(GxTest, WindowsCannotBeShown) {
    init();
    gxHANDLE win = gx->gxCreateWindow(0, 0, 320, 240);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->arrow_cursor, nullptr);
    EXPECT_EQ(gx->gxOptions(win, GX_OPT_HIDE_MOUSE, 1), 0);
    EXPECT_EQ(gx->gxShowWindow(win), -1);
    EXPECT_EQ(lastError(), GX_ERR_CLASS);
    EXPECT_EQ(win->handle, nullptr);
    EXPECT_EQ(gx->gxUpdate(win), 0);
    EXPECT_EQ(gx->gxDestroyWindow(win), 0);
}

TEST_F(GxTest, NoModesAndNoSwitch) {
    init();
    EXPECT_EQ(gx->gxGetVideoModes(), nullptr);
    EXPECT_EQ(lastError(), 0);
    EXPECT_EQ(gx->gxSetVideoMode(640, 480, 32, 60.0f), -1);
    EXPECT_EQ(lastError(), GX_ERR_MODE);
    // The "desktop" of no display is all zero, and asking for it changes nothing.
    EXPECT_EQ(gx->gxSetVideoMode(0, 0, 0, 0.0f), 0);
}
