// The peak signal-to-noise ratio of two pictures of the same size, over their red, green and blue
// channels (8 bits each), as video tools compute it: 10 log10(255^2 / mean squared error).
#pragma once

#include <cstdint>
#include <span>

// Identical pictures have no noise: their PSNR is reported as this value.
constexpr double kPsnrIdentical = 99.0;

// `a` and `b` hold `pixels` pixels of `channels` bytes each (3 or 4; a fourth channel is left out).
double PicturePsnrRgb(std::span<const uint8_t> a, std::span<const uint8_t> b, int channels);
