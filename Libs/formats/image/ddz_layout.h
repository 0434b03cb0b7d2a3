// The DDZ container, the system's own store of DXT levels: a 14-byte little-endian header (the
// magic "PKD ", or "DDZ " in older files, the sides, the FourCC of dds_layout.h and the level
// count), then one record per level, largest first. A record is a signed 32-bit length: positive,
// that many bytes of a Base compressed block (a 12-byte head of unpacked size, packed size and the
// CRC-32 of the packed bytes, then the zlib stream); zero or negative, the level's blocks as they
// are, minus the length bytes of them. This header is the one description of it: the image
// module's codec and glider-inspect go through it.
#pragma once

#include "image/dds_layout.h"

#include "glider/bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr char DDZ_MAGIC[] = "PKD ";
constexpr char DDZ_MAGIC_OLD[] = "DDZ ";
constexpr size_t DDZ_MAGIC_SIZE = 4;
constexpr size_t DDZ_HEADER_SIZE = 14;
constexpr size_t DDZ_PACKED_HEAD_SIZE = 12; // the head of a Base compressed block

// True when the first four bytes are either magic.
inline bool DdzHasMagic(const uint8_t* bytes) {
    return std::memcmp(bytes, DDZ_MAGIC, DDZ_MAGIC_SIZE) == 0 ||
           std::memcmp(bytes, DDZ_MAGIC_OLD, DDZ_MAGIC_SIZE) == 0;
}

struct DdzHeader {
    char magic[DDZ_MAGIC_SIZE] = {'P', 'K', 'D', ' '};
    int16_t width = 0;
    int16_t height = 0;
    uint32_t fourcc = 0; // DDS_FOURCC_*
    int16_t levels = 0;
};

// Reads the 14 header bytes at the cursor; false when they are not all there.
inline bool DdzReadHeader(glider::ByteReader& in, DdzHeader* h) {
    return in.readBytes(h->magic, DDZ_MAGIC_SIZE) && in.readI16LE(&h->width) && in.readI16LE(&h->height) &&
           in.readU32LE(&h->fourcc) && in.readI16LE(&h->levels);
}

// Appends the 14 header bytes.
inline void DdzWriteHeader(glider::ByteWriter& out, const DdzHeader& h) {
    out.writeBytes(h.magic, DDZ_MAGIC_SIZE);
    out.writeI16LE(h.width);
    out.writeI16LE(h.height);
    out.writeU32LE(h.fourcc);
    out.writeI16LE(h.levels);
}

// The head of a packed level's Base compressed block.
struct DdzPackedHead {
    int32_t unpacked = 0; // bytes of the level once unpacked
    int32_t packed = 0;   // bytes of the zlib stream after the head
    uint32_t crc = 0;     // CRC-32 of the zlib stream
};

inline bool DdzReadPackedHead(glider::ByteReader& in, DdzPackedHead* h) {
    return in.readI32LE(&h->unpacked) && in.readI32LE(&h->packed) && in.readU32LE(&h->crc);
}
