// RGBA to 4:2:0 in fixed point: 16 fraction bits, so that every sample is within half a step of
// the exact matrix. The loops take one pixel word at a time, without branches, for the vectoriser.
#include "capture/video/capture_yuv.h"

#include "capture/capture_picture.h"

#include <bit>
#include <cstring>

namespace {

constexpr int kShift = 16;
constexpr int32_t fixed(double c) {
    return static_cast<int32_t>(c * (1 << kShift) + (c < 0 ? -0.5 : 0.5));
}

// BT.601, studio range: luma 16 + 219 * (0.299 R + 0.587 G + 0.114 B) / 255, the colour
// differences 128 + 224 * (B - Y) / (1.772 * 255) and 128 + 224 * (R - Y) / (1.402 * 255).
constexpr int32_t kYR = fixed(0.299 * 219 / 255), kYG = fixed(0.587 * 219 / 255),
                  kYB = fixed(0.114 * 219 / 255);
constexpr int32_t kUR = fixed(-0.299 * 224 / (1.772 * 255)), kUG = fixed(-0.587 * 224 / (1.772 * 255)),
                  kUB = fixed(0.886 * 224 / (1.772 * 255));
constexpr int32_t kVR = fixed(0.701 * 224 / (1.402 * 255)), kVG = fixed(-0.587 * 224 / (1.402 * 255)),
                  kVB = fixed(-0.114 * 224 / (1.402 * 255));
constexpr int32_t kLumaBias = (16 << kShift) + (1 << (kShift - 1));
// The colour sums are of four pixels: two more fraction bits.
constexpr int32_t kChromaBias = (128 << (kShift + 2)) + (1 << (kShift + 1));

// Byte order in memory R, G, B, A: read as a little-endian word, red is the low byte.
inline uint32_t pixel(const uint8_t* p) {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    return word;
}

CAPTURE_VECTOR_CLONES
void lumaRow(const uint8_t* __restrict in, int width, uint8_t* __restrict out) {
    for (int x = 0; x < width; ++x) {
        const uint32_t p = pixel(in + 4 * x);
        const int32_t r = static_cast<int32_t>(p & 0xff), g = static_cast<int32_t>((p >> 8) & 0xff),
                      b = static_cast<int32_t>((p >> 16) & 0xff);
        out[x] = static_cast<uint8_t>((kYR * r + kYG * g + kYB * b + kLumaBias) >> kShift);
    }
}

CAPTURE_VECTOR_CLONES
void chromaRow(const uint8_t* __restrict top, const uint8_t* __restrict bottom, int half,
               uint8_t* __restrict u, uint8_t* __restrict v) {
    for (int x = 0; x < half; ++x) {
        const uint32_t a = pixel(top + 8 * x), b = pixel(top + 8 * x + 4);
        const uint32_t c = pixel(bottom + 8 * x), d = pixel(bottom + 8 * x + 4);
        const int32_t r = static_cast<int32_t>((a & 0xff) + (b & 0xff) + (c & 0xff) + (d & 0xff));
        const int32_t g = static_cast<int32_t>(((a >> 8) & 0xff) + ((b >> 8) & 0xff) + ((c >> 8) & 0xff) +
                                               ((d >> 8) & 0xff));
        const int32_t bl = static_cast<int32_t>(((a >> 16) & 0xff) + ((b >> 16) & 0xff) + ((c >> 16) & 0xff) +
                                                ((d >> 16) & 0xff));
        u[x] = static_cast<uint8_t>((kUR * r + kUG * g + kUB * bl + kChromaBias) >> (kShift + 2));
        v[x] = static_cast<uint8_t>((kVR * r + kVG * g + kVB * bl + kChromaBias) >> (kShift + 2));
    }
}

} // namespace

bool CapturePictureToYuv420(const uint8_t* rgba, size_t rowBytes, int rows, int width, int height,
                            const YuvPlanes& out) {
    if (!rgba || !out.y || !out.u || !out.v || width < 2 || height < 2 || (width | height) & 1 ||
        height > rows || rowBytes < static_cast<size_t>(width) * 4)
        return false;
    for (int y = 0; y < height; y += 2) {
        // Picture row y is stored at rows - 1 - y.
        const uint8_t* top = rgba + static_cast<size_t>(rows - 1 - y) * rowBytes;
        const uint8_t* bottom = top - rowBytes;
        uint8_t* yTop = out.y + static_cast<ptrdiff_t>(y) * out.yStride;
        lumaRow(top, width, yTop);
        lumaRow(bottom, width, yTop + out.yStride);
        chromaRow(top, bottom, width / 2, out.u + static_cast<ptrdiff_t>(y / 2) * out.uStride,
                  out.v + static_cast<ptrdiff_t>(y / 2) * out.vStride);
    }
    return true;
}
