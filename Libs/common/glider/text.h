// Formatted text appended to a string: the printers of the file formats and of glider-inspect
// build their listings with it. The compiler checks the arguments against the format.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

namespace glider {

// Appends `format` with its arguments, as printf would print them, to *out, however long the
// text (no line is cut at a buffer's size). Appends nothing when the format cannot be applied.
inline void appendFormat(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

inline void appendFormat(std::string* out, const char* format, ...) {
    // Most pieces are short: they are formatted once into a local buffer, longer ones a second time
    // straight into the string, made long enough by the first pass's count.
    char piece[256];
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int n = std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (n >= 0 && static_cast<size_t>(n) < sizeof piece) {
        out->append(piece, static_cast<size_t>(n));
    } else if (n > 0) {
        const size_t at = out->size();
        out->resize(at + static_cast<size_t>(n) + 1); // vsnprintf also writes the terminating zero
        std::vsnprintf(out->data() + at, static_cast<size_t>(n) + 1, format, again);
        out->resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

} // namespace glider
