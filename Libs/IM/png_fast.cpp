// PNG writer for the fastest compression levels (0 and 1; frame capture asks for 1). libpng
// streams the rows through zlib, whose fastest level still spends about 20 ms on an 800 x 600
// frame; a capture must keep pace with the renderer on the same cores. At these levels the
// writer filters every row with SUB itself, packs the whole picture in one call of libdeflate
// (level 1) or stores it (level 0), and writes the signature and the IHDR, IDAT and IEND chunks
// itself. The file is an ordinary 8-bit, non-interlaced PNG; a write that fails, at the last
// flush included, fails the save.
#include "internal.h"

#include <libdeflate.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kFilterSub = 1;

void putBE32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// One chunk: length, type, data, and the CRC of type and data.
bool writeChunk(SYS_File_t* f, const char type[4], const uint8_t* data, size_t n) {
    uint8_t head[8], tail[4];
    putBE32(head, static_cast<uint32_t>(n));
    std::memcpy(head + 4, type, 4);
    uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (n) crc = libdeflate_crc32(crc, data, n);
    putBE32(tail, crc);
    return im::writeAll(f, head, sizeof head) && im::writeAll(f, data, n) &&
           im::writeAll(f, tail, sizeof tail);
}

// The filtered picture: each row starts with the SUB filter byte, then every byte minus the same
// channel of the pixel before it. With `bgr` the first and third channel are swapped on the way.
void filterRows(const txBitmap* smp, int channels, bool bgr, uint8_t* out) {
    const size_t ch = static_cast<size_t>(channels);
    const size_t row = static_cast<size_t>(smp->width) * ch;
    for (int y = 0; y < smp->height; ++y) {
        const uint8_t* __restrict in = smp->image[0] + row * static_cast<size_t>(y);
        uint8_t* __restrict o = out + (row + 1) * static_cast<size_t>(y) + 1;
        o[-1] = kFilterSub;
        if (bgr && ch >= 3) {
            uint8_t prev[4] = {0, 0, 0, 0};
            for (size_t x = 0; x < row; x += ch) {
                for (size_t c = 0; c < ch; ++c) {
                    const uint8_t v = in[x + (c < 3 ? 2 - c : c)];
                    o[x + c] = static_cast<uint8_t>(v - prev[c]);
                    prev[c] = v;
                }
            }
            continue;
        }
        // Red-first and grey rows: one subtraction per byte, which the compiler vectorises.
        for (size_t j = 0; j < ch; ++j)
            o[j] = in[j];
        for (size_t j = ch; j < row; ++j)
            o[j] = static_cast<uint8_t>(in[j] - in[j - ch]);
    }
}

} // namespace

namespace im {

int pngWriteFast(const char* name, const txBitmap* smp, int colourType, int channels, bool bgr, bool store) {
    const size_t rowBytes = static_cast<size_t>(smp->width) * static_cast<size_t>(channels) + 1;
    const size_t filteredBytes = rowBytes * static_cast<size_t>(smp->height);
    // Both buffers are written before they are read: no zero fill for a few megabytes a frame.
    std::unique_ptr<uint8_t[]> filtered(new (std::nothrow) uint8_t[filteredBytes]);
    const size_t bound = zlibPackBound(filteredBytes);
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[bound]);
    if (!filtered || !packed) return SYS_ERR_NO_MEMORY;
    filterRows(smp, channels, bgr, filtered.get());
    const size_t packedBytes = zlibPack(filtered.get(), filteredBytes, packed.get(), bound, store);
    if (packedBytes == 0) return SYS_ERR_NO_MEMORY;
    if (packedBytes > 0x7FFFFFFFu) return TX_ERR_UNSUPPORTED;

    uint8_t header[13];
    putBE32(header, static_cast<uint32_t>(smp->width));
    putBE32(header + 4, static_cast<uint32_t>(smp->height));
    header[8] = 8; // bits per channel
    header[9] = static_cast<uint8_t>(colourType);
    header[10] = header[11] = header[12] = 0; // deflate, adaptive filtering, no interlace

    SYS_File_t* f = SYS_FileOpen(name, SYS_FILE_WRITE);
    if (!f) return SYS_ERR_REPORT_FILE;
    const bool ok = writeAll(f, kSignature, sizeof kSignature) &&
                    writeChunk(f, "IHDR", header, sizeof header) &&
                    writeChunk(f, "IDAT", packed.get(), packedBytes) && writeChunk(f, "IEND", nullptr, 0) &&
                    fflush(f->hnd) == 0;
    SYS_FileClose(f);
    return ok ? 0 : SYS_ERR_FILE;
}

} // namespace im
