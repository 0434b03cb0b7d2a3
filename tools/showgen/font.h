// The built-in 5 x 7 bitmap font of the show's titles and credits.
#pragma once

#include <cstdint>

namespace showgen {

// The seven rows of `c` (upper case letters, digits, space and . , : ! - ' / &; lower case maps to
// upper case, anything else draws as a blank), each row's five dots in bits 4 (left) to 0.
const uint8_t* fontGlyph(char c);

} // namespace showgen
