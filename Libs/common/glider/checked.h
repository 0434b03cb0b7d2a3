// Overflow-checked size arithmetic for sizes that come from files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glider {

// a * b into *out; false when it overflows size_t or a value is negative.
template <typename A, typename B> inline bool mulSize(A a, B b, size_t* out) {
    if (a < 0 || b < 0) return false;
    return !__builtin_mul_overflow(static_cast<size_t>(a), static_cast<size_t>(b), out);
}
inline bool mulSize3(size_t a, size_t b, size_t c, size_t* out) {
    size_t ab;
    return mulSize(a, b, &ab) && mulSize(ab, c, out);
}
inline bool addSize(size_t a, size_t b, size_t* out) {
    return !__builtin_add_overflow(a, b, out);
}
// True when the size fits a signed 32-bit int (the size type of the module interfaces).
inline bool fitsInt(size_t n) {
    return n <= static_cast<size_t>(INT32_MAX);
}

} // namespace glider
