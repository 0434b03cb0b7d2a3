// glider-inspect's texture listing: the header and levels of each texture format, made by the test
// (PNG, JPEG and TGA through stb's writers, DDS and DDZ byte by byte), and damaged copies that end
// inside a header or a level, which are refused with the place where the data ends.
#include "texture_print.h"

#include "glider/bytes.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Callback for stb's writers, which may hand over a file in several pieces; each piece is appended
// to the vector that context points to.
void collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A fixed ramp, so every run builds the same files. The cast wraps at 256: element 36 is 252 and
// element 37 is 259 - 256 = 3.
std::vector<uint8_t> pixels(int w, int h, int channels) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * channels));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>(i * 7);
    return px;
}

std::vector<uint8_t> png(int w, int h, int channels) {
    std::vector<uint8_t> out;
    auto px = pixels(w, h, channels);
    // The last argument is the row stride in bytes; the rows are packed with no padding.
    stbi_write_png_to_func(collect, &out, w, h, channels, px.data(), w * channels);
    return out;
}
std::vector<uint8_t> jpeg(int w, int h) {
    std::vector<uint8_t> out;
    auto px = pixels(w, h, 3);
    stbi_write_jpg_to_func(collect, &out, w, h, 3, px.data(), 90);
    return out;
}
std::vector<uint8_t> tga(int w, int h, int channels) {
    std::vector<uint8_t> out;
    auto px = pixels(w, h, channels);
    // stb's TGA writer packs runs by default. That would change the image type and the stored
    // size, while the cases expect type 2 or 3 and plain levels, such as 3 x 2 x 4 = 24 bytes.
    stbi_write_tga_with_rle = 0;
    stbi_write_tga_to_func(collect, &out, w, h, channels, px.data());
    return out;
}

// A DXT DDS of `w` x `h` with `levels` levels of zero blocks.
std::vector<uint8_t> dds(uint32_t w, uint32_t h, uint32_t levels, const char* fourcc) {
    glider::ByteWriter o;
    o.writeBytes("DDS ", 4);
    // 31 values of 4 bytes are 124 bytes, which with the 4-byte magic make the 128-byte header.
    // Entry i therefore lies at file offset 4 + 4 * i, and height comes before width.
    uint32_t header[31] = {};
    header[0] = 124;
    header[2] = h;
    header[3] = w;
    header[6] = levels;
    header[19] = 32;
    // The first character goes into the lowest byte, so the little-endian write puts the four
    // characters into the file in reading order, at offset 84.
    header[20] = static_cast<uint32_t>(fourcc[0]) | static_cast<uint32_t>(fourcc[1]) << 8 |
                 static_cast<uint32_t>(fourcc[2]) << 16 | static_cast<uint32_t>(fourcc[3]) << 24;
    for (uint32_t v : header)
        o.writeU32LE(v);
    // Bytes per 4x4 block: 8 for DXT1, 16 for the other codes the cases use.
    const size_t block = std::string(fourcc) == "DXT1" ? 8 : 16;
    for (uint32_t i = 0; i < levels; ++i) {
        // Sizes round up to whole blocks. 16x8 in DXT5 is 4 * 2 * 16 = 128 bytes, and the 2x1
        // level still takes one block of 16.
        o.writeZeros(((w + 3) / 4) * ((h + 3) / 4) * block);
        // Each level halves the last but never drops below 1: 16x8, 8x4, 4x2, 2x1, 1x1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return o.data;
}

// A DXT1 DDZ of 8 x 8 with two levels: the first packed as a compressed block, the second unpacked.
std::vector<uint8_t> ddz(bool damageCrc) {
    glider::ByteWriter o;
    // The header is 4 + 2 + 2 + 4 + 2 = 14 bytes: magic, width, height, fourcc and level count.
    o.writeBytes("PKD ", 4);
    o.writeI16LE(8);
    o.writeI16LE(8);
    o.writeBytes("DXT1", 4);
    o.writeI16LE(2);
    // 8x8 in DXT1 is 2 * 2 blocks of 8 bytes, hence 32. compressBound gives room for the worst
    // case, and compress2 then sets packedSize to the length really used.
    std::vector<uint8_t> level(32, 0x55), packed(compressBound(32));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, level.data(), level.size(), 9);
    // The level's size counts the three 4-byte fields that follow it (unpacked size, packed size,
    // CRC) as well as the packed bytes.
    o.writeI32LE(static_cast<int32_t>(12 + packedSize));
    o.writeI32LE(32);
    o.writeI32LE(static_cast<int32_t>(packedSize));
    // The CRC covers the packed bytes, not the unpacked ones. Flipping its lowest bit makes it
    // wrong while the data still unpacks.
    o.writeU32LE(static_cast<uint32_t>(crc32(0, packed.data(), static_cast<uInt>(packedSize))) ^
                 (damageCrc ? 1u : 0u));
    o.writeBytes(packed.data(), packedSize);
    // A negative size marks a level stored unpacked: -8 means 8 plain bytes, the single block of
    // the 4x4 level.
    o.writeI32LE(-8);
    o.writeZeros(8);
    return o.data;
}

// Works on its own copy. keep must not exceed the size, since resize would otherwise pad with
// zeros and not cut.
std::vector<uint8_t> cut(std::vector<uint8_t> v, size_t keep) {
    v.resize(keep);
    return v;
}

struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* name;
    TextureKind kind;
    // The expected result of texturePrint. A wrong CRC still counts as true, because the data is
    // complete and the listing reports it.
    bool ok;
    std::vector<const char*> lines; // each must appear in the listing
};

TEST(InspectTextures, HeadersAndLevelsOfEveryFormat) {
    // The cuts are placed by the layouts: the DXT5 file is kept for its 128-byte header, the 128
    // bytes of level 0 and 10 of the 32 bytes of level 1; the TGA keeps its 18-byte header and 12
    // of 24 pixel bytes; the DDZ keeps its 14-byte header, a level size and 2 bytes more. What was
    // read before the cut must still be listed.
    const std::vector<Case> cases = {
        {"png rgba",
         png(5, 3, 4),
         "a.png",
         TextureKind::Png,
         true,
         {"PNG image", "size: 5x3", "colour: 6 (RGBA), 8 bits", "levels: 1", "level 0: 5x3"}},
        {"png grey", png(2, 2, 1), "a.png", TextureKind::Png, true, {"colour: 0 (grey)"}},
        {"jpeg",
         jpeg(9, 4),
         "a.jpg",
         TextureKind::Jpeg,
         true,
         {"JPEG image", "baseline", "size: 9x4", "components: 3 (colour), 8 bits", "level 0: 9x4"}},
        {"tga 32",
         tga(3, 2, 4),
         "a.tga",
         TextureKind::Tga,
         true,
         {"TGA image", "type: 2 (true colour)", "size: 3x2, 32 bits", "level 0: 3x2, 24 bytes"}},
        {"tga grey",
         tga(4, 4, 1),
         "A.TGA",
         TextureKind::Tga,
         true,
         {"type: 3 (grey)", "level 0: 4x4, 16 bytes"}},
        {"dds dxt5",
         dds(16, 8, 5, "DXT5"),
         "a.dds",
         TextureKind::Dds,
         true,
         {"DDS image", "size: 16x8", "fourcc: DXT5", "levels: 5", "level 0: 16x8, 128 bytes",
          "level 3: 2x1, 16 bytes", "level 4: 1x1, 16 bytes"}},
        {"dds dxt1",
         dds(8, 8, 4, "DXT1"),
         "a.dds",
         TextureKind::Dds,
         true,
         {"level 0: 8x8, 32 bytes", "level 3: 1x1, 8 bytes"}},
        {"dds other", dds(4, 4, 1, "ATI2"), "a.dds", TextureKind::Dds, true, {"not read by the player"}},
        {"ddz",
         ddz(false),
         "a.ddz",
         TextureKind::Ddz,
         true,
         {"DDZ image", "magic: \"PKD \"", "size: 8x8", "fourcc: DXT1", "levels: 2", "unpacked 32, CRC ok",
          "level 1: 4x4, 8 bytes stored unpacked (8 bytes)"}},
        {"ddz bad crc", ddz(true), "a.ddz", TextureKind::Ddz, true, {"CRC wrong"}},
        // Damaged: each ends inside what it announces.
        {"png cut",
         cut(png(5, 3, 4), 20),
         "a.png",
         TextureKind::Png,
         false,
         {"damaged: the data ends inside"}},
        {"jpeg cut", cut(jpeg(9, 4), 4), "a.jpg", TextureKind::Jpeg, false, {"damaged"}},
        {"tga cut", cut(tga(3, 2, 4), 30), "a.tga", TextureKind::Tga, false, {"ends inside level 0"}},
        {"tga header", cut(tga(3, 2, 4), 10), "a.tga", TextureKind::Tga, false, {"the 18-byte TGA header"}},
        {"dds cut",
         cut(dds(16, 8, 5, "DXT5"), 128 + 128 + 10),
         "a.dds",
         TextureKind::Dds,
         false,
         {"level 0: 16x8", "ends inside level 1"}},
        {"dds header",
         cut(dds(16, 8, 5, "DXT5"), 60),
         "a.dds",
         TextureKind::Dds,
         false,
         {"128-byte DDS header"}},
        {"ddz cut", cut(ddz(false), 20), "a.ddz", TextureKind::Ddz, false, {"ends inside level 0"}},
        {"ddz header", cut(ddz(false), 12), "a.ddz", TextureKind::Ddz, false, {"14-byte DDZ header"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // ASSERT, because printing the bytes as the wrong kind would only add misleading failures.
        ASSERT_EQ(textureKindOf(c.bytes.data(), c.bytes.size(), c.name), c.kind);
        std::string out;
        EXPECT_EQ(texturePrint(c.kind, c.bytes.data(), c.bytes.size(), &out), c.ok) << out;
        // Each line is searched for on its own, so the order of the listing is not tested.
        for (const char* line : c.lines)
            EXPECT_NE(out.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << out;
    }
}

TEST(InspectTextures, KindsAreKnownBySignatureNotName) {
    const auto p = png(2, 2, 3);
    EXPECT_EQ(textureKindOf(p.data(), p.size(), "misnamed.tga"), TextureKind::Png);
    // Neither the bytes nor the extension belong to a texture, so the answer is None and not a
    // guess.
    const uint8_t scene[] = {'Z', '!', 0, 0};
    EXPECT_EQ(textureKindOf(scene, sizeof scene, "scene.scx"), TextureKind::None);
    // The second magic that is taken as DDZ, beside the "PKD " the other cases use.
    const uint8_t ddzOld[] = {'D', 'D', 'Z', ' '};
    EXPECT_EQ(textureKindOf(ddzOld, sizeof ddzOld, "x"), TextureKind::Ddz);
    // With no bytes to go by, the extension decides. The printer then has to refuse the null,
    // empty data without reading it.
    EXPECT_EQ(textureKindOf(nullptr, 0, "empty.tga"), TextureKind::Tga);
    std::string out;
    EXPECT_FALSE(texturePrint(TextureKind::Tga, nullptr, 0, &out));
}

} // namespace
