// The container layouts of Libs/formats/image against the test's own fixture writers, which spell
// every field out byte by byte: each header read from a fixture gives its fields and writes back
// to the same bytes, every DDS field lands at its named offset, and the FourCC codes have their
// names, block sizes and level sizes.
#include "im_support.h"

#include "image/dds_layout.h"
#include "image/ddz_layout.h"
#include "image/tga_layout.h"

#include "glider/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Reads a little-endian word for the offset checks. A function that returns a value cannot use
// ASSERT, so a read outside the buffer is recorded as a failure and the test goes on.
uint32_t u32At(const Bytes& b, size_t offset) {
    glider::ByteReader in(b.data(), b.size());
    uint32_t v = 0;
    EXPECT_TRUE(in.seek(offset) && in.readU32LE(&v)) << offset;
    return v;
}

TEST(ImageLayout, TgaHeaderReadsTheFixtureAndWritesItBack) {
    // The expected header is listed in the order of TgaHeader's fields, so a reordering of that
    // struct would silently shift the values here.
    struct Case {
        const char* what;
        Bytes file;
        TgaHeader want;
    };
    const Case cases[] = {
        {"true colour, bottom first",
         makeTga(5, 3, 24, false, Bytes(5 * 3 * 3, 7)),
         {0, TGA_NO_COLOUR_MAP, TGA_TYPE_TRUE_COLOUR, 0, 0, 0, 0, 0, 5, 3, 24, 0}},
        {"grey, top first",
         makeTga(2, 7, 8, true, Bytes(14, 1)),
         {0, TGA_NO_COLOUR_MAP, TGA_TYPE_GREY, 0, 0, 0, 0, 0, 2, 7, 8, TGA_DESCRIPTOR_TOP_FIRST}},
        {"colour-mapped, 32-bit entries, identification text",
         makeTga(2, 2, 8, true, {0, 1, 2, 3}, Bytes(300 * 4, 9), 32, "made by the test"),
         {16, TGA_COLOUR_MAP, TGA_TYPE_COLOUR_MAPPED, 0, 300, 32, 0, 0, 2, 2, 8, TGA_DESCRIPTOR_TOP_FIRST}},
        {"sides above 32767 read as negative",
         makeTga(40000, 1, 24, true, {}),
         {0, TGA_NO_COLOUR_MAP, TGA_TYPE_TRUE_COLOUR, 0, 0, 0, 0, 0, -25536, 1, 24,
          TGA_DESCRIPTOR_TOP_FIRST}},
    };
    // The third case has a 16-character text and 300 map entries; 300 is 0x012C, so both bytes of
    // the length matter. In the last, 40000 does not fit a signed 16-bit side and reads as 40000 -
    // 65536 = -25536.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glider::ByteReader in(c.file.data(), c.file.size());
        TgaHeader h;
        ASSERT_TRUE(TgaReadHeader(in, &h));
        // The reader must stop right behind the header, because the identification text, the
        // colour map and the pixels follow from there.
        EXPECT_EQ(in.offset(), TGA_HEADER_SIZE);
        EXPECT_EQ(h.idLength, c.want.idLength);
        EXPECT_EQ(h.colourMapType, c.want.colourMapType);
        EXPECT_EQ(h.imageType, c.want.imageType);
        EXPECT_EQ(h.mapOrigin, c.want.mapOrigin);
        EXPECT_EQ(h.mapLength, c.want.mapLength);
        EXPECT_EQ(h.mapEntryBits, c.want.mapEntryBits);
        EXPECT_EQ(h.width, c.want.width);
        EXPECT_EQ(h.height, c.want.height);
        EXPECT_EQ(h.depth, c.want.depth);
        EXPECT_EQ(h.descriptor, c.want.descriptor);
        glider::ByteWriter out;
        TgaWriteHeader(out, h);
        // Writing the parsed header gives the fixture's bytes again, which also catches a field
        // that is read and written with the same wrong meaning, since the fixture is built
        // separately.
        EXPECT_EQ(out.data, Bytes(c.file.begin(), c.file.begin() + TGA_HEADER_SIZE));
    }
    // A header cut anywhere is refused.
    const Bytes whole = makeTga(1, 1, 24, true, {1, 2, 3});
    // The reader is told that the buffer ends after keep bytes, so each length from 0 to one below
    // the header size is tried on the same data.
    for (size_t keep = 0; keep < TGA_HEADER_SIZE; ++keep) {
        glider::ByteReader in(whole.data(), keep);
        TgaHeader h;
        EXPECT_FALSE(TgaReadHeader(in, &h)) << keep;
    }
}

TEST(ImageLayout, DdsFieldsSitAtTheirOffsets) {
    DdsHeader h;
    // A different repeated digit in each field makes two exchanged fields visible as wrong values
    // at both offsets.
    h.flags = 0x11111111;
    h.height = 0x22222222;
    h.width = 0x33333333;
    h.linearSize = 0x44444444;
    h.depth = 0x55555555;
    h.mipmapCount = 0x66666666;
    h.pixelFormatFlags = 0x77777777;
    h.fourcc = 0x88888888;
    h.caps = 0x99999999;
    glider::ByteWriter out;
    DdsWriteHeader(out, h);
    const Bytes& b = out.data;
    // The size is an ASSERT because the checks below index into the buffer by offset.
    ASSERT_EQ(b.size(), DDS_HEADER_SIZE);
    EXPECT_EQ(std::memcmp(b.data(), "DDS ", 4), 0);
    // The two size words appear twice: as plain numbers, 124 at 4 and 32 at 76, and through the
    // named constants. The plain rows keep the constants themselves honest, as a wrong constant
    // used by both writer and test would otherwise pass. The header is the 4-byte magic plus the
    // 124-byte description, 128 in total.
    const struct {
        size_t offset;
        uint32_t value;
    } fields[] = {
        {4, 124},
        {DDS_OFFSET_DESCRIPTION_SIZE, DDS_DESCRIPTION_SIZE},
        {DDS_OFFSET_FLAGS, h.flags},
        {DDS_OFFSET_HEIGHT, h.height},
        {DDS_OFFSET_WIDTH, h.width},
        {DDS_OFFSET_LINEAR_SIZE, h.linearSize},
        {DDS_OFFSET_DEPTH, h.depth},
        {DDS_OFFSET_MIPMAP_COUNT, h.mipmapCount},
        {76, 32},
        {DDS_OFFSET_PIXEL_FORMAT_SIZE, DDS_PIXEL_FORMAT_SIZE},
        {DDS_OFFSET_PIXEL_FORMAT_FLAGS, h.pixelFormatFlags},
        {DDS_OFFSET_FOURCC, h.fourcc},
        {DDS_OFFSET_CAPS, h.caps},
    };
    for (const auto& f : fields)
        EXPECT_EQ(u32At(b, f.offset), f.value) << "offset " << f.offset;
    // The words nobody sets stay zero.
    for (size_t i = 0; i < DDS_RESERVED_WORDS; ++i)
        EXPECT_EQ(u32At(b, DDS_OFFSET_RESERVED + 4 * i), 0u) << "reserved word " << i;
    for (size_t i = 0; i < DDS_BIT_MASK_WORDS; ++i)
        EXPECT_EQ(u32At(b, DDS_OFFSET_BIT_MASKS + 4 * i), 0u) << "mask word " << i;
    // The message counts from 2 because the first caps word is h.caps, checked in the table above.
    for (size_t i = 0; i < DDS_CAPS_REST_WORDS; ++i)
        EXPECT_EQ(u32At(b, DDS_OFFSET_CAPS_REST + 4 * i), 0u) << "caps word " << i + 2;

    glider::ByteReader in(b.data(), b.size());
    DdsHeader back;
    ASSERT_TRUE(DdsReadHeader(in, &back));
    // Reading uses up the 128 bytes completely, including the reserved words, so level data can be
    // read next without a seek.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(back.flags, h.flags);
    EXPECT_EQ(back.height, h.height);
    EXPECT_EQ(back.width, h.width);
    EXPECT_EQ(back.linearSize, h.linearSize);
    EXPECT_EQ(back.depth, h.depth);
    EXPECT_EQ(back.mipmapCount, h.mipmapCount);
    EXPECT_EQ(back.pixelFormatFlags, h.pixelFormatFlags);
    EXPECT_EQ(back.fourcc, h.fourcc);
    EXPECT_EQ(back.caps, h.caps);
}

TEST(ImageLayout, DdsHeaderReadsTheFixtureAndNeedsAll128Bytes) {
    // The 64 level bytes are not the true size of a 12 x 20 picture; reading the header does not
    // look at them.
    const Bytes file = makeDds(12, 20, 3, "DXT3", Bytes(64, 0));
    glider::ByteReader in(file.data(), file.size());
    DdsHeader h;
    ASSERT_TRUE(DdsReadHeader(in, &h));
    EXPECT_EQ(in.offset(), DDS_HEADER_SIZE);
    EXPECT_EQ(h.width, 12u);
    EXPECT_EQ(h.height, 20u);
    EXPECT_EQ(h.mipmapCount, 3u);
    EXPECT_EQ(h.fourcc, DDS_FOURCC_DXT3);
    EXPECT_EQ(h.pixelFormatFlags, DDS_PIXEL_FORMAT_FOURCC);
    // The whole word is compared, so a flag too many fails the test just like a missing one.
    EXPECT_EQ(h.flags, DDS_FLAG_CAPS | DDS_FLAG_HEIGHT | DDS_FLAG_WIDTH | DDS_FLAG_PIXEL_FORMAT |
                           DDS_FLAG_MIPMAP_COUNT | DDS_FLAG_LINEAR_SIZE);
    // The lengths are nothing at all, the magic alone, an end just after the FourCC, and one byte
    // short.
    for (size_t keep : {size_t{0}, size_t{4}, size_t{88}, DDS_HEADER_SIZE - 1}) {
        glider::ByteReader cut(file.data(), keep);
        EXPECT_FALSE(DdsReadHeader(cut, &h)) << keep;
        // A refused header leaves the reader where it was, so a caller can still try the same
        // bytes another way.
        EXPECT_EQ(cut.offset(), 0u) << keep;
    }
}

TEST(ImageLayout, DdzHeaderReadsTheFixtureAndWritesItBack) {
    // Both magics open the same layout, and the header keeps the one it read. A file that starts
    // with DDZ is therefore written back with DDZ, not changed to the current magic.
    for (const char* magic : {"PKD ", "DDZ "}) {
        SCOPED_TRACE(magic);
        const Bytes file = makeDdz(magic, 64, 32, "DXT5", 7, Bytes(10, 0));
        ASSERT_TRUE(DdzHasMagic(file.data()));
        glider::ByteReader in(file.data(), file.size());
        DdzHeader h;
        ASSERT_TRUE(DdzReadHeader(in, &h));
        EXPECT_EQ(in.offset(), DDZ_HEADER_SIZE);
        // The string gets an explicit length, so the comparison does not depend on a zero byte
        // after the magic.
        EXPECT_EQ(std::string(h.magic, DDZ_MAGIC_SIZE), magic);
        EXPECT_EQ(h.width, 64);
        EXPECT_EQ(h.height, 32);
        EXPECT_EQ(h.fourcc, DDS_FOURCC_DXT5);
        EXPECT_EQ(h.levels, 7);
        glider::ByteWriter out;
        DdzWriteHeader(out, h);
        EXPECT_EQ(out.data, Bytes(file.begin(), file.begin() + DDZ_HEADER_SIZE));
        glider::ByteReader cut(file.data(), DDZ_HEADER_SIZE - 1);
        EXPECT_FALSE(DdzReadHeader(cut, &h));
    }
    // A new header carries the current magic.
    glider::ByteWriter fresh;
    DdzWriteHeader(fresh, DdzHeader{});
    EXPECT_EQ(std::memcmp(fresh.data.data(), "PKD ", 4), 0);
    // Each of these is a near miss: plain DDS, a zero or an underscore in place of the final
    // space, and lower case. The match is on all four bytes exactly.
    for (const char* other : {"DDS ", "PKD\0", "pkd ", "DDZ_"})
        EXPECT_FALSE(DdzHasMagic(reinterpret_cast<const uint8_t*>(other))) << other;
}

TEST(ImageLayout, DdzPackedHeadIsThreeWords) {
    // A packed record is a 4-byte length, then the head, then the zlib data. The reader starts
    // behind the length, which is why 4 is taken off the size here and again in the expected
    // packed size.
    const Bytes record = ddzLevel(Bytes(64, 0x42), true);
    glider::ByteReader in(record.data() + 4, record.size() - 4); // past the record's length
    DdzPackedHead head;
    ASSERT_TRUE(DdzReadPackedHead(in, &head));
    EXPECT_EQ(in.offset(), DDZ_PACKED_HEAD_SIZE);
    EXPECT_EQ(head.unpacked, 64);
    EXPECT_EQ(static_cast<size_t>(head.packed), record.size() - 4 - DDZ_PACKED_HEAD_SIZE);
    // The data pointer skips the record's length as above, so keep counts bytes of the head alone.
    for (size_t keep = 0; keep < DDZ_PACKED_HEAD_SIZE; ++keep) {
        glider::ByteReader cut(record.data() + 4, keep);
        EXPECT_FALSE(DdzReadPackedHead(cut, &head)) << keep;
    }
}

TEST(ImageLayout, FourccNamesAndSizes) {
    struct Case {
        const char* chars;
        bool dxt;
        const char* name;
        const char* spelled;
        uint64_t block;
    };
    const Case cases[] = {
        {"DXT1", true, "DXT1", "DXT1", 8},
        {"DXT3", true, "DXT3", "DXT3", 16},
        {"DXT5", true, "DXT5", "DXT5", 16},
        {"DXT2", false, "unknown", "DXT2", 16},
        {"ATI2", false, "unknown", "ATI2", 16},
        {"dxt1", false, "unknown", "dxt1", 16},
        {"\x01X\x7f\xff", false, "unknown", "?X??", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        const uint32_t code = fourccOf(c.chars);
        // The test packs the characters with its own fourccOf, so the two ways of building a code
        // check each other.
        EXPECT_EQ(DdsFourcc(c.chars[0], c.chars[1], c.chars[2], c.chars[3]), code);
        EXPECT_EQ(DdsIsDxt(code), c.dxt);
        EXPECT_STREQ(DdsFourccName(code), c.name);
        EXPECT_STREQ(DdsFourccSpelled(code).text, c.spelled);
        EXPECT_EQ(DdsBlockBytes(code), c.block);
    }
    // A code of zero is four unprintable bytes, so it is spelled as four question marks and not as
    // an empty text.
    EXPECT_STREQ(DdsFourccName(0), "unknown");
    EXPECT_STREQ(DdsFourccSpelled(0).text, "????");
}

TEST(ImageLayout, DdsLevelBytesCountPartialBlocksWhole) {
    // Each side is rounded up to whole 4-pixel blocks. 5 x 4 in DXT1 is 2 x 1 blocks of 8 bytes,
    // 16; 7 x 9 in DXT5 is 2 x 3 blocks of 16 bytes, 96. The last case is 16384 x 16384 blocks of
    // 16 bytes, exactly 2 to the power of 32, so the arithmetic must be 64-bit or the result would
    // wrap to 0.
    const struct {
        uint32_t w, h;
        const char* fourcc;
        uint64_t bytes;
    } cases[] = {
        {1, 1, "DXT1", 8},         {4, 4, "DXT1", 8},         {5, 4, "DXT1", 16},
        {16, 8, "DXT5", 128},      {2, 1, "DXT3", 16},        {7, 9, "DXT5", 96},
        {256, 256, "DXT1", 32768}, {16384, 4, "DXT1", 32768}, {65536, 65536, "DXT5", 4294967296ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DdsLevelBytes(c.w, c.h, fourccOf(c.fourcc)), c.bytes)
            << c.w << "x" << c.h << " " << c.fourcc;
}

} // namespace
