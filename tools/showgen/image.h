// Procedural pictures for the show's textures: a float RGBA canvas with the few drawing tools the
// show needs (gradients, soft discs and rings, value noise, text), and conversion to the byte
// layouts the image writers take.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace showgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px; // rows top to bottom

    Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}
    Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    const Rgba& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Smooth value noise in [0, 1] with `octaves` octaves, period `cells` cells across the picture
// (tiles seamlessly), seeded.
float fbm(float u, float v, int cells, int octaves, uint32_t seed);

// Adds `c` scaled by `k` (premultiplied "light" painting, alpha as coverage).
void addLight(Rgba& p, const Rgba& c, float k);

// A soft radial glow, centre (cx, cy), radius in pixels, falloff exponent.
void paintGlow(Image& img, float cx, float cy, float radius, const Rgba& c, float falloff);
// A soft ring of radius `radius` and width `width`.
void paintRing(Image& img, float cx, float cy, float radius, float width, const Rgba& c);
// Text in the built-in 5 x 7 font, `scale` pixels per font dot, top-left at (x, y); a faint glow
// of `glow` pixels around the letters when glow > 0.
void paintText(Image& img, int x, int y, int scale, std::string_view text, const Rgba& c, float glow);
// The width in pixels of `text` at `scale`.
int textWidth(std::string_view text, int scale);

// Byte layouts, rows top to bottom.
std::vector<uint8_t> toBGRA(const Image& img); // 32 bits: blue, green, red, alpha
std::vector<uint8_t> toBGR(const Image& img);  // 24 bits: blue, green, red
std::vector<uint8_t> toRGBA(const Image& img); // 32 bits: red, green, blue, alpha
std::vector<uint8_t> toGrey(const Image& img); // 8 bits: the mean of red, green and blue

} // namespace showgen
