// Read-back pictures to RGB rows top to bottom for the PNG frames.
#include "capture/capture_picture.h"

size_t CapturePictureBytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // Widened before multiplying, so large pictures do not overflow int; 1920 x 1080 gives 8294400
    // bytes.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

size_t CaptureRgbBytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

CAPTURE_VECTOR_CLONES
void CapturePictureToRgb(const uint8_t* rgba, int width, int height, uint8_t* rgb) {
    // A negative width becomes 0 and copies nothing.
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    for (int y = 0; y < height; ++y) {
        // Rows are taken from the far end: at height 1080, output row 0 reads input row 1079.
        // __restrict requires that the two pictures do not overlap.
        const uint8_t* __restrict in = rgba + static_cast<size_t>(height - 1 - y) * w * 4;
        uint8_t* __restrict out = rgb + static_cast<size_t>(y) * w * 3;
        for (size_t x = 0; x < w; ++x) {
            out[3 * x] = in[4 * x];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x + 2];
        }
    }
}
