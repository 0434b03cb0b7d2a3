// The zlib stream of the fast PNG writer: coded by ISA-L's igzip at its level 1 where the system
// has it, else by libdeflate at its fastest level (the page's build), or stored blocks (level 0,
// which neither library offers as such). On real show frames at 800 x 600 igzip takes half of
// libdeflate's time for 4 % more bytes (3.5 against 7.0 ms and 492 against 471 KB a frame;
// deflate_bench); libdeflate had replaced a hand-written run-and-Huffman encoder, which was only
// 1.4 times faster than it and wrote a fifth more bytes.
#include "internal.h"

#include <libdeflate.h>

#include <cstring>

#if GLIDER_WITH_ISAL
#include <isa-l/igzip_lib.h>

#include <vector>
#endif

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

#if GLIDER_WITH_ISAL
// One call of igzip over the whole input; 0 when the coded stream does not fit (the caller then
// stores). Its level buffer (a few hundred kilobytes of hash tables) is the calling thread's,
// made on first use and kept.
size_t isalPack(const uint8_t* in, size_t n, uint8_t* out, size_t capacity) {
    thread_local std::vector<uint8_t> level(ISAL_DEF_LVL1_DEFAULT);
    if (n > UINT32_MAX) return 0;
    isal_zstream s;
    isal_deflate_stateless_init(&s);
    s.level = 1;
    s.level_buf = level.data();
    s.level_buf_size = static_cast<uint32_t>(level.size());
    s.gzip_flag = IGZIP_ZLIB;
    s.end_of_stream = 1;
    s.next_in = const_cast<uint8_t*>(in);
    s.avail_in = static_cast<uint32_t>(n);
    s.next_out = out;
    s.avail_out = static_cast<uint32_t>(capacity < UINT32_MAX ? capacity : UINT32_MAX);
    return isal_deflate_stateless(&s) == COMP_OK ? s.total_out : 0;
}
#else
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
#endif

} // namespace

namespace im {

size_t zlibPackBound(size_t n) {
#if GLIDER_WITH_ISAL
    return storedBound(n); // a coded stream that would be longer is stored instead
#else
    libdeflate_compressor* c = compressor();
    const size_t coded = c ? libdeflate_zlib_compress_bound(c, n) : 0;
    const size_t stored = storedBound(n);
    return coded > stored ? coded : stored;
#endif
}

size_t zlibPack(const uint8_t* in, size_t n, uint8_t* out, size_t capacity, bool stored) {
    if (stored) return capacity >= storedBound(n) ? store(in, n, out) : 0;
#if GLIDER_WITH_ISAL
    // Bytes that do not pack (noise) can come out longer coded than stored: those are stored.
    const size_t coded = isalPack(in, n, out, capacity);
    if (coded) return coded;
    return capacity >= storedBound(n) ? store(in, n, out) : 0;
#else
    libdeflate_compressor* c = compressor();
    return c ? libdeflate_zlib_compress(c, in, n, out, capacity) : 0;
#endif
}

} // namespace im
