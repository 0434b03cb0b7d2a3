// Pixel converters and the box-filter reduction.
#include "im_support.h"

#include <cstring>

namespace {

// A record in Base tracked memory, as the converters replace and release its levels.
txBitmap* makeRecord(int w, int h, int bpp, const Bytes& pixels) {
    ImApi& a = api();
    auto* b = static_cast<txBitmap*>(a.base.SYS_MemGet(sizeof(txBitmap), "test: record"));
    // Clearing the record first leaves each field not set below at zero, the pointers of unused
    // levels included.
    std::memset(b, 0, sizeof *b);
    b->width = w, b->height = h, b->bpp = bpp, b->mipmap = 1;
    b->imagesize[0] = static_cast<int>(pixels.size());
    b->image[0] = static_cast<uint8_t*>(a.base.SYS_MemGet(static_cast<int>(pixels.size()), "test: level"));
    std::memcpy(b->image[0], pixels.data(), pixels.size());
    return b;
}

using ImConvert = ImTest;

TEST_F(ImConvert, Widen24To32) {
    ImApi& a = api();
    txBitmap* b = makeRecord(2, 1, 24, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(a.tx24to32(b), 0);
    EXPECT_EQ(b->bpp, 32);
    // A fourth byte of 255 follows each three, so the level grows from 6 to 8 bytes and imagesize
    // has to grow with it.
    EXPECT_EQ(level0(b), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
    // Another depth is left alone.
    EXPECT_EQ(a.tx24to32(b), 0);
    EXPECT_EQ(b->imagesize[0], 8);
    a.txFree(&b);
}

TEST_F(ImConvert, NarrowTo8TakesOneByte) {
    ImApi& a = api();
    // type is the byte offset inside a pixel: with pixels {1,2,3} and {4,5,6}, type 2 must give
    // {3,6}.
    for (int type = 0; type < 3; ++type) {
        txBitmap* b = makeRecord(2, 1, 24, {1, 2, 3, 4, 5, 6});
        ASSERT_EQ(a.tx24to8(b, type), 0);
        EXPECT_EQ(b->bpp, 8);
        EXPECT_EQ(level0(b), (Bytes{static_cast<uint8_t>(1 + type), static_cast<uint8_t>(4 + type)}));
        // The record is now 8 bits deep, so a second narrowing is refused with -1 rather than
        // ignored, unlike the repeated call of tx24to32 above. The record still has to be freed.
        EXPECT_EQ(a.tx24to8(b, 0), -1);
        EXPECT_EQ(a.txGetResult(), 1004);
        a.txFree(&b);
    }
}

TEST_F(ImConvert, IntensityWeightsAndAverage) {
    ImApi& a = api();
    // Type 0 is the plain mean: (200 + 100 + 50) / 3 = 116.67, cut to 116. Type 1 weighs the first
    // byte as red: 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124.2, cut to 124. The 32-bit case has
    // non-zero fourth bytes to show that they do not count.
    struct {
        Bytes px;
        int bpp, type;
        Bytes grey;
    } cases[] = {
        {{255, 255, 255, 200, 100, 50}, 24, 1, {255, 124}},
        {{255, 255, 255, 200, 100, 50}, 24, 0, {255, 116}},
        {{200, 100, 50, 9, 0, 0, 0, 1}, 32, 1, {124, 0}},
    };
    for (auto& c : cases) {
        txBitmap* b = makeRecord(2, 1, c.bpp, c.px);
        txBitmap* g = a.txIntensity(b, c.type);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->bpp, 8);
        EXPECT_EQ(g->width, 2);
        EXPECT_EQ(g->imagesize[0], 2);
        // The grey record reports mipmap 0 although it holds a level, so code that loops up to
        // mipmap would miss its pixels; level0 reads imagesize[0] instead.
        EXPECT_EQ(g->mipmap, 0);
        EXPECT_EQ(level0(g), c.grey);
        EXPECT_EQ(level0(b), c.px) << "the source is not changed";
        a.txFree(&g);
        a.txFree(&b);
    }
    // A null source and a source of the wrong depth both return null, and only the result code
    // tells them apart.
    EXPECT_EQ(a.txIntensity(nullptr, 1), nullptr);
    EXPECT_EQ(a.txGetResult(), 1000);
    txBitmap* b = makeRecord(2, 1, 8, {1, 2});
    EXPECT_EQ(a.txIntensity(b, 1), nullptr);
    EXPECT_EQ(a.txGetResult(), 1004);
    a.txFree(&b);
}

TEST_F(ImConvert, SwapTwiceRestores) {
    ImApi& a = api();
    Bytes px = noise(4 * 4 * 4, 3);
    txBitmap* b = makeRecord(4, 4, 32, px);
    ASSERT_EQ(a.txBGR2RGB(b), 0);
    // Bytes 0 and 2 of a pixel change places and byte 3 stays. Byte 4 is the start of the second
    // pixel, which shows that the step is four bytes.
    EXPECT_EQ(b->image[0][0], px[2]);
    EXPECT_EQ(b->image[0][2], px[0]);
    EXPECT_EQ(b->image[0][3], px[3]);
    EXPECT_EQ(b->image[0][4], px[6]);
    ASSERT_EQ(a.txBGR2RGB(b), 0);
    EXPECT_EQ(level0(b), px);
    a.txFree(&b);
    b = makeRecord(2, 1, 8, {1, 2});
    EXPECT_EQ(a.txBGR2RGB(b), -1);
    // For an 8-bit record this converter reports 1000, where tx24to8 and txIntensity report 1004.
    EXPECT_EQ(a.txGetResult(), 1000);
    a.txFree(&b);
}

TEST_F(ImConvert, PaletteExpansion) {
    // Entries are four bytes apart; the fourth byte stays 0 and must not show up in the 24-bit
    // output.
    Bytes palette(1024, 0);
    for (int i = 0; i < 256; ++i)
        palette[i * 4] = static_cast<uint8_t>(i), palette[i * 4 + 1] = static_cast<uint8_t>(255 - i),
                    palette[i * 4 + 2] = 7;
    Bytes idx = {0, 5, 255};
    Bytes out(9, 0xEE);
    api().txPalette8toRBG24(idx.data(), out.data(), 3, palette.data());
    // Index 5 picks the entry {5, 250, 7}. Three indices fill exactly the nine bytes of the
    // output, replacing each 0xEE.
    EXPECT_EQ(out, (Bytes{0, 255, 7, 5, 250, 7, 255, 0, 7}));
}

TEST_F(ImConvert, ScaleAveragesBoxes) {
    ImApi& a = api();
    // 4x4 grey: each 2x2 square averages to its own value; the top-left one to 127.75 -> 127.
    Bytes px = {127, 128, 10,  20,  //
                128, 128, 30,  40,  //
                0,   0,   255, 255, //
                4,   0,   255, 254};
    txBitmap* b = makeRecord(4, 4, 8, px);
    ASSERT_EQ(a.txScale(b, 2, 2), 0);
    EXPECT_EQ(b->width, 2);
    EXPECT_EQ(b->imagesize[0], 4);
    // The other squares, cut down rather than rounded: (10 + 20 + 30 + 40) / 4 = 25, (0 + 0 + 4 +
    // 0) / 4 = 1 and 1019 / 4 = 254.75, which gives 254.
    EXPECT_EQ(level0(b), (Bytes{127, 25, 1, 254}));
    a.txFree(&b);

    Bytes rgba = noise(6 * 3 * 4, 11);
    b = makeRecord(6, 3, 32, rgba);
    ASSERT_EQ(a.txScale(b, 3, 1), 0);
    // From 6x3 to 3x1 a box is 2 pixels wide and 3 high, so the first output pixel is the mean of
    // six source pixels, taken per channel, alpha included.
    for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                sum += rgba[static_cast<size_t>((y * 6 + x) * 4 + c)];
        EXPECT_EQ(b->image[0][c], sum / 6) << c;
    }
    a.txFree(&b);
}

TEST_F(ImConvert, ScaleDoesNotMagnify) {
    ImApi& a = api();
    Bytes px = noise(16 * 3, 5);
    txBitmap* b = makeRecord(4, 4, 24, px);
    // Growing both sides, or one side while the other shrinks, returns 0 and leaves the record as
    // it was. A caller can't learn this from the return value, so the log lines are checked too.
    EXPECT_EQ(a.txScale(b, 8, 8), 0);
    EXPECT_EQ(a.txScale(b, 8, 2), 0);
    EXPECT_EQ(b->width, 4);
    EXPECT_EQ(level0(b), px);
    std::string log = logText();
    EXPECT_NE(log.find("[tx] !!! --- scale to 8x8\n"), std::string::npos);
    EXPECT_NE(log.find("[tx] !!! Magnify ... please implement me.\n"), std::string::npos);
    EXPECT_NE(log.find("[tx] !!! Scale ... please implement me.\n"), std::string::npos);
    // A target side of 0 is an error, unlike a target that is too large.
    EXPECT_EQ(a.txScale(b, 0, 2), -1);
    EXPECT_EQ(a.txGetResult(), 10);
    a.txFree(&b);
}

} // namespace
