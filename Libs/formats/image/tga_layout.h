// The TGA container: an 18-byte little-endian header, an identification text of up to 255
// bytes, an optional colour map, then the pixels. This header is the one description of it: the
// image module's codec, glider-inspect and the show generator's colour-mapped writer read and write
// the header through it, field by field, through the one byte reader and writer.
#pragma once

#include "glider/bytes.h"

#include <cstddef>
#include <cstdint>

constexpr size_t TGA_HEADER_SIZE = 18;

// The image type byte. 9 to 11 are the run-length packed forms of 1 to 3.
enum TgaImageType : uint8_t {
    TGA_TYPE_NONE = 0,
    TGA_TYPE_COLOUR_MAPPED = 1,
    TGA_TYPE_TRUE_COLOUR = 2,
    TGA_TYPE_GREY = 3,
    TGA_TYPE_PACKED_COLOUR_MAPPED = 9,
    TGA_TYPE_PACKED_TRUE_COLOUR = 10,
    TGA_TYPE_PACKED_GREY = 11,
};
// The first packed type: every type from here on stores its pixels run-length packed.
constexpr uint8_t TGA_TYPE_FIRST_PACKED = TGA_TYPE_PACKED_COLOUR_MAPPED;

// The colour-map type byte.
constexpr uint8_t TGA_NO_COLOUR_MAP = 0;
constexpr uint8_t TGA_COLOUR_MAP = 1;

// Bit 5 of the image descriptor: set, the rows are stored top first; clear, bottom first.
constexpr uint8_t TGA_DESCRIPTOR_TOP_FIRST = 0x20;

// The header, field by field in file order. The sides are read as signed 16-bit numbers, as
// every reader of the system has always taken them (a side above 32767 is refused).
struct TgaHeader {
    uint8_t idLength = 0;      // bytes of identification text after the header
    uint8_t colourMapType = 0; // TGA_NO_COLOUR_MAP or TGA_COLOUR_MAP
    uint8_t imageType = 0;     // TgaImageType
    uint16_t mapOrigin = 0;    // first colour-map entry
    uint16_t mapLength = 0;    // colour-map entries
    uint8_t mapEntryBits = 0;  // bits per colour-map entry
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t depth = 0;      // bits per pixel
    uint8_t descriptor = 0; // TGA_DESCRIPTOR_TOP_FIRST and the alpha bits
};

// Reads the 18 header bytes at the cursor; false (cursor where the data ended) when they are not
// all there.
inline bool TgaReadHeader(glider::ByteReader& in, TgaHeader* h) {
    return in.readU8(&h->idLength) && in.readU8(&h->colourMapType) && in.readU8(&h->imageType) &&
           in.readU16LE(&h->mapOrigin) && in.readU16LE(&h->mapLength) && in.readU8(&h->mapEntryBits) &&
           in.readU16LE(&h->xOrigin) && in.readU16LE(&h->yOrigin) && in.readI16LE(&h->width) &&
           in.readI16LE(&h->height) && in.readU8(&h->depth) && in.readU8(&h->descriptor);
}

// Appends the 18 header bytes.
inline void TgaWriteHeader(glider::ByteWriter& out, const TgaHeader& h) {
    out.writeU8(h.idLength);
    out.writeU8(h.colourMapType);
    out.writeU8(h.imageType);
    out.writeU16LE(h.mapOrigin);
    out.writeU16LE(h.mapLength);
    out.writeU8(h.mapEntryBits);
    out.writeU16LE(h.xOrigin);
    out.writeU16LE(h.yOrigin);
    out.writeI16LE(h.width);
    out.writeI16LE(h.height);
    out.writeU8(h.depth);
    out.writeU8(h.descriptor);
}
