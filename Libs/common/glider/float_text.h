// Floats as the show's text files write them, independent of the locale: the shortest text that
// reads back to the same float, and the reading of a plain decimal ("-1.5", "2e-3"). The standard
// library's character conversions where it has them for floats; where it does not (the web
// build's library) a stand-in of our own, which is built everywhere so that the tests can hold it
// against the standard conversions.
#pragma once

#include <string>
#include <string_view>

namespace glider {

// The shortest decimal text of `v` that reads back to `v` exactly.
std::string FloatText(float v);
// Reads the whole of `s` as a decimal float (an optional minus, digits with an optional point,
// an optional exponent); false for anything else, leaving *out as it was.
bool ReadFloat(std::string_view s, float* out);

// The stand-in: the syntax checked here, the digits left to the C library in its "C" locale.
namespace portable {
std::string FloatText(float v);
bool ReadFloat(std::string_view s, float* out);
} // namespace portable

} // namespace glider
