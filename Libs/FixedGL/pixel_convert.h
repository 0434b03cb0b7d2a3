// Conversions between the desktop pixel formats a caller hands over (RGB, BGR(A), LUMINANCE,
// ALPHA, ...) and the forms ES 3.0 takes, for unsigned bytes.
#pragma once

#include "state.h"

#include <cstddef>
#include <cstdint>

namespace fgl {

// Bytes per pixel of a client format with unsigned bytes, 0 for one the layer does not convert.
int FormatComponents(GLenum format);
// Bytes of one row of `width` pixels under a row length (0: width) and an alignment.
size_t RowBytes(int width, int components, int rowLength, int alignment);
// Converts width x height pixels of `srcFormat` (rows `srcRow` bytes apart) into the tightly packed
// form of the base format `dstBase`, as glTexImage2D stores it (luminance takes red).
void ConvertToBase(const uint8_t* src, GLenum srcFormat, size_t srcRow, int width, int height, GLenum dstBase,
                   uint8_t* dst);
// Converts RGBA rows into `dstFormat` (rows `dstRow` bytes apart), as glReadPixels does
// (luminance is the sum of red, green and blue, clamped).
void ConvertFromRgba(const uint8_t* src, int width, int height, GLenum dstFormat, uint8_t* dst,
                     size_t dstRow);

} // namespace fgl
