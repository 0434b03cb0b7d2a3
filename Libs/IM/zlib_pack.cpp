// The zlib stream of the fast PNG writer: libdeflate at its fastest level, or stored blocks
// (level 0, which this libdeflate does not offer itself). libdeflate replaced a hand-written
// run-and-Huffman encoder, which on real show frames was only 1.4 times faster and wrote a fifth
// more bytes (7.6 against 10.7 ms and 579 against 472 KB a frame at 800 x 600).
#include "internal.h"

#include <libdeflate.h>

#include <cstring>

namespace {

constexpr size_t kStoredBlock = 65535; // the largest stored deflate block

size_t storedBound(size_t n) {
    return 2 + n + 5 * (n / kStoredBlock + 1) + 4;
}

void putBE32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

size_t store(const uint8_t* in, size_t n, uint8_t* out) {
    uint8_t* o = out;
    *o++ = 0x78; // deflate, 32 KiB window
    *o++ = 0x01; // fastest; the check bits make 0x7801 a multiple of 31
    size_t at = 0;
    do {
        const size_t len = n - at < kStoredBlock ? n - at : kStoredBlock;
        *o++ = at + len == n ? 1 : 0; // BFINAL, BTYPE 00
        o[0] = static_cast<uint8_t>(len);
        o[1] = static_cast<uint8_t>(len >> 8);
        o[2] = static_cast<uint8_t>(~len);
        o[3] = static_cast<uint8_t>(~len >> 8);
        o += 4;
        if (len) std::memcpy(o, in + at, len);
        o += len;
        at += len;
    } while (at < n);
    putBE32(o, libdeflate_adler32(1, in, n));
    return static_cast<size_t>(o + 4 - out);
}

// The compressor of the calling thread, made on first use and kept: its tables are a few hundred
// kilobytes, and a capture packs a frame every few milliseconds.
libdeflate_compressor* compressor() {
    struct Owned {
        libdeflate_compressor* c = libdeflate_alloc_compressor(1);
        ~Owned() { libdeflate_free_compressor(c); }
    };
    thread_local Owned owned;
    return owned.c;
}

} // namespace

namespace im {

size_t zlibPackBound(size_t n) {
    libdeflate_compressor* c = compressor();
    const size_t coded = c ? libdeflate_zlib_compress_bound(c, n) : 0;
    const size_t stored = storedBound(n);
    return coded > stored ? coded : stored;
}

size_t zlibPack(const uint8_t* in, size_t n, uint8_t* out, size_t capacity, bool stored) {
    if (stored) return capacity >= storedBound(n) ? store(in, n, out) : 0;
    libdeflate_compressor* c = compressor();
    return c ? libdeflate_zlib_compress(c, in, n, out, capacity) : 0;
}

} // namespace im
