// The pictures a capture reads back (capture_readback.h: RGBA, rows bottom to top) turned into
// the forms its files want, on the worker thread so that the renderer spends no pass on them.
#pragma once

#include <cstddef>
#include <cstdint>

// The conversions of the capture's pictures are plain loops written for the compiler's vectoriser;
// on x86-64 each is built twice, for AVX2 and for the baseline, and the faster is chosen when the
// program starts. (Their files are built at -O3, where gcc vectorises them fully.)
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CAPTURE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CAPTURE_VECTOR_CLONES
#endif

// Bytes of a read-back picture and of its RGB form.
size_t CapturePictureBytes(int width, int height);
size_t CaptureRgbBytes(int width, int height);

// `rgba` (width x height, 4 bytes a pixel, rows bottom to top) as RGB rows top to bottom (3 bytes
// a pixel, red first) in `rgb`; the alpha is dropped.
void CapturePictureToRgb(const uint8_t* rgba, int width, int height, uint8_t* rgb);
