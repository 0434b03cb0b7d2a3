// Read-back pictures (RGBA, rows bottom to top) as the video encoder's 4:2:0 planes, with the BT.601
// matrix in the studio range (16 to 235 for luma), in one pass that also turns the rows over. Each
// colour sample is the average of the 2 x 2 pixels it covers. Written for the capture's worker
// thread, where it runs beside the renderer: it takes a quarter to a sixth of the time libswscale
// takes for the same job (capture_yuv_bench).
#pragma once

#include <cstddef>
#include <cstdint>

struct YuvPlanes {
    uint8_t* y = nullptr; // width x height
    uint8_t* u = nullptr; // width / 2 x height / 2
    uint8_t* v = nullptr;
    ptrdiff_t yStride = 0, uStride = 0, vStride = 0; // bytes from one row to the next
};

// Converts the top-left `width` x `height` pixels (both even, at least 2) of `rgba`, whose rows are
// `rowBytes` apart and stored bottom to top (`rows` of them in all); the alpha is ignored. False,
// writing nothing, for sizes that do not fit.
bool CapturePictureToYuv420(const uint8_t* rgba, size_t rowBytes, int rows, int width, int height,
                            const YuvPlanes& out);
