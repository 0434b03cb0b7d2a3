// The one little-endian byte cursor that every file format of the system reads through, and its
// writing twin. Reads never go past the end: a read that does not fit returns false, leaves the
// out-parameter untouched and does not move the cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace glider {

struct ByteReader {
    const uint8_t* begin = nullptr;
    const uint8_t* pos = nullptr;
    const uint8_t* end = nullptr;

    ByteReader() = default;
    ByteReader(const void* data, size_t size)
        : begin(static_cast<const uint8_t*>(data)), pos(begin), end(begin + size) {}

    size_t remaining() const { return static_cast<size_t>(end - pos); }
    size_t offset() const { return static_cast<size_t>(pos - begin); }
    bool atEnd() const { return pos >= end; }

    bool skip(size_t n) {
        if (n > remaining()) return false;
        pos += n;
        return true;
    }
    // Moves to an absolute offset inside the data.
    bool seek(size_t off) {
        if (off > static_cast<size_t>(end - begin)) return false;
        pos = begin + off;
        return true;
    }
    bool readBytes(void* out, size_t n) {
        if (n > remaining()) return false;
        if (n) std::memcpy(out, pos, n);
        pos += n;
        return true;
    }
    // A view of the next n bytes without copying them.
    bool view(const uint8_t** out, size_t n) {
        if (n > remaining()) return false;
        *out = pos;
        pos += n;
        return true;
    }
    bool readU8(uint8_t* v) { return readBytes(v, 1); }
    bool readI8(int8_t* v) { return readBytes(v, 1); }
    bool readU16LE(uint16_t* v) {
        if (remaining() < 2) return false;
        *v = static_cast<uint16_t>(pos[0] | (pos[1] << 8));
        pos += 2;
        return true;
    }
    bool readI16LE(int16_t* v) {
        uint16_t u;
        if (!readU16LE(&u)) return false;
        *v = static_cast<int16_t>(u);
        return true;
    }
    bool readU32LE(uint32_t* v) {
        if (remaining() < 4) return false;
        *v = static_cast<uint32_t>(pos[0]) | (static_cast<uint32_t>(pos[1]) << 8) |
             (static_cast<uint32_t>(pos[2]) << 16) | (static_cast<uint32_t>(pos[3]) << 24);
        pos += 4;
        return true;
    }
    bool readI32LE(int32_t* v) {
        uint32_t u;
        if (!readU32LE(&u)) return false;
        *v = static_cast<int32_t>(u);
        return true;
    }
    bool readF32LE(float* v) {
        uint32_t u;
        if (!readU32LE(&u)) return false;
        std::memcpy(v, &u, 4);
        return true;
    }
    // A short string: a length byte and that many characters, stored in 256 bytes or fewer.
    // `fixed` is the size of the field in the file (256 for a full short string), 0 when the field
    // is only as long as its text.
    bool readShortString(std::string* out, size_t fixed = 256) {
        uint8_t len;
        if (remaining() < 1) return false;
        len = pos[0];
        size_t field = fixed ? fixed : static_cast<size_t>(len) + 1;
        if (fixed && len + 1u > fixed) return false;
        if (field > remaining()) return false;
        out->assign(reinterpret_cast<const char*>(pos + 1), len);
        pos += field;
        return true;
    }
};

struct ByteWriter {
    std::vector<uint8_t> data;

    void writeBytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
    }
    void writeZeros(size_t n) { data.insert(data.end(), n, 0); }
    void writeU8(uint8_t v) { data.push_back(v); }
    void writeU16LE(uint16_t v) {
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(static_cast<uint8_t>(v >> 8));
    }
    void writeU32LE(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void writeI16LE(int16_t v) { writeU16LE(static_cast<uint16_t>(v)); }
    void writeI32LE(int32_t v) { writeU32LE(static_cast<uint32_t>(v)); }
    void writeF32LE(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        writeU32LE(u);
    }
    // A short string in a field of `fixed` bytes (the text cut to fixed - 1 characters), or only
    // as long as the text when `fixed` is 0.
    void writeShortString(const std::string& s, size_t fixed = 256) {
        size_t max = fixed ? fixed - 1 : 255;
        size_t len = s.size() < max ? s.size() : max;
        writeU8(static_cast<uint8_t>(len));
        writeBytes(s.data(), len);
        if (fixed) writeZeros(fixed - 1 - len);
    }
    void putU32LEAt(size_t off, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data[off + i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

} // namespace glider
