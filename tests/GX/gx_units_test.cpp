// GX's pure units, compiled in directly: the kernel DRM reader on fixture folders made here, the
// SDL-key to virtual-key table and the display-mode rules.
#include "drm.h"
#include "glider/vkey.h"
#include "modes.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_pixels.h>

#include "base_api.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// the reader under test opens it. Binary mode keeps the bytes exactly as given.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Creates a folder with its parents. For "/a/b" it makes "/a" at the second slash and "/a/b" at
// the end of the text, which is why the loop runs one step past the last character. Results of
// mkdir are ignored because parents often exist already.
void makeDirs(const std::string& path) {
    std::string part;
    for (size_t i = 0; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            if (!part.empty()) mkdir(part.c_str(), 0755);
        }
        // The slash is added after the folder before it was made. The test on i skips the extra
        // last step, where there is no character left.
        if (i < path.size()) part += path[i];
    }
}

} // namespace

// card1 is made before card0, so the expected order has to come from the card numbers. The last
// three folders look like cards but carry more than "card" and a number, or another name, and must
// not be listed.
TEST(GxDrm, ReadsCardsInOrderAndSkipsConnectorsAndRenderNodes) {
    std::string root = makeTempDir("gxdrm", false);
    ASSERT_FALSE(root.empty());
    makeDirs(root + "/card1/device");
    writeFile(root + "/card1/device/vendor", "0x1002\n");
    writeFile(root + "/card1/device/device", "0x73bf\n");
    writeFile(root + "/card1/device/mem_info_vram_total", "17163091968\n");
    writeFile(root + "/card1/device/mem_info_vram_used", "1073741824\n");
    makeDirs(root + "/drivers/amdgpu");
    // The driver's name is taken from where this link points: the target ends in "amdgpu", and
    // that is the name expected below.
    ASSERT_EQ(symlink((root + "/drivers/amdgpu").c_str(), (root + "/card1/device/driver").c_str()), 0);
    makeDirs(root + "/card0/device");
    writeFile(root + "/card0/device/vendor", "0x8086\n");
    writeFile(root + "/card0/device/device", "0x3e92\n");
    makeDirs(root + "/card0-HDMI-A-1");
    makeDirs(root + "/renderD128/device");
    makeDirs(root + "/card10x/device");

    auto cards = drmAdapters(root);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].card, 0);
    EXPECT_EQ(cards[0].vendor, 0x8086u);
    EXPECT_EQ(cards[0].device, 0x3e92u);
    // card0 has no memory file and no driver link. Unknown memory is -1, which keeps it apart from
    // a real 0, and the description leaves the driver name out.
    EXPECT_EQ(cards[0].vramTotal, -1);
    EXPECT_EQ(cards[0].driver, "");
    EXPECT_EQ(cards[0].description, "Intel (8086:3e92)");
    EXPECT_EQ(cards[1].card, 1);
    EXPECT_EQ(cards[1].driver, "amdgpu");
    EXPECT_EQ(cards[1].vramTotal, 17163091968);
    EXPECT_EQ(cards[1].vramUsed, 1073741824);
    EXPECT_EQ(cards[1].description, "AMD amdgpu (1002:73bf)");
}

TEST(GxDrm, DamagedOrMissingFilesLeaveFieldsUnset) {
    std::string root = makeTempDir("gxdrm", false);
    ASSERT_FALSE(root.empty());
    // Bad text must be refused as a whole: "12abc" gives -1 and not 12. The last row is 2 to the
    // power of 32, so it also shows that sizes are kept in 64 bits.
    struct Case {
        const char* vendor;
        const char* vram;
        unsigned wantVendor;
        int64_t wantVram;
    } cases[] = {
        {"0xzz\n", "12abc\n", 0, -1},
        {"", "-5\n", 0, -1},
        {"0x123456\n", "99999999999999999999999\n", 0, -1}, // id too wide, number too large
        {"0x10de", "4294967296", 0x10de, 4294967296},       // no line feed is fine
    };
    int n = 0;
    for (const Case& c : cases) {
        // The card number equals the row number, so after sorting, cards[i] belongs to cases[i].
        std::string dir = root + "/card" + std::to_string(n++) + "/device";
        makeDirs(dir);
        writeFile(dir + "/vendor", c.vendor);
        writeFile(dir + "/mem_info_vram_total", c.vram);
    }
    makeDirs(root + "/card9"); // no device folder at all
    auto cards = drmAdapters(root);
    ASSERT_EQ(cards.size(), 5u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(cards[i].vendor, cases[i].wantVendor) << i;
        EXPECT_EQ(cards[i].vramTotal, cases[i].wantVram) << i;
    }
    // With no ids to show, the description falls back to the folder's name.
    EXPECT_EQ(cards[4].description, "card9");
    // The device file was not written for this card, so its id is shown as 0000 beside the valid
    // vendor.
    EXPECT_EQ(cards[3].description, "NVIDIA (10de:0000)");
    EXPECT_TRUE(drmAdapters(root + "/missing").empty());
}

TEST(GxKeymap, SdlKeysToVirtualKeyCodes) {
    // Left and right modifiers share one code, and the keypad's Enter equals Return. F13 and F24
    // check that the function keys run on from 0x70: 0x70 + 23 is 0x87. Both ends of the keypad
    // are tested because SDL places its 0 after its 9. A result of 0 means that the key has no
    // code.
    struct Case {
        SDL_Keycode sdl;
        int vk;
    } cases[] = {
        {SDLK_LEFT, 0x25},      {SDLK_UP, 0x26},       {SDLK_RIGHT, 0x27},    {SDLK_DOWN, 0x28},
        {SDLK_PAGEUP, 0x21},    {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23},      {SDLK_HOME, 0x24},
        {SDLK_ESCAPE, 0x1B},    {SDLK_a, 'A'},         {SDLK_z, 'Z'},         {SDLK_0, '0'},
        {SDLK_9, '9'},          {SDLK_F1, 0x70},       {SDLK_F12, 0x7B},      {SDLK_F13, 0x7C},
        {SDLK_F24, 0x87},       {SDLK_LSHIFT, 0x10},   {SDLK_RCTRL, 0x11},    {SDLK_LALT, 0x12},
        {SDLK_KP_0, 0x60},      {SDLK_KP_9, 0x69},     {SDLK_KP_ENTER, 0x0D}, {SDLK_SPACE, 0x20},
        {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},      {SDLK_DELETE, 0x2E},   {SDLK_INSERT, 0x2D},
        {SDLK_MINUS, 0xBD},     {SDLK_QUOTE, 0xDE},    {SDLK_AC_BACK, 0},     {SDLK_UNKNOWN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glider::virtualKeyOf(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

namespace {
// Starts from a zeroed record, so the driver data pointer is null and only the listed fields
// differ between modes.
SDL_DisplayMode mode(int w, int h, Uint32 format, int hz) {
    SDL_DisplayMode m{};
    m.format = format;
    m.w = w;
    m.h = h;
    m.refresh_rate = hz;
    return m;
}
} // namespace

TEST(GxModes, DepthOfPixelFormats) {
    // The depth follows the storage size of a pixel and not its colour bits: RGB888 takes 4 bytes
    // and gives 32, RGB24 takes 3 and gives 24, and RGB555 gives 16. Formats without such a size,
    // like the planar YV12, give 0.
    struct Case {
        Uint32 format;
        int bits;
    } cases[] = {
        {SDL_PIXELFORMAT_RGB888, 32}, {SDL_PIXELFORMAT_ARGB8888, 32}, {SDL_PIXELFORMAT_RGB24, 24},
        {SDL_PIXELFORMAT_RGB565, 16}, {SDL_PIXELFORMAT_RGB555, 16},   {SDL_PIXELFORMAT_INDEX8, 8},
        {SDL_PIXELFORMAT_UNKNOWN, 0}, {SDL_PIXELFORMAT_YV12, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dmFormatDepth(c.format), c.bits) << SDL_GetPixelFormatName(c.format);
}

TEST(GxModes, ListedModesKeepTheFirstModesDepth) {
    // A display whose list starts with 8-bit modes lists only those.
    std::vector<SDL_DisplayMode> display = {
        mode(640, 480, SDL_PIXELFORMAT_INDEX8, 60), mode(320, 200, SDL_PIXELFORMAT_INDEX8, 70),
        mode(1024, 768, SDL_PIXELFORMAT_RGB888, 60), mode(800, 600, SDL_PIXELFORMAT_INDEX8, 60)};
    auto listed = dmReferenceDepthModes(dmUsableModes(display, nullptr));
    // The list ends at the first mode of another depth: 800x600 has 8 bits too, but it comes after
    // the 32-bit entry and is left out.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].w, 640);
    EXPECT_EQ(listed[1].w, 320);

    std::vector<SDL_DisplayMode> usual = {mode(1920, 1080, SDL_PIXELFORMAT_RGB888, 60),
                                          mode(1280, 720, SDL_PIXELFORMAT_RGB888, 60),
                                          mode(1280, 720, SDL_PIXELFORMAT_RGB565, 60)};
    // The first two modes have 32 bits and the third has 16, so two remain.
    EXPECT_EQ(dmReferenceDepthModes(dmUsableModes(usual, nullptr)).size(), 2u);
    // With no modes there is no first depth to compare with, and the result must be empty.
    EXPECT_TRUE(dmReferenceDepthModes({}).empty());
}

TEST(GxModes, EmptyEntriesGiveWayToTheDesktopMode) {
    SDL_DisplayMode desk = mode(1024, 768, SDL_PIXELFORMAT_RGB888, 0);
    // This is the kind of list the offscreen driver gives: one entry with no size.
    std::vector<SDL_DisplayMode> offscreen = {mode(0, 0, SDL_PIXELFORMAT_UNKNOWN, 0)};
    auto usable = dmUsableModes(offscreen, &desk);
    ASSERT_EQ(usable.size(), 1u);
    EXPECT_EQ(usable[0].w, 1024);
    // The desktop mode is optional. Without it, or with a desktop of size zero as below, nothing
    // usable is left.
    EXPECT_TRUE(dmUsableModes(offscreen, nullptr).empty());
    SDL_DisplayMode emptyDesk{};
    EXPECT_TRUE(dmUsableModes(offscreen, &emptyDesk).empty());
    // Real modes win over the desktop mode.
    std::vector<SDL_DisplayMode> real = {mode(0, 0, SDL_PIXELFORMAT_UNKNOWN, 0),
                                         mode(800, 600, SDL_PIXELFORMAT_RGB888, 75)};
    usable = dmUsableModes(real, &desk);
    // The empty entry is dropped and the desktop is not added, because one real mode is enough.
    ASSERT_EQ(usable.size(), 1u);
    EXPECT_EQ(usable[0].w, 800);
}

// Size and depth must be equal, but a frequency of 0 on either side matches any other: the 60 Hz
// mode accepts a request for 0 but not for 75, and the mode without a frequency accepts 85.
TEST(GxModes, MatchingSizeDepthAndFrequency) {
    SDL_DisplayMode m60 = mode(800, 600, SDL_PIXELFORMAT_RGB888, 60);
    SDL_DisplayMode m0 = mode(800, 600, SDL_PIXELFORMAT_RGB888, 0);
    struct Case {
        const SDL_DisplayMode* m;
        int w, h, d, hz;
        bool same;
    } cases[] = {
        {&m60, 800, 600, 32, 60, true},  {&m60, 800, 600, 32, 0, true},   {&m60, 800, 600, 32, 75, false},
        {&m60, 800, 600, 16, 60, false}, {&m60, 640, 600, 32, 60, false}, {&m60, 800, 480, 32, 60, false},
        {&m0, 800, 600, 32, 85, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dmSameMode(*c.m, c.w, c.h, c.d, c.hz), c.same)
            << c.w << "x" << c.h << " " << c.d << " " << c.hz;
}
