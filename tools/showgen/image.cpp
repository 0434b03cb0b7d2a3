// Procedural painting for the show's textures.
#include "image.h"

#include "font.h"

#include <algorithm>
#include <cmath>

namespace showgen {
namespace {

// Lattice value for a cell corner. The products wrap modulo 2^32 by design, so the same x, y and
// seed give the same value on each run. The low 24 bits fit a float exactly, and dividing by
// 16777215 makes the range 0 to 1 with both ends included.
float hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

// The slope is zero at t = 0 and t = 1, so neighbouring cells join without a visible crease.
float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Value noise on a lattice of `cells` cells that wraps around.
float valueNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = smooth(x - static_cast<float>(x0)), fy = smooth(y - static_cast<float>(y0));
    auto cell = [&](int cx, int cy) {
        // The double modulo also wraps negative corners: with 8 cells, -1 becomes 7 and 8 becomes
        // 0, so opposite edges share values. It needs cells to be above zero.
        return hash(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
    };
    float a = cell(x0, y0), b = cell(x0 + 1, y0), c = cell(x0, y0 + 1), d = cell(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
}

// Painted light may add up past 1; it is cut off only here. 0.5 becomes 127.5 and rounds to 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

float fbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Doubling the cells keeps a whole number of periods across the picture, so the sum still
        // tiles. The shifted seed gives each octave its own lattice.
        sum += amp * valueNoise(u, v, cells << o, seed + static_cast<uint32_t>(o) * 101u);
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights (0.875 for three octaves) brings the result back to 0 to 1;
    // octaves must be at least 1.
    return sum / norm;
}

void addLight(Rgba& p, const Rgba& c, float k) {
    p.r += c.r * k;
    p.g += c.g * k;
    p.b += c.b * k;
    // Colour adds up, but coverage takes the larger value, so overlapping strokes don't build up
    // alpha.
    p.a = std::max(p.a, std::min(1.0f, c.a * k));
}

void paintGlow(Image& img, float cx, float cy, float radius, const Rgba& c, float falloff) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) / radius;
            // The test keeps the base of the power positive. Halfway out with falloff 2, the
            // strength is 0.25.
            if (d < 1.0f) addLight(img.at(x, y), c, std::pow(1.0f - d, falloff));
        }
}

void paintRing(Image& img, float cx, float cy, float radius, float width, const Rgba& c) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            float k = std::exp(-std::pow((d - radius) / width, 2.0f));
            // The Gaussian drops below this cutoff about 2.5 widths from the ring's centre line.
            if (k > 0.002f) addLight(img.at(x, y), c, k);
        }
}

int textWidth(std::string_view text, int scale) {
    // Six dots per character, less the blank column after the last: two characters at scale 2 give
    // 22. Empty text gives -scale.
    return static_cast<int>(text.size()) * 6 * scale - scale;
}

void paintText(Image& img, int x, int y, int scale, std::string_view text, const Rgba& c, float glow) {
    // The dots first, as solid squares; the glow afterwards from a coverage mask.
    std::vector<float> mask(static_cast<size_t>(img.w) * img.h, 0.0f);
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* rows = fontGlyph(text[i]);
        int gx = x + static_cast<int>(i) * 6 * scale;
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 5; ++col) {
                if (!(rows[r] & (0x10 >> col))) continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        int px = gx + col * scale + dx, py = y + r * scale + dy;
                        // Dots outside the canvas are dropped here, so they cast no glow inside it
                        // either.
                        if (px >= 0 && py >= 0 && px < img.w && py < img.h)
                            mask[static_cast<size_t>(py) * img.w + px] = 1.0f;
                    }
            }
    }
    int g = static_cast<int>(std::ceil(glow));
    for (int py = 0; py < img.h; ++py)
        for (int px = 0; px < img.w; ++px) {
            float k = mask[static_cast<size_t>(py) * img.w + px];
            if (k == 0.0f && g > 0) {
                // Distance to the nearest dot within the glow radius.
                float best = 1e9f;
                // This scan visits (2g + 1) squared positions for each unlit pixel, so the cost
                // grows quickly with the glow radius.
                for (int dy = -g; dy <= g; ++dy)
                    for (int dx = -g; dx <= g; ++dx) {
                        int qx = px + dx, qy = py + dy;
                        if (qx < 0 || qy < 0 || qx >= img.w || qy >= img.h) continue;
                        if (mask[static_cast<size_t>(qy) * img.w + qx] > 0.0f)
                            best = std::min(best, std::hypot(static_cast<float>(dx), static_cast<float>(dy)));
                    }
                // Fades from under 0.45 beside a letter to zero at the radius: glow 4 at distance
                // 2 gives 0.1125.
                if (best < glow) k = 0.45f * (1.0f - best / glow) * (1.0f - best / glow);
            }
            if (k > 0.0f) addLight(img.at(px, py), c, k);
        }
}

std::vector<uint8_t> toBGRA(const Image& img) {
    std::vector<uint8_t> out;
    out.reserve(img.px.size() * 4);
    for (const auto& p : img.px)
        out.insert(out.end(), {toByte(p.b), toByte(p.g), toByte(p.r), toByte(p.a)});
    return out;
}

std::vector<uint8_t> toBGR(const Image& img) {
    std::vector<uint8_t> out;
    out.reserve(img.px.size() * 3);
    for (const auto& p : img.px)
        out.insert(out.end(), {toByte(p.b), toByte(p.g), toByte(p.r)});
    return out;
}

std::vector<uint8_t> toRGBA(const Image& img) {
    std::vector<uint8_t> out;
    out.reserve(img.px.size() * 4);
    for (const auto& p : img.px)
        out.insert(out.end(), {toByte(p.r), toByte(p.g), toByte(p.b), toByte(p.a)});
    return out;
}

std::vector<uint8_t> toGrey(const Image& img) {
    std::vector<uint8_t> out;
    out.reserve(img.px.size());
    // The mean is taken before clamping, so a red of 3 with no green or blue still gives 255.
    for (const auto& p : img.px)
        out.push_back(toByte((p.r + p.g + p.b) / 3.0f));
    return out;
}

} // namespace showgen
