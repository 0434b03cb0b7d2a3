// The pictures a capture reads back (capture_readback.h: RGBA, rows bottom to top) turned into
// the forms its files want, on the worker thread so that the renderer spends no pass on them.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of a read-back picture and of its RGB form.
size_t CapturePictureBytes(int width, int height);
size_t CaptureRgbBytes(int width, int height);

// `rgba` (width x height, 4 bytes a pixel, rows bottom to top) as RGB rows top to bottom (3 bytes
// a pixel, red first) in `rgb`; the alpha is dropped.
void CapturePictureToRgb(const uint8_t* rgba, int width, int height, uint8_t* rgb);
