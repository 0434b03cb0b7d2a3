// The DDS container: the magic "DDS ", a 124-byte little-endian description (so the levels start
// at byte 128), then the levels one after the other, largest first, each its 4 x 4 blocks. The
// system reads and writes DXT1, DXT3 and DXT5 levels only. This header is the one description of
// the container and of the FourCC codes (which DDZ files carry too): the image module's codecs,
// glider-inspect and the show generator's DDS writer go through it, field by field, through the
// one byte reader and writer.
#pragma once

#include "glider/bytes.h"

#include <cstddef>
#include <cstdint>

constexpr char DDS_MAGIC[] = "DDS ";
constexpr size_t DDS_MAGIC_SIZE = 4;
constexpr size_t DDS_HEADER_SIZE = 128;        // the magic and the description: where level 0 starts
constexpr uint32_t DDS_DESCRIPTION_SIZE = 124; // the description's own size field
constexpr uint32_t DDS_PIXEL_FORMAT_SIZE = 32; // the pixel format's own size field

// Byte offsets of the fields from the start of the file.
constexpr size_t DDS_OFFSET_DESCRIPTION_SIZE = 4;
constexpr size_t DDS_OFFSET_FLAGS = 8;
constexpr size_t DDS_OFFSET_HEIGHT = 12;
constexpr size_t DDS_OFFSET_WIDTH = 16;
constexpr size_t DDS_OFFSET_LINEAR_SIZE = 20; // bytes of level 0
constexpr size_t DDS_OFFSET_DEPTH = 24;
constexpr size_t DDS_OFFSET_MIPMAP_COUNT = 28;
constexpr size_t DDS_OFFSET_RESERVED = 32; // 11 words
constexpr size_t DDS_RESERVED_WORDS = 11;
constexpr size_t DDS_OFFSET_PIXEL_FORMAT_SIZE = 76;
constexpr size_t DDS_OFFSET_PIXEL_FORMAT_FLAGS = 80;
constexpr size_t DDS_OFFSET_FOURCC = 84;
constexpr size_t DDS_OFFSET_BIT_MASKS = 88; // bit count and the four masks: 5 words
constexpr size_t DDS_BIT_MASK_WORDS = 5;
constexpr size_t DDS_OFFSET_CAPS = 108;
constexpr size_t DDS_OFFSET_CAPS_REST = 112; // caps 2 to 4 and a reserved word: 4 words
constexpr size_t DDS_CAPS_REST_WORDS = 4;

// The flags word: which fields of the description are set.
constexpr uint32_t DDS_FLAG_CAPS = 0x1;
constexpr uint32_t DDS_FLAG_HEIGHT = 0x2;
constexpr uint32_t DDS_FLAG_WIDTH = 0x4;
constexpr uint32_t DDS_FLAG_PIXEL_FORMAT = 0x1000;
constexpr uint32_t DDS_FLAG_MIPMAP_COUNT = 0x20000;
constexpr uint32_t DDS_FLAG_LINEAR_SIZE = 0x80000;

// The pixel format's flags word: the FourCC field names the format.
constexpr uint32_t DDS_PIXEL_FORMAT_FOURCC = 0x4;

// The caps word.
constexpr uint32_t DDS_CAPS_COMPLEX = 0x8;
constexpr uint32_t DDS_CAPS_TEXTURE = 0x1000;
constexpr uint32_t DDS_CAPS_MIPMAP = 0x400000;

// ---- FourCC codes -------------------------------------------------------------------------------

// Four characters as the little-endian number a file stores.
constexpr uint32_t DdsFourcc(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t DDS_FOURCC_DXT1 = DdsFourcc('D', 'X', 'T', '1');
constexpr uint32_t DDS_FOURCC_DXT3 = DdsFourcc('D', 'X', 'T', '3');
constexpr uint32_t DDS_FOURCC_DXT5 = DdsFourcc('D', 'X', 'T', '5');

// True for the three block formats the system reads.
constexpr bool DdsIsDxt(uint32_t fourcc) {
    return fourcc == DDS_FOURCC_DXT1 || fourcc == DDS_FOURCC_DXT3 || fourcc == DDS_FOURCC_DXT5;
}

// The name of a FourCC: "DXT1", "DXT3", "DXT5", or "unknown" for any other code.
constexpr const char* DdsFourccName(uint32_t fourcc) {
    switch (fourcc) {
    case DDS_FOURCC_DXT1:
        return "DXT1";
    case DDS_FOURCC_DXT3:
        return "DXT3";
    case DDS_FOURCC_DXT5:
        return "DXT5";
    default:
        return "unknown";
    }
}

// The four characters of any code as stored, a character that cannot be printed as '?', for
// listing a code the system does not read.
struct DdsFourccChars {
    char text[5];
};
constexpr DdsFourccChars DdsFourccSpelled(uint32_t fourcc) {
    DdsFourccChars out{};
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<uint8_t>(fourcc >> (8 * i));
        out.text[i] = c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    return out;
}

// Bytes of one 4 x 4 block: 8 for DXT1, 16 for DXT3 and DXT5 (and for any other code, which
// glider-inspect lists at that size).
constexpr uint64_t DdsBlockBytes(uint32_t fourcc) {
    return fourcc == DDS_FOURCC_DXT1 ? 8 : 16;
}

// Bytes of one level of w x h pixels: its 4 x 4 blocks, partial blocks at the edges counted whole.
constexpr uint64_t DdsLevelBytes(uint32_t w, uint32_t h, uint32_t fourcc) {
    return ((static_cast<uint64_t>(w) + 3) / 4) * ((static_cast<uint64_t>(h) + 3) / 4) *
           DdsBlockBytes(fourcc);
}

// ---- The description ----------------------------------------------------------------------------

// The fields the system reads or writes; the reserved words, the bit count and the masks, and caps
// 2 to 4 are written as zeros and not read.
struct DdsHeader {
    uint32_t flags = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t linearSize = 0; // bytes of level 0
    uint32_t depth = 0;
    uint32_t mipmapCount = 0; // 0 is read as one level
    uint32_t pixelFormatFlags = 0;
    uint32_t fourcc = 0;
    uint32_t caps = 0;
};

// Reads the 128 header bytes at the cursor (the start of the file) and leaves the cursor on level
// 0; false, the cursor unmoved, when fewer than 128 bytes remain. The magic is not checked here:
// the callers have already recognised the file by it.
inline bool DdsReadHeader(glider::ByteReader& in, DdsHeader* h) {
    const uint8_t* bytes;
    if (!in.view(&bytes, DDS_HEADER_SIZE)) return false;
    glider::ByteReader field(bytes, DDS_HEADER_SIZE);
    auto at = [&field](size_t offset, uint32_t* v) { return field.seek(offset) && field.readU32LE(v); };
    return at(DDS_OFFSET_FLAGS, &h->flags) && at(DDS_OFFSET_HEIGHT, &h->height) &&
           at(DDS_OFFSET_WIDTH, &h->width) && at(DDS_OFFSET_LINEAR_SIZE, &h->linearSize) &&
           at(DDS_OFFSET_DEPTH, &h->depth) && at(DDS_OFFSET_MIPMAP_COUNT, &h->mipmapCount) &&
           at(DDS_OFFSET_PIXEL_FORMAT_FLAGS, &h->pixelFormatFlags) && at(DDS_OFFSET_FOURCC, &h->fourcc) &&
           at(DDS_OFFSET_CAPS, &h->caps);
}

// Appends the magic and the description: 128 bytes.
inline void DdsWriteHeader(glider::ByteWriter& out, const DdsHeader& h) {
    out.writeBytes(DDS_MAGIC, DDS_MAGIC_SIZE);
    out.writeU32LE(DDS_DESCRIPTION_SIZE);
    out.writeU32LE(h.flags);
    out.writeU32LE(h.height);
    out.writeU32LE(h.width);
    out.writeU32LE(h.linearSize);
    out.writeU32LE(h.depth);
    out.writeU32LE(h.mipmapCount);
    out.writeZeros(DDS_RESERVED_WORDS * 4);
    out.writeU32LE(DDS_PIXEL_FORMAT_SIZE);
    out.writeU32LE(h.pixelFormatFlags);
    out.writeU32LE(h.fourcc);
    out.writeZeros(DDS_BIT_MASK_WORDS * 4);
    out.writeU32LE(h.caps);
    out.writeZeros(DDS_CAPS_REST_WORDS * 4);
}
