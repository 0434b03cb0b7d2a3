/*
 * Rates how close two 8-bit pictures are, from the squared differences of their first three
 * channels.
 */
#include "psnr.h"

#include <cmath>

double PicturePsnrRgb(std::span<const uint8_t> a, std::span<const uint8_t> b, int channels) {
    if (a.size() != b.size() || channels < 3 || a.empty()) return 0.0;
    uint64_t sum = 0, count = 0;
    for (size_t i = 0; i + static_cast<size_t>(channels) <= a.size(); i += static_cast<size_t>(channels)) {
        for (size_t c = 0; c < 3; ++c) {
            const int d = static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]);
            sum += static_cast<uint64_t>(d * d);
        }
        count += 3;
    }
    // Checked first because a zero error would divide by zero below.
    if (sum == 0) return kPsnrIdentical;
    const double mse = static_cast<double>(sum) / static_cast<double>(count);
    // A difference of 1 in every channel gives mse 1, about 48.13 dB.
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}
