// Compressed blocks: a 12-byte little-endian header (src_size, dst_size, crc32) followed by one
// complete zlib stream of dst_size bytes; the CRC-32 covers the compressed bytes. Blocks are
// tracked memory that the caller releases with SYS_MemFree.
#include "internal.h"

#include "glider/bytes.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace {

constexpr int kHeader = 12;
int SYS_ZCompression_level = 9;

// The most a deflate stream can expand to: 258 bytes for every 2 bits of input, plus slack for
// the zlib wrapper. A header asking for more than that cannot describe a real block.
constexpr int64_t kMaxInflateRatio = 1032;

int mapZlibError(int r) {
    switch (r) {
    case Z_BUF_ERROR:
        return SYS_ERR_Z_BUFFER;
    case Z_MEM_ERROR:
        return SYS_ERR_NO_MEMORY;
    case Z_DATA_ERROR:
        return SYS_ERR_Z_DATA;
    default:
        return SYS_ERR_Z_STREAM;
    }
}

void writeHeader(uint8_t* block, int32_t src_size, int32_t dst_size, uint32_t crc) {
    glider::ByteWriter w;
    w.writeI32LE(src_size);
    w.writeI32LE(dst_size);
    w.writeU32LE(crc);
    memcpy(block, w.data.data(), kHeader);
}

} // namespace

void SYS_ZSetCompLevel(int level) {
    errClear();
    if (level < 0 || level > 9) return fail(SYS_ERR_Z_STREAM);
    SYS_ZCompression_level = level;
}

int SYS_ZCompress(const void* src, int src_size, void** dst, int* dst_size) {
    errClear();
    if (!src || src_size <= 0 || !dst || !dst_size) return fail(SYS_ERR_ARGUMENT, -1);
    // The room for the stream: src_size * 1.001 in single precision, rounded, plus 12.
    int64_t bound = static_cast<int64_t>(std::lround(static_cast<float>(src_size) * 1.001f)) + 12;
    if (bound + kHeader > INT_MAX) return fail(SYS_ERR_NO_MEMORY, -1);
    // The stream is compressed straight behind the header of the final block, which is then
    // trimmed to its real length: no scratch buffer and no copy.
    void* block = SYS_MemGet(static_cast<int>(bound + kHeader), "z compress");
    if (!block) return fail(SYS_ERR_NO_MEMORY, -1);
    auto* bytes = static_cast<uint8_t*>(block);
    uLongf len = static_cast<uLongf>(bound);
    int r = compress2(bytes + kHeader, &len, static_cast<const Bytef*>(src), static_cast<uLong>(src_size),
                      SYS_ZCompression_level);
    if (r != Z_OK) {
        SYS_MemFree(&block);
        return fail(mapZlibError(r), -1);
    }
    int total = static_cast<int>(len) + kHeader;
    if (SYS_MemRealloc(&block, total, nullptr)) bytes = static_cast<uint8_t*>(block);
    errClear(); // a block that could not be trimmed is still a good block
    uint32_t crc = static_cast<uint32_t>(crc32(0L, bytes + kHeader, static_cast<uInt>(len)));
    writeHeader(bytes, src_size, static_cast<int32_t>(len), crc);
    *dst = block;
    *dst_size = total;
    return 0;
}

int SYS_ZUncompress(const void* src, void** dst, int* dst_size) {
    errClear();
    if (!src || !dst || !dst_size) return fail(SYS_ERR_ARGUMENT, -1);
    *dst = nullptr;
    glider::ByteReader header(src, kHeader);
    int32_t src_size = 0, packed = 0;
    uint32_t crc = 0;
    header.readI32LE(&src_size);
    header.readI32LE(&packed);
    header.readU32LE(&crc);
    const auto* data = static_cast<const uint8_t*>(src) + kHeader;
    if (packed < 0) return fail(SYS_ERR_Z_DATA, -1);
    if (static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(packed))) != crc) {
        return fail(SYS_ERR_Z_DATA, -1);
    }
    // Sizes no stream of `packed` bytes can produce are refused before anything is allocated.
    if (src_size < 0 || src_size > packed * kMaxInflateRatio + 1024) return fail(SYS_ERR_NO_MEMORY, -1);
    if (src_size == 0) {
        // An empty original: nothing to allocate, but the stream must still be a whole one.
        Bytef none[1];
        uLongf len = 0;
        int r = uncompress(none, &len, data, static_cast<uLong>(packed));
        if (r != Z_OK) return fail(mapZlibError(r), -1);
        *dst_size = 0;
        return 0;
    }
    void* out = SYS_MemGet(src_size, "z uncompress");
    if (!out) return fail(SYS_ERR_NO_MEMORY, -1);
    uLongf len = static_cast<uLongf>(src_size);
    int r = uncompress(static_cast<Bytef*>(out), &len, data, static_cast<uLong>(packed));
    if (r != Z_OK) {
        SYS_MemFree(&out);
        return fail(mapZlibError(r), -1);
    }
    *dst = out;
    *dst_size = static_cast<int>(len);
    return 0;
}

unsigned int SYS_ZCrc32(const void* data, int len) {
    errClear();
    if (!data || len <= 0) return fail(SYS_ERR_ARGUMENT, 0xFFFFFFFFu);
    return static_cast<unsigned int>(crc32(0L, static_cast<const Bytef*>(data), static_cast<uInt>(len)));
}
