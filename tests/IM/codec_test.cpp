// TGA, PNG and JPEG: independent files of every variant decode to the pixels and fields the codecs
// define, every writer round-trips, truncated and damaged files fail with their codes.
#include "im_support.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <cstring>
#include <unistd.h>

namespace {

// Checks the TGA, PNG and JPEG codecs with pictures whose pixels are known beforehand. Files to
// load are built apart from the codecs, by libpng, libjpeg or makeTga, so an error shared by a
// codec's reader and writer cannot hide. Files the codecs write are loaded back and compared, with
// swapRB reordering the expected bytes where memory and result differ in channel order. Settings
// made with txOptions hold for the calls that follow, so a test sets the delivery order and
// compression level before it saves or loads. Damaged files are good ones cut short or patched,
// each with the error code it must give.
Bytes swapRB(Bytes px, size_t step) {
    for (size_t i = 0; i + 2 < px.size(); i += step)
        std::swap(px[i], px[i + 2]);
    return px;
}

// ---- Independent PNG files, written with libpng ---------------------------------------------------

void pngAppend(png_structp png, png_bytep data, size_t n) {
    // The io pointer is the output vector that makePng registered. libpng calls this many times
    // for one file, so the bytes are added at the end.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Memory needs no flushing, but the function must exist: without one libpng uses its default,
// which takes the io pointer for a FILE*.
void pngFlush(png_structp) {}

// Takes the rows back to back in PNG's own layout and returns the file, or an empty one with a
// recorded test failure. h must not be 0, since the row length comes from a division: 36 bytes in
// 2 rows are 18 a row, which is 3 pixels of 48 bits.
Bytes makePng(int w, int h, int colourType, int depth, const Bytes& rows, int paletteEntries = 0) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so any failing call below ends in
    // this branch.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng failed to write the fixture";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngAppend, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte(static_cast<size_t>(paletteEntries));
    // Entry i is (i, 255 - i, i * 3), so entry 2 is 2, 253, 6. The channels differ, which makes a
    // swapped order show in PngVariants.
    for (int i = 0; i < paletteEntries; ++i)
        plte[static_cast<size_t>(i)] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                                        static_cast<png_byte>(i * 3)};
    if (paletteEntries) png_set_PLTE(png, info, plte.data(), paletteEntries);
    png_write_info(png, info);
    size_t rowBytes = rows.size() / static_cast<size_t>(h);
    for (int y = 0; y < h; ++y)
        png_write_row(png, rows.data() + rowBytes * static_cast<size_t>(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- Independent JPEG files, written and decoded with libjpeg ------------------------------------

Bytes makeJpeg(int w, int h, int components, const Bytes& px) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager must be in place before the compressor is created, since creation can
    // already report errors through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and may replace it as the file grows. The pointer and size are
    // final only after jpeg_finish_compress, and the caller has to free the buffer.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < h; ++y) {
        // libjpeg's row type is not const although compression only reads the row, hence the cast.
        JSAMPROW row = const_cast<JSAMPROW>(px.data() + static_cast<size_t>(y * w * components));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

// Decodes with libjpeg's default settings to give the reference pixels for the codec, and reports
// the number of channels in *components.
Bytes decodeJpeg(const Bytes& file, int* components) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
    // The output size and channel count are settled by this call, so the buffer can only be sized
    // after it.
    jpeg_start_decompress(&d);
    *components = d.output_components;
    Bytes out(static_cast<size_t>(d.output_width) * d.output_height *
              static_cast<size_t>(d.output_components));
    // jpeg_read_scanlines advances output_scanline, which both selects the next row and ends the
    // loop.
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.data() + static_cast<size_t>(d.output_scanline) * d.output_width *
                                        static_cast<size_t>(d.output_components);
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// Makes a gradient, because JPEG keeps slow changes closely where noise would be lost. For 16x8
// pixels of 3 channels the largest value is 15 * 8 + 7 * 4 + 2 * 50 = 248, so nothing wraps and a
// small tolerance is enough in JpegWriters. Larger pictures do wrap: 472 is stored as 216.
Bytes smooth(int w, int h, int components) {
    Bytes px(static_cast<size_t>(w) * h * components);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c)
                px[static_cast<size_t>((y * w + x) * components + c)] =
                    static_cast<uint8_t>(x * 8 + y * 4 + c * 50);
    return px;
}

using ImCodec = ImTest;

// ---- TGA ------------------------------------------------------------------------------------------

TEST_F(ImCodec, TgaVariants) {
    ImApi& a = api();
    Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 2x2, rows of 6 bytes
    // The same picture with its two rows of six bytes exchanged, as a bottom-up file stores it;
    // loading must give rgb again.
    Bytes bottomUp = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
    Bytes rgba = noise(2 * 2 * 4, 4);
    Bytes map(256 * 3);
    for (int i = 0; i < 256; ++i)
        map[i * 3] = static_cast<uint8_t>(i), map[i * 3 + 1] = 100,
                map[i * 3 + 2] = static_cast<uint8_t>(255 - i);
    // The fourth byte of each entry is 99, a value that must not turn up in the loaded palette.
    Bytes map32(4 * 4);
    for (int i = 0; i < 4; ++i)
        map32[i * 4] = 10, map32[i * 4 + 1] = 20, map32[i * 4 + 2] = static_cast<uint8_t>(30 + i),
                  map32[i * 4 + 3] = 99;
    struct {
        const char* what;
        Bytes file;
        int bpp, subtype;
        Bytes pixels;
        bool palette;
    } cases[] = {
        {"24-bit top-down", makeTga(2, 2, 24, true, rgb), 24, 0, rgb, false},
        {"24-bit bottom-up", makeTga(2, 2, 24, false, bottomUp), 24, 0, rgb, false},
        {"32-bit", makeTga(2, 2, 32, true, rgba), 32, 2, rgba, false},
        {"grey", makeTga(2, 2, 8, true, {9, 8, 7, 6}), 8, 3, {9, 8, 7, 6}, false},
        {"palette", makeTga(2, 2, 8, true, {0, 1, 2, 255}, map), 8, 4, {0, 1, 2, 255}, true},
        {"palette 32-bit map", makeTga(2, 2, 8, true, {0, 1, 2, 3}, map32, 32), 8, 4, {0, 1, 2, 3}, true},
        {"identification text", makeTga(2, 2, 24, true, rgb, {}, 24, std::string(20, 'x')), 24, 0, rgb,
         false},
        {"16-bit", makeTga(2, 1, 16, true, {1, 2, 3, 4}), 16, -1, {1, 2, 3, 4}, false},
    };
    for (auto& c : cases) {
        writeBytes("v.tga", c.file);
        txBitmap* b = load("v.tga");
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_EQ(b->type, 0) << c.what;
        EXPECT_EQ(b->source, 0) << c.what;
        EXPECT_EQ(b->bpp, c.bpp) << c.what;
        EXPECT_EQ(b->subtype, c.subtype) << c.what;
        EXPECT_EQ(b->mipmap, 1) << c.what;
        EXPECT_EQ(level0(b), c.pixels) << c.what;
        EXPECT_EQ(b->palette != nullptr, c.palette) << c.what;
        a.txFree(&b);
    }
    // A loaded palette has four bytes an entry, so bytes 4 to 7 are entry 1. The file holds it
    // blue first as 1, 100, 254, and loading reverses it and adds a 0.
    writeBytes("p.tga", cases[4].file);
    txBitmap* b = load("p.tga");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Bytes(b->palette + 4, b->palette + 8), (Bytes{254, 100, 1, 0})) << "red, green, blue, 0";
    a.txFree(&b);
    // Entry 3 is 10, 20, 33, 99 in the file: the colours are reversed and the 99 gives way to 0.
    writeBytes("p.tga", cases[5].file);
    b = load("p.tga");
    EXPECT_EQ(Bytes(b->palette + 12, b->palette + 16), (Bytes{33, 20, 10, 0}));
    a.txFree(&b);
}

TEST_F(ImCodec, TgaRoundTrips) {
    ImApi& a = api();
    Bytes rgb = noise(5 * 3 * 3, 1), rgba = noise(5 * 3 * 4, 2), grey = noise(5 * 3, 3);
    // px is the picture saved, back what loading it again must give; they differ only for
    // red-first pixels.
    struct {
        int bpp, subtype;
        Bytes px, back;
    } cases[] = {
        {24, 0, rgb, rgb},
        {24, 1, rgb, swapRB(rgb, 3)}, // red first in memory, blue first in the file
        {32, 2, rgba, rgba},
        {8, 3, grey, grey},
    };
    for (auto& c : cases) {
        Picture p(5, 3, c.bpp, 0, c.subtype, c.px);
        ASSERT_EQ(a.txSave(0, "rt.tga", &p.rec), 0) << c.subtype;
        EXPECT_EQ(p.px, c.px) << "the record is restored after the write";
        Bytes file = readBytes("rt.tga");
        // A TGA header has 18 bytes, so this guards the reads below. Byte 17 is the descriptor,
        // where 0x20 means rows from the top down, and byte 0 is the length of the text behind the
        // header.
        ASSERT_GE(file.size(), 18u);
        EXPECT_EQ(file[17], 0x20);
        EXPECT_EQ(std::string(file.begin() + 18, file.begin() + 18 + file[0]),
                  "zelin!quarvex's TGA Output Filter. v0.3");
        txBitmap* b = load("rt.tga");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(level0(b), c.back) << c.subtype;
        a.txFree(&b);
    }
    // A refused save returns -1 and leaves its code for txGetResult, which is read straight after.
    // A picture the writer does not take gives 1005; a file that cannot be created gives 2 here,
    // but 9 from the PNG and JPEG writers.
    Picture dxt(4, 4, 24, 5, 33776, Bytes(8));
    EXPECT_EQ(a.txSave(0, "no.tga", &dxt.rec), -1);
    EXPECT_EQ(a.txGetResult(), 1005);
    Picture pal(2, 1, 8, 0, 4, Bytes(2));
    EXPECT_EQ(a.txSave(0, "no.tga", &pal.rec), -1);
    EXPECT_EQ(a.txGetResult(), 1005);
    Picture ok(2, 1, 24, 0, 0, Bytes(6));
    EXPECT_EQ(a.txSave(0, "no-such-dir/x.tga", &ok.rec), -1);
    EXPECT_EQ(a.txGetResult(), 2);
}

// ---- PNG ------------------------------------------------------------------------------------------

TEST_F(ImCodec, PngVariants) {
    ImApi& a = api();
    Bytes rgb = noise(3 * 2 * 3, 5), rgba = noise(3 * 2 * 4, 6), grey = noise(3 * 2, 7),
          idx = {0, 1, 2, 3, 4, 5};
    Bytes rgb16 = noise(3 * 2 * 6, 8), greyAlpha = noise(3 * 2 * 2, 9);
    struct {
        const char* what;
        Bytes file;
        int bpp, subtype;
        Bytes pixels;
    } cases[] = {
        {"rgb", makePng(3, 2, PNG_COLOR_TYPE_RGB, 8, rgb), 24, 0, rgb},
        {"rgba", makePng(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba), 32, 2, rgba},
        {"grey", makePng(3, 2, PNG_COLOR_TYPE_GRAY, 8, grey), 8, 3, grey},
        {"palette", makePng(3, 2, PNG_COLOR_TYPE_PALETTE, 8, idx, 16), 8, 4, idx},
        {"16-bit rgb", makePng(3, 2, PNG_COLOR_TYPE_RGB, 16, rgb16), 48, -1, rgb16},
        {"grey alpha", makePng(3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, greyAlpha), 16, -1, greyAlpha},
    };
    a.txOptions(3, 1); // red first, as stored
    for (auto& c : cases) {
        writeBytes("v.png", c.file);
        txBitmap* b = load("v.png");
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_EQ(b->type, 1) << c.what;
        EXPECT_EQ(b->source, 3) << c.what;
        EXPECT_EQ(b->width, 3) << c.what;
        EXPECT_EQ(b->height, 2) << c.what;
        EXPECT_EQ(b->bpp, c.bpp) << c.what;
        EXPECT_EQ(b->subtype, c.subtype) << c.what;
        EXPECT_EQ(level0(b), c.pixels) << c.what;
        a.txFree(&b);
    }
    // Bytes 8 to 11 are entry 2, which makePng wrote as 2, 255 - 2 and 2 * 3; the fourth byte is
    // 0.
    writeBytes("p.png", cases[3].file);
    txBitmap* b = load("p.png");
    ASSERT_NE(b->palette, nullptr);
    EXPECT_EQ(Bytes(b->palette + 8, b->palette + 12), (Bytes{2, 253, 6, 0}));
    a.txFree(&b);
}

TEST_F(ImCodec, PngRoundTrips) {
    ImApi& a = api();
    a.txOptions(3, 1); // deliver red first, as the player asks
    Bytes rgb = noise(4 * 3 * 3, 10), rgba = noise(4 * 3 * 4, 11), grey = noise(4 * 3, 12);
    struct {
        int bpp, subtype;
        Bytes px, back;
    } cases[] = {
        {24, 0, rgb, swapRB(rgb, 3)}, // blue first in memory
        {24, 1, rgb, rgb},
        {32, 2, rgba, swapRB(rgba, 4)},
        {8, 3, grey, grey},
    };
    // Levels 9 and -1 (zlib's default) go through libpng; 1 and 0 (frame capture) through the
    // whole-picture writer.
    for (int level : {9, -1, 1, 0}) {
        // The level stays in force for all saves of this round, so each case goes through the same
        // writer, and the failing saves below check that writer's error codes too.
        a.txOptions(TX_OPT_PNG_ZCOMPRESSION, level);
        for (auto& c : cases) {
            Picture p(4, 3, c.bpp, 0, c.subtype, c.px);
            ASSERT_EQ(a.txSave(3, "rt.png", &p.rec), 0) << c.subtype << " level " << level;
            txBitmap* b = load("rt.png");
            ASSERT_NE(b, nullptr) << c.subtype << " level " << level;
            EXPECT_EQ(level0(b), c.back) << c.subtype << " level " << level;
            a.txFree(&b);
        }
        Picture pal(2, 1, 8, 0, 4, Bytes(2));
        EXPECT_EQ(a.txSave(3, "no.png", &pal.rec), -1);
        EXPECT_EQ(a.txGetResult(), 1005);
        Picture ok(2, 1, 24, 0, 0, Bytes(6));
        EXPECT_EQ(a.txSave(3, "no-such-dir/x.png", &ok.rec), -1);
        EXPECT_EQ(a.txGetResult(), 9);
    }
    // The default level compresses (only level 0 stores).
    a.txOptions(TX_OPT_PNG_ZCOMPRESSION, -1);
    // 128 * 128 equal bytes are 16384, and the file must stay below 1638. Stored data could not,
    // so this tells compression from storing.
    Picture flat(128, 128, 8, 0, 3, Bytes(128 * 128, 40));
    ASSERT_EQ(a.txSave(3, "flat.png", &flat.rec), 0);
    EXPECT_LT(readBytes("flat.png").size(), flat.px.size() / 10);
}

// The whole-picture writer of levels 0 and 1 on pictures that reach every path of its encoder:
// several Huffman blocks, runs across block ends, flat areas, noise that is stored, and byte
// counts skewed enough that the optimal codes are longer than deflate allows.
TEST_F(ImCodec, FastPngWriterPictures) {
    ImApi& a = api();
    a.txOptions(3, 1);
    const int w = 640, h = 480; // 3 bytes + a filter byte a row: several blocks of the encoder
    Bytes flat(static_cast<size_t>(w) * h * 3, 77);
    Bytes mixed = noise(flat.size(), 21);
    // Of every 4096 bytes the first 1500 become 9 and the other 2596 stay noise, so the encoder
    // has to change between runs and single bytes throughout the picture.
    for (size_t i = 0; i < mixed.size(); i += 4096) // flat bands between noise, some across blocks
        std::fill(mixed.begin() + static_cast<long>(i),
                  mixed.begin() + static_cast<long>(std::min(i + 1500, mixed.size())), 9);
    // Grey rows whose differences come in Fibonacci counts (1, 1, 2, 3, 5, ...): the Huffman code
    // of such counts is 25 bits deep.
    Bytes diffs;
    // Symbol sym is inserted as often as the next Fibonacci number says, until there is one byte
    // for each of the 307200 pixels. That takes 26 symbols with values 7 to 182, all different;
    // std::min cuts the last count from 121393 to the 110783 bytes still free.
    uint32_t f0 = 1, f1 = 1;
    for (int sym = 1; diffs.size() < static_cast<size_t>(w) * h; ++sym) {
        diffs.insert(diffs.end(), std::min<size_t>(f0, static_cast<size_t>(w) * h - diffs.size()),
                     static_cast<uint8_t>(sym * 7));
        const uint32_t f2 = f0 + f1;
        f0 = f1, f1 = f2;
    }
    Bytes order = noise(diffs.size() * 4, 22); // a fixed shuffle
    // Walks down from the end and swaps each position with one at or below it, chosen by four
    // bytes of noise. Left in order, equal differences would form long runs and be coded as runs,
    // and the skewed symbol counts would be lost.
    for (size_t i = diffs.size() - 1; i > 0; --i) {
        uint32_t r;
        std::memcpy(&r, &order[i * 4], 4);
        std::swap(diffs[i], diffs[r % (i + 1)]);
    }
    // Each pixel is the sum of the differences so far in its row, so subtracting the left
    // neighbour gives diffs back. Differences 7 and 14 make pixels 7 and 21. Sums wrap at 256, as
    // PNG filter arithmetic does, and start from 0 again in each row.
    Bytes skewed(diffs.size());
    for (size_t y = 0; y < static_cast<size_t>(h); ++y) {
        uint8_t v = 0;
        for (size_t x = 0; x < static_cast<size_t>(w); ++x)
            skewed[y * w + x] = v = static_cast<uint8_t>(v + diffs[y * w + x]);
    }
    const Bytes rgbaNoise = noise(static_cast<size_t>(w) * h * 4, 23);
    struct {
        const char* name;
        int bpp, subtype;
        // A reference, so the large pictures are not copied into the table; the vectors above must
        // outlive it.
        const Bytes& px;
    } cases[] = {
        {"flat", 24, 1, flat},
        {"mixed", 24, 1, mixed},
        {"noise", 32, 2, rgbaNoise},
        {"skewed", 8, 3, skewed},
    };
    for (int level : {1, 0}) {
        a.txOptions(TX_OPT_PNG_ZCOMPRESSION, level);
        for (auto& c : cases) {
            Picture p(w, h, c.bpp, 0, c.subtype, c.px);
            ASSERT_EQ(a.txSave(3, "big.png", &p.rec), 0) << c.name << " level " << level;
            const size_t fileBytes = readBytes("big.png").size();
            txBitmap* b = load("big.png");
            ASSERT_NE(b, nullptr) << c.name << " level " << level;
            // Compared inside EXPECT_TRUE so that a mismatch does not print about a million bytes.
            // The 32-bit picture is blue first in memory and comes back red first.
            EXPECT_TRUE(level0(b) == (c.subtype == 2 ? swapRB(c.px, 4) : c.px))
                << c.name << " level " << level;
            a.txFree(&b);
            // The size shows which path the encoder took. Stored data is longer than the pixels
            // because of filter bytes and headers; the flat picture of 921600 bytes must stay
            // below 9216; noise may grow by one percent and 100 bytes, from 1228800 to 1241188.
            if (level == 0) {
                EXPECT_GT(fileBytes, c.px.size()) << c.name; // stored
            } else if (std::string(c.name) == "flat") {
                EXPECT_LT(fileBytes, c.px.size() / 100); // runs
            } else if (std::string(c.name) == "skewed") {
                EXPECT_LT(fileBytes, c.px.size() / 2) << "Huffman codes, not stored";
            } else {
                EXPECT_LE(fileBytes, c.px.size() + c.px.size() / 100 + 100) << c.name; // never much longer
            }
        }
    }
}

// ---- JPEG -----------------------------------------------------------------------------------------

TEST_F(ImCodec, JpegDecodesLikeTheLibrary) {
    ImApi& a = api();
    a.txOptions(3, 1);
    for (int components : {3, 1}) {
        // 19 by 11 is no multiple of JPEG's 8-pixel blocks, so partly filled blocks at the right
        // and bottom edges are decoded too.
        Bytes file = makeJpeg(19, 11, components, smooth(19, 11, components));
        writeBytes("v.jpg", file);
        txBitmap* b = load("v.jpg");
        ASSERT_NE(b, nullptr);
        int outComponents = 0;
        // JPEG loses detail, so the source pixels cannot be the expected result. libjpeg's
        // decoding of the same file can, and it must match byte for byte.
        Bytes want = decodeJpeg(file, &outComponents);
        EXPECT_EQ(b->type, 1);
        EXPECT_EQ(b->source, 1);
        EXPECT_EQ(b->width, 19);
        EXPECT_EQ(b->bpp, components * 8);
        EXPECT_EQ(b->subtype, components == 3 ? 0 : 3);
        EXPECT_EQ(level0(b), want);
        a.txFree(&b);
    }
    // Exif instead of JFIF: no codec takes it.
    Bytes exif = makeJpeg(8, 8, 3, smooth(8, 8, 3));
    // Offset 6 is where the JFIF name begins, behind the start marker, the segment marker and the
    // segment length of two bytes each.
    std::memcpy(&exif[6], "Exif", 4);
    writeBytes("exif.jpg", exif);
    expectLoadError("exif.jpg", 1000);
}

TEST_F(ImCodec, JpegWriters) {
    ImApi& a = api();
    a.txOptions(3, 1);
    Bytes rgb = smooth(16, 8, 3);
    Picture p(16, 8, 24, 1, 1, rgb);
    ASSERT_EQ(a.txSave(1, "c.jpg", &p.rec), 0);
    txBitmap* b = load("c.jpg");
    ASSERT_NE(b, nullptr);
    // Checked first because the loop reads as many bytes as rgb has. Each channel may then be off
    // by 12, since the file is lossy.
    ASSERT_EQ(b->imagesize[0], static_cast<int>(rgb.size()));
    for (size_t i = 0; i < rgb.size(); ++i)
        ASSERT_NEAR(b->image[0][i], rgb[i], 12) << i;
    a.txFree(&b);

    // Blue first (subtype 0) comes back red first.
    Picture bgr(16, 8, 24, 0, 0, swapRB(rgb, 3));
    ASSERT_EQ(a.txSave(1, "bgr.jpg", &bgr.rec), 0);
    // Equal files prove the channel swap exactly, where comparing decoded pixels would need a
    // tolerance.
    EXPECT_EQ(readBytes("bgr.jpg"), readBytes("c.jpg"));
    EXPECT_EQ(bgr.px, swapRB(rgb, 3)) << "the record is restored after the write";

    // Quality above 100 writes with 100.
    a.txOptions(9, 150);
    ASSERT_EQ(a.txSave(1, "q150.jpg", &p.rec), 0);
    a.txOptions(9, 100);
    ASSERT_EQ(a.txSave(1, "q100.jpg", &p.rec), 0);
    EXPECT_EQ(readBytes("q150.jpg"), readBytes("q100.jpg"));

    // 32 bits: a colour file and a grey alpha file that the loader finds again.
    a.txOptions(9, 90);
    // Built blue first from the red-first gradient, with a constant alpha of 200. An even alpha
    // picture survives JPEG almost unchanged, which permits the tolerance of 2 below.
    Bytes rgba(16 * 8 * 4);
    for (size_t i = 0; i < 16 * 8; ++i) {
        rgba[i * 4 + 0] = rgb[i * 3 + 2];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 0];
        rgba[i * 4 + 3] = 200;
    }
    Picture alpha(16, 8, 32, 0, 2, rgba);
    ASSERT_EQ(a.txSave(1, "out.jpg", &alpha.rec), 0);
    // The alpha lies in a second file, named like the first with _a before the extension. Loading
    // out.jpg alone must find it and return 32 bits.
    EXPECT_EQ(access("out_a.jpg", F_OK), 0);
    b = load("out.jpg");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bpp, 32);
    EXPECT_EQ(b->subtype, 2);
    for (size_t i = 0; i < 16 * 8; ++i) {
        ASSERT_NEAR(b->image[0][i * 4 + 3], 200, 2) << i;
        // The record was blue first, but loading delivers red first, so channel 0 is compared with
        // the red of rgb.
        ASSERT_NEAR(b->image[0][i * 4 + 0], rgb[i * 3 + 0], 12) << i;
    }
    a.txFree(&b);

    Picture pal(2, 1, 8, 0, 4, Bytes(2));
    EXPECT_EQ(a.txSave(1, "no.jpg", &pal.rec), -1);
    EXPECT_EQ(a.txGetResult(), 1005);
    EXPECT_EQ(a.txSave(1, "no-such-dir/x.jpg", &p.rec), -1);
    EXPECT_EQ(a.txGetResult(), 9);
}

// ---- Truncated and damaged files ---------------------------------------------------------------

TEST_F(ImCodec, TruncatedAndDamagedFiles) {
    Bytes tga = makeTga(8, 8, 24, false, noise(8 * 8 * 3, 1));
    Bytes tgaMap = makeTga(2, 2, 8, true, {0, 1, 2, 3}, Bytes(256 * 3, 5));
    Bytes png = makePng(16, 16, PNG_COLOR_TYPE_RGB, 8, noise(16 * 16 * 3, 2));
    Bytes jpg = makeJpeg(32, 32, 3, smooth(32, 32, 3));
    // Finds the letters IDAT behind the 8-byte signature and keeps the last match; 0 means not
    // found. The damage at idat + 6 skips the four letters and the two bytes of the zlib header,
    // so it hits compressed data.
    size_t idat = 0;
    for (size_t i = 8; i + 4 < png.size(); ++i)
        if (std::memcmp(&png[i], "IDAT", 4) == 0) idat = i;
    ASSERT_GT(idat, 0u);
    // Patches go by file offset. In a TGA, byte 2 is the picture type, and width and height are
    // two bytes each at 12 and 14, low byte first: F0 FF is -16 as a signed number, and 00 7F is
    // 32512. In a PNG, byte 29 starts the header checksum, after 8 + 4 + 4 + 13 bytes. In a JPEG,
    // byte 20 is the marker behind the 2-byte start and the 18-byte JFIF segment.
    struct {
        const char* what;
        Bytes file;
        // In these cases 1002 goes with files that end early or have impossible sizes, 1005 with
        // TGA kinds the loader does not take, and 5 with damage inside a file of full length.
        int code;
    } cases[] = {
        {"tga header", cut(tga, 10), 1002},
        {"tga pixels", cut(tga, tga.size() - 1), 1002},
        {"tga colour map", cut(tgaMap, 18 + 100), 1002},
        {"tga identification text", cut(makeTga(1, 1, 24, true, {1, 2, 3}, {}, 24, std::string(40, 'i')), 30),
         1002},
        {"tga width 0", with(tga, 12, {0, 0}), 1002},
        {"tga negative height", with(tga, 14, {0xF0, 0xFF}), 1002},
        {"tga too wide", with(tga, 12, {0x00, 0x7F}), 1002},
        {"tga 16-bit colour map", makeTga(2, 2, 8, true, {0, 1, 2, 3}, Bytes(4 * 2, 5), 16), 1005},
        // Run-length packed pixels: long enough to pass for stored pixels, which they are not.
        {"tga packed true colour", with(tga, 2, {10}), 1005},
        {"tga packed grey", with(makeTga(4, 4, 8, true, noise(16, 3)), 2, {11}), 1005},
        {"png signature only", cut(png, 6), 1002},
        {"png header", cut(png, 20), 1002},
        {"png pixels", cut(png, png.size() / 2), 1002},
        {"png damaged header crc", with(png, 29, {0xAB}), 5},
        {"png damaged pixel data", with(png, idat + 6, {0xFF, 0xFF, 0xFF, 0xFF}), 5},
        {"jpeg header", cut(jpg, 40), 1002},
        {"jpeg scan", cut(jpg, jpg.size() / 2), 1002},
        {"jpeg damaged marker", with(jpg, 20, {0xFF, 0xC9, 0x00, 0x02}), 5},
    };
    for (auto& c : cases) {
        // The shared check is given only the file name and code, so the trace adds the case's name
        // to its failures.
        SCOPED_TRACE(c.what);
        // The first letter of the case's name selects the extension: t for TGA, p for PNG,
        // anything else for JPEG. A new case has to be named accordingly.
        std::string name = std::string("bad") + (c.what[0] == 't'   ? ".tga"
                                                 : c.what[0] == 'p' ? ".png"
                                                                    : ".jpg");
        writeBytes(name, c.file);
        expectLoadError(name.c_str(), c.code);
    }
}

} // namespace
