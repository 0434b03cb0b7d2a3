// The image module's interface: registry, options, errors, loading steps (alpha map, byte order,
// flip, quality), callbacks, duplication and release.
#include "im_support.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <cstring>
#include <unistd.h>

namespace {

// A 24-bit TGA with distinct bytes in every pixel, stored top row first.
Bytes gradientTga(int w, int h, Bytes* pixels) {
    *pixels = Bytes(static_cast<size_t>(w) * h * 3);
    // The value grows by 7 per byte from 3, so the first pixel is 3, 10, 17. Since 7 shares no
    // factor with 256, no value repeats within 256 bytes. The largest picture made here is 4 x 3,
    // 36 bytes ending at 248, so a misplaced channel or row shows up in a comparison.
    for (size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = static_cast<uint8_t>(i * 7 + 3);
    return makeTga(w, h, 24, true, *pixels);
}

using ImInterface = ImTest;

TEST_F(ImInterface, VersionAndRegistryInProbeOrder) {
    ImApi& a = api();
    EXPECT_EQ(a.txGetVersion(), 96);
    struct {
        int type;
        const char* name;
        const char* type_name;
        bool encoder;
    } expected[] = {
        {3, "zelin!quarvex's PNG filter", "Portable Network Graphics format (PNG)", true},
        {0, "zelin!quarvex's TGA filter", "Targa (TGA)", true},
        {1, "zelin!quarvex's JPEG filter", "JPEG format (JPG)", true},
        {4, "zelin!quarvex's DDS input filter", "Windows DirectDrawSurface (DDS)", false},
        {5, "zelin!quarvex's PKD filter", "Z packed DDS (PKD)", true},
    };
    tx_register_t** m = *a.tx_modules;
    // The position in the table is the probe order and differs from the type number: slot 0 holds
    // type 3. Callers that save pass the type, not the slot.
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_NE(m[i], nullptr);
        EXPECT_EQ(m[i]->type, expected[i].type);
        EXPECT_STREQ(m[i]->name, expected[i].name);
        EXPECT_STREQ(m[i]->type_name, expected[i].type_name);
        EXPECT_EQ(m[i]->encoder != nullptr, expected[i].encoder);
    }
    // A null entry ends the table after the five filters.
    EXPECT_EQ(m[5], nullptr);
    // The type tests read the first 16 bytes of a file, as the loader hands them over.
    auto head = [](std::string_view start) {
        // Zero fill pads a short signature to the full 16 bytes. The array is returned by value,
        // and the temporary lives until the end of the statement, so data() stays valid during the
        // call.
        std::array<char, 16> b{};
        std::copy(start.begin(), start.end(), b.begin());
        return b;
    };
    EXPECT_EQ(a.txImageType(head("\x89PNG\r\n\x1a\n").data()), m[0]);
    EXPECT_EQ(a.txImageType(head("PKD ").data()), m[4]);
    EXPECT_EQ(a.txImageType(head("XYZW").data()), nullptr);
    EXPECT_EQ(a.txGetResult(), 1000);
}

TEST_F(ImInterface, UnknownDataGives1000ThenZero) {
    // The file is 17 bytes long, one more than the type tests look at, so the refusal comes from
    // its content and not from its length.
    writeBytes("odd.bin", Bytes{'X', 'Y', 'Z', 'W', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    expectLoadError("odd.bin", 1000);
}

TEST_F(ImInterface, MissingFileAndEmptyFile) {
    expectLoadError("nothing-here.tga", 1);
    // An existing file without content has its own code, 1002, while a file that cannot be opened
    // gives 1.
    writeBytes("empty.tga", {});
    expectLoadError("empty.tga", 1002);
}

TEST_F(ImInterface, OptionsTable) {
    ImApi& a = api();
    struct {
        int opt;
        int32_t* var;
    } visible[] = {
        {0, a.txDecompression}, {1, a.txLevel}, {2, a.txQuality}, {3, a.txByteOrder}, {4, a.txFlip}};
    // Options 0 to 4 each write straight to an exported variable, which is read back through its
    // pointer. The value 7 is stored as given even for the switches, and 0 is put back before the
    // next option.
    for (auto& v : visible) {
        EXPECT_EQ(a.txOptions(v.opt, 7), 0);
        EXPECT_EQ(*v.var, 7) << v.opt;
        EXPECT_EQ(a.txOptions(v.opt, 0), 0);
    }
    for (int opt : {5, 6, 7, 8, 9, 11, 33776, 33778, 33779})
        EXPECT_EQ(a.txOptions(opt, 1), 0) << opt;
    // The refused numbers include gaps inside the accepted ranges: 10 lies between 9 and 11, and
    // 33777 between 33776 and 33778. A plain range check in txOptions would let them through.
    for (int opt : {10, 12, -1, 33777}) {
        EXPECT_EQ(a.txOptions(opt, 1), -1) << opt;
        EXPECT_EQ(a.txGetResult(), 10) << opt;
    }
    a.txOptions(2, 3);
    EXPECT_NE(logText().find("[tx] Set texture quality: 3\n"), std::string::npos);
}

TEST_F(ImInterface, InitReadsTheCommandLineSwitches) {
    ImApi& a = api();
    a.base.SYS_CfgAdd("-debug-im");
    a.base.SYS_CfgAdd("-disable-dxt3");
    // Base keeps the two option words after the test, so the starting count is taken again. It has
    // to happen after both additions and before txInit, so that a block leaked by txInit would
    // still be noticed.
    recount();
    EXPECT_EQ(a.txInit(nullptr), 0);
    EXPECT_EQ(*a.txLevel, 1);
    EXPECT_EQ(*a.txCMDParam, 2);
    *a.txCMDParam = 0;
}

TEST_F(ImInterface, SaveWithoutEncoderGives1000) {
    Picture p(2, 2, 24, 0, 0, Bytes(12, 9));
    // Type 4 is registered but has no encoder, and type 2 is not registered at all; both end in
    // the same code. The access check below makes sure that the refused save created no file.
    EXPECT_EQ(api().txSave(4, "x.dds", &p.rec), -1);
    EXPECT_EQ(api().txGetResult(), 1000);
    EXPECT_EQ(api().txSave(2, "x.bin", &p.rec), -1);
    EXPECT_EQ(api().txGetResult(), 1000);
    EXPECT_NE(access("x.dds", F_OK), 0);
}

TEST_F(ImInterface, FreeDupAndQueries) {
    ImApi& a = api();
    // Releasing nothing counts as success in both forms: a null argument, and a valid pointer to a
    // null record.
    EXPECT_EQ(a.txFree(nullptr), 0);
    txBitmap* none = nullptr;
    EXPECT_EQ(a.txFree(&none), 0);
    EXPECT_EQ(a.txDup(nullptr), nullptr);
    EXPECT_EQ(a.txGetResult(), 1001);
    EXPECT_EQ(a.txGetDepth(nullptr), 0);

    Bytes px;
    writeBytes("g.tga", gradientTga(3, 2, &px));
    txBitmap* b = load("g.tga");
    ASSERT_NE(b, nullptr);
    txBitmap* d = a.txDup(b);
    ASSERT_NE(d, nullptr);
    // Different addresses with equal bytes show that txDup copies the pixels instead of sharing
    // them. That is what lets each record be released on its own.
    EXPECT_NE(d->image[0], b->image[0]);
    EXPECT_EQ(level0(d), level0(b));
    EXPECT_EQ(d->width, 3);
    EXPECT_EQ(a.txGetDepth(d), 24);
    EXPECT_EQ(a.txGetImage(d, 0), d->image[0]);
    EXPECT_EQ(a.txGetImageSize(d, 0), 18);
    // A level index outside the record gives null or size 0 on either side, here 13 and -1, so
    // callers can query without a range check of their own.
    EXPECT_EQ(a.txGetImage(d, 13), nullptr);
    EXPECT_EQ(a.txGetImageSize(d, -1), 0);
    a.txFree(&b);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(level0(d), px) << "the copy outlives its source";
    a.txFree(&d);
}

TEST_F(ImInterface, ByteOrderSwapsPixelsButKeepsType) {
    ImApi& a = api();
    Bytes px;
    writeBytes("g.tga", gradientTga(4, 3, &px));
    // The byte order is applied while loading, so the option must be set before the load; the
    // second load below, with the option off, gives the file's bytes again.
    a.txOptions(3, 1);
    txBitmap* b = load("g.tga");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 0);
    Bytes want = px;
    // Bytes 0 and 2 of each three-byte pixel change places: the first pixel 3, 10, 17 becomes 17,
    // 10, 3.
    for (size_t i = 0; i < want.size(); i += 3)
        std::swap(want[i], want[i + 2]);
    EXPECT_EQ(level0(b), want);
    a.txFree(&b);
    a.txOptions(3, 0);
    b = load("g.tga");
    EXPECT_EQ(level0(b), px);
    a.txFree(&b);
}

TEST_F(ImInterface, FlipReversesRows) {
    ImApi& a = api();
    Bytes px;
    writeBytes("g.tga", gradientTga(2, 3, &px));
    a.txOptions(4, 1);
    txBitmap* b = load("g.tga");
    ASSERT_NE(b, nullptr);
    Bytes want;
    // A row is 2 pixels of 3 bytes, so row 2 is bytes 12 to 17 and comes first in the expected
    // picture. The pixels inside a row keep their order.
    for (int row = 2; row >= 0; --row)
        want.insert(want.end(), px.begin() + row * 6, px.begin() + row * 6 + 6);
    EXPECT_EQ(level0(b), want);
    a.txFree(&b);
}

TEST_F(ImInterface, QualityReducesSingleLevelImages) {
    ImApi& a = api();
    Bytes px(256 * 256 * 3);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>((i / 3) % 256 < 128 ? 0 : 200);
    writeBytes("big.tga", makeTga(256, 256, 24, true, px));
    struct {
        int quality, side;
    } cases[] = {{0, 256}, {1, 128}, {2, 64}, {5, 64}};
    // Each quality step halves both sides, 256 to 128 to 64. Quality 5 gives 64 as well, so the
    // reduction stops after two steps.
    for (auto& c : cases) {
        a.txOptions(2, c.quality);
        txBitmap* b = load("big.tga");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->width, c.side) << c.quality;
        EXPECT_EQ(b->height, c.side) << c.quality;
        EXPECT_EQ(b->imagesize[0], c.side * c.side * 3);
        // Columns 0..127 are 0 and 128..255 are 200: the box filter keeps both halves exact.
        EXPECT_EQ(b->image[0][0], 0);
        EXPECT_EQ(b->image[0][(c.side - 1) * 3], 200);
        a.txFree(&b);
    }
    // Two halvings of a 2 x 2 picture would go below one pixel, so this covers the lower limit.
    // With 40 in every byte, the average is 40 too.
    writeBytes("tiny.tga", makeTga(2, 2, 24, true, Bytes(12, 40)));
    a.txOptions(2, 2);
    txBitmap* b = load("tiny.tga");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 1) << "a side never shrinks below one pixel";
    EXPECT_EQ(level0(b), Bytes(3, 40));
    a.txFree(&b);
}

TEST_F(ImInterface, AlphaMapBesideAJpeg) {
    ImApi& a = api();
    Bytes colour(16 * 16 * 3), grey(16 * 16);
    // A row is 48 bytes, so the pattern repeats exactly per row with values 40 to 87. The grey map
    // is 30 in its upper eight rows and 220 in the lower eight.
    for (size_t i = 0; i < colour.size(); ++i)
        colour[i] = static_cast<uint8_t>(40 + (i % 48));
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<uint8_t>(i < 128 ? 30 : 220);
    Picture c(16, 16, 24, 1, 1, colour), g(16, 16, 8, 1, 3, grey);
    ASSERT_EQ(a.txSave(1, "wood.jpg", &c.rec), 0);
    ASSERT_EQ(a.txSave(1, "wood_a.jpg", &g.rec), 0);
    // JPEG is lossy, so the alpha bytes are compared with the decoded map and not with the grey
    // values that were saved.
    txBitmap* alpha = load("wood_a.jpg");
    txBitmap* plain = nullptr;
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->bpp, 8);

    // The loader finds wood_a.jpg by the name of the picture plus _a and widens the pixels from 3
    // to 4 bytes, with the map in the fourth.
    txBitmap* b = load("wood.jpg");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bpp, 32);
    EXPECT_EQ(b->subtype, 2);
    EXPECT_EQ(b->imagesize[0], 16 * 16 * 4);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(b->image[0][i * 4 + 3], alpha->image[0][i]) << i;

    // The map has to be gone before the second load, or that picture would get an alpha channel
    // too. The first colour byte then sits at i * 3 in one record and at i * 4 in the other.
    ASSERT_EQ(unlink("wood_a.jpg"), 0);
    plain = load("wood.jpg");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->bpp, 24);
    EXPECT_EQ(plain->subtype, 0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(plain->image[0][i * 3], b->image[0][i * 4]);
    a.txFree(&b);
    a.txFree(&plain);
    a.txFree(&alpha);
}

TEST_F(ImInterface, AlphaMapStepFollowsItsDepth) {
    ImApi& a = api();
    Bytes px;
    writeBytes("t.tga", gradientTga(2, 2, &px));
    // Only the first byte of each map pixel is set, so alpha values of 10, 20, 30, 40 prove a step
    // of three bytes through a 24-bit map. A step of one would give 10, 0, 0, 20.
    Bytes map24 = {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0};
    writeBytes("t_a.tga", makeTga(2, 2, 24, true, map24));
    txBitmap* b = load("t.tga");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->bpp, 32);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b->image[0][i * 4 + 3], (i + 1) * 10);
        EXPECT_EQ(b->image[0][i * 4], px[static_cast<size_t>(i) * 3]);
    }
    a.txFree(&b);
    // txFree has set b to null, so this call is about the missing picture and gives 1001. The same
    // call with a real picture and a missing map gives 1003 below.
    EXPECT_EQ(a.txAddAlphaChannel("missing_a.tga", b), -1);
    EXPECT_EQ(a.txGetResult(), 1001);
    Bytes grey = {1, 2, 3, 4};
    writeBytes("grey.tga", makeTga(2, 2, 8, true, grey));
    txBitmap* g = load("grey.tga");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(a.txAddAlphaChannel("nope.tga", g), -1);
    EXPECT_EQ(a.txGetResult(), 1003);
    // A grey image has no fourth byte to fill: the alpha map leaves it untouched.
    EXPECT_EQ(a.txAddAlphaChannel("t_a.tga", g), -1);
    EXPECT_EQ(level0(g), grey);
    a.txFree(&g);
}

// Callbacks of the caller's own: the load reads an in-memory file through them.
Bytes memoryFile;
// The callbacks take no context argument, so they share memoryFile, which must be filled before
// the load. As with txIOpen, 0 means opened.
int memOpen(const char* name) {
    return std::strcmp(name, "mem:picture") == 0 ? 0 : 1;
}
void* memRead() {
    // The block must come from Base's allocator: the test never frees it and leaves that to the
    // loader, and the fixture counts tracked blocks at the end.
    void* p = api().base.SYS_MemGet(static_cast<int>(memoryFile.size()), "test: memRead");
    std::memcpy(p, memoryFile.data(), memoryFile.size());
    return p;
}
int memSize() {
    return static_cast<int>(memoryFile.size());
}
int memClose() {
    return 0;
}
// This says yes to any name; memOpen is what turns away names other than mem:picture.
int memExist(const char*) {
    return 1;
}

TEST_F(ImInterface, CallersOwnFileFunctions) {
    ImApi& a = api();
    Bytes px;
    memoryFile = gradientTga(3, 3, &px);
    txFunctions table = {memOpen, memRead, memSize, memClose, memExist};
    ASSERT_EQ(a.txInit(&table), 0);
    EXPECT_EQ(*a.txOpen, memOpen);
    txBitmap* b = a.txLoad("mem:picture");
    // The built-in functions are put back before the first assertion on the result, because a
    // failed ASSERT leaves the test at once and later tests would then load through these
    // callbacks.
    a.txInit(nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(level0(b), px);
    a.txFree(&b);
    EXPECT_EQ(*a.txOpen, a.txIOpen);
}

TEST_F(ImInterface, BuiltInFileFunctions) {
    ImApi& a = api();
    writeBytes("f.bin", Bytes{1, 2, 3, 4, 5});
    // The answer is the file's size, not a yes or no; a missing file gives -1 and sets code 1.
    EXPECT_EQ(a.txIFExist("f.bin"), 5);
    EXPECT_EQ(a.txIFExist("none.bin"), -1);
    EXPECT_EQ(a.txGetResult(), 1);
    EXPECT_EQ(a.txIOpen(""), -1);
    EXPECT_EQ(a.txGetResult(), 1);
    ASSERT_EQ(a.txIOpen("f.bin"), 0);
    EXPECT_EQ(a.txIFSize(), 5);
    void* data = a.txIRead();
    ASSERT_NE(data, nullptr);
    // The block is larger than the file, 10 bytes for 5, so the comparison below covers just the
    // file's own bytes. The caller owns the block and frees it through Base.
    EXPECT_EQ(a.base.SYS_MemSize(data), 10);
    EXPECT_EQ(std::memcmp(data, "\1\2\3\4\5", 5), 0);
    a.base.SYS_MemFree(&data);
    EXPECT_EQ(a.txIClose(), 0);
    // Size and read work on the file that txIOpen left open, so after the close there is nothing
    // to measure or read.
    EXPECT_EQ(a.txIFSize(), 0);
    EXPECT_EQ(a.txIRead(), nullptr);
    EXPECT_EQ(a.txGetResult(), 1);
}

} // namespace
