// What the reader and the writer of the text form (kap_text.h) share: the field names, the toml++
// settings, and the hex strings and UTF-8 check for the bytes the records do not name. Internal
// to kap_text_read.cpp and kap_text_write.cpp.
#pragma once

// toml++ with the format library's settings (and the faults of toml++ 3.3 kept out).
#include "toml/toml.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The fields of the project.
inline constexpr std::string_view KAP_T_NAME = "name";
inline constexpr std::string_view KAP_T_NAME_BYTES = "name_bytes";
inline constexpr std::string_view KAP_T_NAME_AFTER = "name_after_text";
inline constexpr std::string_view KAP_T_START_MS = "start_ms";
inline constexpr std::string_view KAP_T_END_MS = "end_ms";
inline constexpr std::string_view KAP_T_RESERVED1 = "reserved1";
inline constexpr std::string_view KAP_T_RESERVED2 = "reserved2";
inline constexpr std::string_view KAP_T_SCENES = "scenes";
inline constexpr std::string_view KAP_T_INTERFACES = "interfaces";
inline constexpr std::string_view KAP_T_AFTER_KEYS = "bytes_after_keys";
inline constexpr std::string_view KAP_T_OPERATOR = "operator";
// A path written as a table, where it carries bytes after its text or is not UTF-8.
inline constexpr std::string_view KAP_T_PATH = "path";
inline constexpr std::string_view KAP_T_PATH_BYTES = "path_bytes";
inline constexpr std::string_view KAP_T_PATH_AFTER = "after_text";
// The fields of an operator.
inline constexpr std::string_view KAP_T_TYPE = "type";
inline constexpr std::string_view KAP_T_TARGET = "target";
inline constexpr std::string_view KAP_T_OPNAME = "opname";
inline constexpr std::string_view KAP_T_OPNAME_BYTES = "opname_bytes";
inline constexpr std::string_view KAP_T_OPNAME_AFTER = "opname_after_text";
inline constexpr std::string_view KAP_T_PARAMS = "params";
inline constexpr std::string_view KAP_T_OTHER_PARAMS = "other_param_bytes";
inline constexpr std::string_view KAP_T_KEY_POINTER = "key_pointer_bytes";
inline constexpr std::string_view KAP_T_KEYS = "keys";
// The fields of a key.
inline constexpr std::string_view KAP_T_FROM_MS = "from_ms";
inline constexpr std::string_view KAP_T_UNTIL_MS = "until_ms";
inline constexpr std::string_view KAP_T_START = "start";
inline constexpr std::string_view KAP_T_END = "end";
inline constexpr std::string_view KAP_T_CURVE = "curve";
inline constexpr std::string_view KAP_T_VALUES = "values";
inline constexpr std::string_view KAP_T_PADDING = "padding_bytes";
// The word for a key value of KAP_FLICKER_VALUE.
inline constexpr std::string_view KAP_T_FLICKER = "flicker";

// Bytes as lower-case hex digits, two a byte.
inline std::string KapHex(const uint8_t* bytes, size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s(2 * n, '0');
    for (size_t i = 0; i < n; ++i) {
        s[2 * i] = digits[bytes[i] >> 4];
        s[2 * i + 1] = digits[bytes[i] & 15];
    }
    return s;
}

// Hex digits (either case, two a byte) into bytes; false for anything else.
inline bool KapUnhex(std::string_view hex, std::vector<uint8_t>* bytes) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    if (hex.size() % 2) return false;
    bytes->resize(hex.size() / 2);
    for (size_t i = 0; i < bytes->size(); ++i) {
        const int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        (*bytes)[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

// Whether `s` is UTF-8 that a TOML string can hold: shortest forms only, no surrogate halves,
// nothing above U+10FFFF.
inline bool KapIsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<uint8_t>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n;
        uint32_t cp, least;
        if ((c & 0xE0) == 0xC0) {
            n = 2, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 3, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 4, cp = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (s.size() - i < n) return false;
        for (size_t k = 1; k < n; ++k) {
            const auto b = static_cast<uint8_t>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}
