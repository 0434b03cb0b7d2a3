// Encoded bytes for the browser's decoder, read from emscripten's file system (the packed data)
// or copied from the program's memory.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "layer.h"

namespace aud {
namespace {

bool allocate(size_t size, Encoded* out) {
    // A block of 0 bytes is still a valid pointer for the decoder's copy.
    out->bytes.reset(new (std::nothrow) uint8_t[size ? size : 1]);
    // The size is recorded even when the allocation failed, so callers must go by the return
    // value.
    out->size = size;
    return out->bytes != nullptr;
}

} // namespace

int readFilePart(const char* path, uint64_t offset, uint64_t length, Encoded* out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return AUD_ERROR_FILEOPEN;
    long end = -1;
    // end stays -1 when seeking fails, and ftell also gives -1 on failure, so one test below
    // covers both.
    if (std::fseek(f, 0, SEEK_END) == 0) end = std::ftell(f);
    if (end < 0 || offset > static_cast<uint64_t>(end)) {
        std::fclose(f);
        return AUD_ERROR_FILEOPEN;
    }
    const uint64_t avail = static_cast<uint64_t>(end) - offset;
    // In a 1000-byte file from offset 900, lengths 0 and 500 both give 100 bytes, and 50 gives 50.
    // An offset exactly at the end gives an empty block.
    const uint64_t size = length == 0 || length > avail ? avail : length;
    if (size > SIZE_MAX || !allocate(static_cast<size_t>(size), out)) {
        std::fclose(f);
        return AUD_ERROR_MEM;
    }
    // The cast to long can't overflow: offset is at most end, which came from a long. A short read
    // counts as failure.
    const bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 &&
                    std::fread(out->bytes.get(), 1, out->size, f) == out->size;
    std::fclose(f);
    if (!ok) {
        out->bytes.reset();
        out->size = 0;
        return AUD_ERROR_FILEOPEN;
    }
    out->what = path;
    return AUD_OK;
}

int copyMemory(const void* data, uint64_t offset, uint64_t length, Encoded* out) {
    // Zero is refused here because memory has no end to read up to, unlike a file.
    if (!data || length == 0) return AUD_ERROR_ILLPARAM;
    const uintptr_t start = reinterpret_cast<uintptr_t>(data);
    // Subtracting avoids sums that could wrap. If 255 addresses remain after start, offset 200
    // leaves 55, so length 56 is refused.
    if (offset > UINTPTR_MAX - start || length > UINTPTR_MAX - start - offset) return AUD_ERROR_ILLPARAM;
    if (length > SIZE_MAX || !allocate(static_cast<size_t>(length), out)) return AUD_ERROR_MEM;
    std::memcpy(out->bytes.get(), static_cast<const uint8_t*>(data) + offset, out->size);
    out->what = "the data in memory";
    return AUD_OK;
}

// Each byte is mixed in before the multiplication, so order matters. Equal bytes give equal
// hashes, which lets the layer recognise music that already failed to decode.
uint64_t contentHash(const uint8_t* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325u;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 0x100000001b3u;
    return h;
}

} // namespace aud
