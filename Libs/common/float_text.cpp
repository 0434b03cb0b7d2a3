// Floats as text: the standard conversions where the library has them for floats, else the
// stand-in.
#include "glider/float_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace glider {

namespace portable {

std::string FloatText(float v) {
    char buf[64];
    for (int digits = 1; digits <= 9; ++digits) {
        snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (strtof(buf, nullptr) == v) break;
    }
    return buf;
}

bool ReadFloat(std::string_view s, float* out) {
    // The syntax from_chars takes (no plus, no hexadecimal, no leading spaces, no words), checked
    // here so that strtof's wider grammar lets nothing else through.
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    // Infinity and NaN by their names, in any case, as the standard reads them.
    const auto named = [&](std::string_view name) {
        if (s.size() - i != name.size()) return false;
        for (size_t k = 0; k < name.size(); ++k)
            if ((s[i + k] | 0x20) != name[k]) return false;
        return true;
    };
    if (named("inf") || named("infinity") || named("nan")) {
        const bool negative = i > 0;
        const float value = (s[i] | 0x20) == 'n' ? std::numeric_limits<float>::quiet_NaN()
                                                 : std::numeric_limits<float>::infinity();
        *out = negative ? -value : value;
        return true;
    }
    size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        const size_t mark = i++;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // An exponent without digits is not part of the number, which then does not fill `s`.
        if (digits() == 0) i = mark;
    }
    if (i != s.size() || s.size() >= 128) return false;
    char text[128];
    s.copy(text, s.size());
    text[s.size()] = '\0';
    *out = strtof(text, nullptr);
    return true;
}

} // namespace portable

#if defined(__GLIBCXX__) || defined(__cpp_lib_to_chars)

std::string FloatText(float v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

bool ReadFloat(std::string_view s, float* out) {
    float v = 0.0f;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    *out = v;
    return true;
}

#else

std::string FloatText(float v) {
    return portable::FloatText(v);
}

bool ReadFloat(std::string_view s, float* out) {
    return portable::ReadFloat(s, out);
}

#endif

} // namespace glider
