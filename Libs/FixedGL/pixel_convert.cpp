// Pixel conversions for unsigned bytes between client formats and ES base formats.
#include "pixel_convert.h"

#include <algorithm>

namespace fgl {

// Repacks unsigned-byte pixels between the layouts callers use and those ES takes. ConvertToBase
// expands each source pixel to RGBA through toRgba and keeps the channels its base format has;
// ConvertFromRgba goes the other way from packed RGBA. FormatComponents gives the pixel size and
// returns 0 for a format that is not handled, which has to be ruled out before converting because
// the converters report no errors. Nothing is kept between calls.
int FormatComponents(GLenum format) {
    switch (format) {
    case GL_RGBA:
    case GL_BGRA:
        return 4;
    case GL_RGB:
    case GL_BGR:
        return 3;
    case GL_LUMINANCE_ALPHA:
        return 2;
    case GL_LUMINANCE:
    case GL_ALPHA:
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
        return 1;
    default:
        return 0;
    }
}

// Rounds the row up to a multiple of the alignment. Three RGB pixels take 9 bytes, so with
// alignment 4 the row is (9 + 3) / 4 * 4 = 12 bytes. A positive rowLength replaces width, and an
// alignment of 0 or less counts as 1.
size_t RowBytes(int width, int components, int rowLength, int alignment) {
    const size_t pixels = static_cast<size_t>(rowLength > 0 ? rowLength : width);
    const size_t bytes = pixels * static_cast<size_t>(components);
    const size_t a = alignment > 0 ? static_cast<size_t>(alignment) : 1;
    return (bytes + a - 1) / a * a;
}

namespace {

// One source pixel as RGBA.
void toRgba(const uint8_t* p, GLenum format, uint8_t out[4]) {
    // Channels the source lacks become 0 and a missing alpha becomes 255, so a GL_RED pixel of 90
    // gives (90, 0, 0, 255). GL_ALPHA gives black with its own alpha.
    switch (format) {
    case GL_RGBA:
        out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = p[3];
        break;
    case GL_BGRA:
        out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = p[3];
        break;
    case GL_RGB:
        out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 255;
        break;
    case GL_BGR:
        out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = 255;
        break;
    case GL_LUMINANCE_ALPHA:
        out[0] = out[1] = out[2] = p[0], out[3] = p[1];
        break;
    case GL_LUMINANCE:
        out[0] = out[1] = out[2] = p[0], out[3] = 255;
        break;
    case GL_ALPHA:
        out[0] = out[1] = out[2] = 0, out[3] = p[0];
        break;
    case GL_RED:
        out[0] = p[0], out[1] = out[2] = 0, out[3] = 255;
        break;
    case GL_GREEN:
        out[1] = p[0], out[0] = out[2] = 0, out[3] = 255;
        break;
    default: // GL_BLUE
        out[2] = p[0], out[0] = out[1] = 0, out[3] = 255;
        break;
    }
}

} // namespace

// Source rows start srcRow bytes apart, but dst simply advances, so the output has no padding
// between rows and must hold width * height pixels of the base format.
void ConvertToBase(const uint8_t* src, GLenum srcFormat, size_t srcRow, int width, int height, GLenum dstBase,
                   uint8_t* dst) {
    // For an unhandled format this is 0, and the loop would read the same bytes for each pixel of
    // a row.
    const int inSize = FormatComponents(srcFormat);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = src + static_cast<size_t>(y) * srcRow;
        for (int x = 0; x < width; ++x, in += inSize) {
            uint8_t c[4];
            toRgba(in, srcFormat, c);
            switch (dstBase) {
            case GL_RGBA:
                *dst++ = c[0], *dst++ = c[1], *dst++ = c[2], *dst++ = c[3];
                break;
            case GL_RGB:
                *dst++ = c[0], *dst++ = c[1], *dst++ = c[2];
                break;
            case GL_LUMINANCE_ALPHA:
                *dst++ = c[0], *dst++ = c[3];
                break;
            case GL_ALPHA:
                *dst++ = c[3];
                break;
            default: // GL_LUMINANCE
                *dst++ = c[0];
                break;
            }
        }
    }
}

void ConvertFromRgba(const uint8_t* src, int width, int height, GLenum dstFormat, uint8_t* dst,
                     size_t dstRow) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* c = src + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        // Each row starts from dstRow, so padding bytes at the end of a row keep what the caller
        // had there.
        uint8_t* out = dst + static_cast<size_t>(y) * dstRow;
        for (int x = 0; x < width; ++x, c += 4) {
            // The sum is formed as int and can reach 765, so it is clamped before the cast: 200 +
            // 100 + 50 gives 255 instead of wrapping to 94.
            const uint8_t lum = static_cast<uint8_t>(std::min(255, c[0] + c[1] + c[2]));
            switch (dstFormat) {
            case GL_RGBA:
                *out++ = c[0], *out++ = c[1], *out++ = c[2], *out++ = c[3];
                break;
            case GL_BGRA:
                *out++ = c[2], *out++ = c[1], *out++ = c[0], *out++ = c[3];
                break;
            case GL_RGB:
                *out++ = c[0], *out++ = c[1], *out++ = c[2];
                break;
            case GL_BGR:
                *out++ = c[2], *out++ = c[1], *out++ = c[0];
                break;
            case GL_LUMINANCE_ALPHA:
                *out++ = lum, *out++ = c[3];
                break;
            case GL_LUMINANCE:
                *out++ = lum;
                break;
            case GL_ALPHA:
                *out++ = c[3];
                break;
            case GL_RED:
                *out++ = c[0];
                break;
            case GL_GREEN:
                *out++ = c[1];
                break;
            default: // GL_BLUE
                *out++ = c[2];
                break;
            }
        }
    }
}

} // namespace fgl
