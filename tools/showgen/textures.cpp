// The show's textures, painted procedurally and written in every format the player reads.
#include "show.h"
#include "mesh.h"
#include "texture_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace showgen {
namespace {

// Each painter fills an Image of float colours from fixed formulas and constants, and
// writeTextures at the end hands the results to the format writers one after another. Most
// painters compute each pixel from its normalised position, while others layer glows, rings or
// text. Painters share no variables, so their order is free, but the grid's DDS must be written,
// converted to DDZ and only then deleted. The first failed write stops the chain.
constexpr float kTau = 6.2831853f;

Image sky() {
    Image img(512, 512);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // v grows downwards from 0 to just under 1. The cubic term holds the red back until
            // near the bottom: red is 0.03 at the top, about 0.14 halfway and close to 0.93 in the
            // last row.
            float v = static_cast<float>(y) / img.h, u = static_cast<float>(x) / img.w;
            float n = fbm(u, v, 4, 5, 7);
            // Night blue at the top, violet in the middle, a warm glow at the horizon.
            Rgba c{0.03f + 0.9f * v * v * v, 0.04f + 0.25f * v * v, 0.18f + 0.3f * v * (1.0f - v), 1.0f};
            // Noise up to 0.45 leaves the sky clear. A value of 0.7 gives 0.4, which adds 0.2 red,
            // 0.14 green and 0.24 blue.
            float cloud = std::max(0.0f, n - 0.45f) * 1.6f;
            c.r += cloud * 0.5f, c.g += cloud * 0.35f, c.b += cloud * 0.6f;
            img.at(x, y) = c;
        }
    return img;
}

Image smoke() {
    Image img(256, 256);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float u = static_cast<float>(x) / img.w, v = static_cast<float>(y) / img.h;
            float n = fbm(u, v, 3, 5, 21);
            // The distance to the nearest border is scaled so that the fade ends a quarter of the
            // way in: at u = 0.1 the factor is at most 0.4.
            float edge = std::min({u, v, 1.0f - u, 1.0f - v}) * 4.0f; // fades out at the borders
            // Alpha is zero for noise up to 0.35 and saturates at about 0.8, before the border
            // fade is applied.
            float a = std::clamp((n - 0.35f) * 2.2f, 0.0f, 1.0f) * std::min(1.0f, edge);
            img.at(x, y) = {0.75f + 0.25f * n, 0.8f + 0.2f * n, 0.95f, a};
        }
    return img;
}

Image glow() {
    Image img(128, 128);
    paintGlow(img, 64, 64, 64, {1, 1, 1, 1}, 2.2f);
    return img;
}

Image plasma() {
    Image img(256, 256);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Both coordinates span one full turn, so the first three waves, with their
            // whole-number factors, repeat across the borders. The circular wave does not.
            float u = static_cast<float>(x) / img.w * kTau, v = static_cast<float>(y) / img.h * kTau;
            float p = std::sin(u * 2) + std::sin(v * 3) + std::sin((u + v) * 2) +
                      std::sin(std::hypot(u - 3, v - 3) * 2);
            // Four sines add up to between -4 and 4, which this maps to 0 to 1; a sum of 2 becomes
            // 0.75.
            p = p * 0.125f + 0.5f;
            // The channels are the same sine shifted by about a third of a turn each, so p = 0 and
            // p = 1 give the same colour and the palette has no seam.
            img.at(x, y) = {0.5f + 0.5f * std::sin(p * kTau), 0.5f + 0.5f * std::sin(p * kTau + 2.1f),
                            0.5f + 0.5f * std::sin(p * kTau + 4.2f), 1.0f};
        }
    return img;
}

Image ring() {
    Image img(256, 256);
    paintRing(img, 128, 128, 100, 6, {1, 1, 1, 1});
    paintRing(img, 128, 128, 100, 18, {0.5f, 0.5f, 0.5f, 0.5f});
    return img;
}

Image credits() {
    Image img(512, 256);
    const char* lines[] = {"GLIDER",    "", "MUSIC, PICTURES", "AND CODE MADE", "BY OUR OWN",
                           "GENERATOR", "", "THANK YOU!"};
    // The first line advances y by 32 and the seven others by 24, ending at 214, inside the 256
    // rows. Added lines must respect that height.
    int y = 14;
    for (const char* l : lines) {
        // This compares pointers, not text, so it picks out the first array entry as the larger
        // heading.
        int scale = l == lines[0] ? 4 : 3;
        paintText(img, (img.w - textWidth(l, scale)) / 2, y, scale, l, {1, 1, 1, 1}, 3.0f);
        y += 8 * scale;
    }
    return img;
}

Image title() {
    Image img(1024, 256);
    int scale = 22;
    const char* text = "GLIDER";
    paintGlow(img, 512, 128, 500, {0.15f, 0.1f, 0.3f, 1}, 1.5f);
    paintText(img, (img.w - textWidth(text, scale)) / 2, (img.h - 7 * scale) / 2, scale, text,
              {1.0f, 0.85f, 0.6f, 1}, 14.0f);
    return img;
}

Image star() {
    Image img(256, 256);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // The centre lies between the two middle pixels, which keeps the star symmetric in an
            // image of even size.
            float dx = static_cast<float>(x) - 127.5f, dy = static_cast<float>(y) - 127.5f;
            float r = std::hypot(dx, dy) / 128.0f, a = std::atan2(dy, dx);
            // The absolute cosine peaks eight times per turn, and the high power narrows each peak
            // to a ray. The second set is thinner and weaker, and turned by about 5.6 degrees.
            float rays = std::pow(std::fabs(std::cos(a * 4.0f)), 30.0f) +
                         0.6f * std::pow(std::fabs(std::cos(a * 4.0f + 0.39f)), 60.0f);
            // Rays fade to nothing at r = 1, so the corners stay black. The second term adds a
            // core inside r = 0.25, and near the centre k can exceed 1.
            float k = std::max(0.0f, 1.0f - r) * (0.25f + rays) + std::max(0.0f, 0.25f - r) * 3.0f;
            img.at(x, y) = {k * 1.0f, k * 0.8f, k * 0.55f, 1.0f};
        }
    return img;
}

Image flare() {
    Image img(128, 128);
    paintGlow(img, 64, 64, 64, {0.4f, 0.6f, 1.0f, 1}, 3.0f);
    paintRing(img, 64, 64, 40, 3, {0.5f, 0.3f, 0.9f, 0.8f});
    paintGlow(img, 64, 64, 10, {1, 1, 1, 1}, 1.0f);
    return img;
}

Image spark() {
    Image img(64, 64);
    paintGlow(img, 32, 32, 32, {1.0f, 0.9f, 0.7f, 1}, 3.0f);
    paintGlow(img, 32, 32, 6, {1, 1, 1, 1}, 1.0f);
    return img;
}

Image grid() {
    Image img(256, 256);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Each 32-pixel cell measures the distance from its middle, reaching 15.5 / 16 = 0.97
            // in its outermost pixels.
            float gx = std::fabs(static_cast<float>(x % 32) - 15.5f) / 16.0f,
                  gy = std::fabs(static_cast<float>(y % 32) - 15.5f) / 16.0f;
            // The larger distance makes square outlines, and the power thins them: 0.97 gives
            // about 0.68, the next pixel inwards 0.31 and the one after 0.13. Neighbouring cells
            // share the line.
            float k = std::pow(std::max(gx, gy), 12.0f);
            img.at(x, y) = {k * 0.3f, k * 0.9f, k, 1.0f};
        }
    return img;
}

Image white() {
    Image img(8, 8);
    for (auto& p : img.px)
        p = {1, 1, 1, 1};
    return img;
}

// The scrolling band: diagonal stripes in a palette that runs through the show's colours.
bool band(const std::string& path, std::string* why) {
    const int w = 256, h = 64;
    std::array<std::array<uint8_t, 3>, 256> palette{};
    // Every factor below stays within 0 to 1, so the casts to a byte cannot overflow. The first
    // and last entries lie a full turn apart and nearly match, which hides the wrap of the index.
    for (int i = 0; i < 256; ++i) {
        float t = static_cast<float>(i) / 255.0f;
        palette[static_cast<size_t>(i)] = {
            static_cast<uint8_t>(255 * (0.5f + 0.5f * std::sin(t * kTau))),
            static_cast<uint8_t>(255 * (0.3f + 0.3f * std::sin(t * kTau + 2.0f))),
            static_cast<uint8_t>(255 * (0.6f + 0.4f * std::sin(t * kTau + 4.0f)))};
    }
    std::vector<uint8_t> idx(static_cast<size_t>(w) * h);
    // The index rises by 4 per pixel in both directions and wraps after 64: x + y = 63 gives 252
    // and 64 gives 0. Both sides are multiples of 64, so the band scrolls without a seam.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            idx[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(((x + y) * 4) & 0xFF);
    return writeTgaColourMapped(path, idx, w, h, palette, why);
}

// ---- The scenes' surfaces ------------------------------------------------------------------

// Rock and moss for the valley floor, tiled many times over the ground.
Image terrainRock() {
    Image img(256, 256);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float u = static_cast<float>(x) / img.w, v = static_cast<float>(y) / img.h;
            float n = fbm(u, v, 8, 5, 31), m = fbm(u, v, 4, 3, 37);
            // Moss starts at m = 0.5 and covers fully from 0.75; m = 0.6 gives 0.4. It lowers red
            // and blue and raises green, while n sets the brightness of both materials.
            float moss = std::clamp((m - 0.5f) * 4.0f, 0.0f, 1.0f);
            float k = 0.35f + 0.65f * n;
            img.at(x, y) = {k * (0.55f - 0.25f * moss), k * (0.5f + 0.1f * moss), k * (0.55f - 0.2f * moss),
                            1.0f};
        }
    return img;
}

// Tower facades: rows of lit and dark windows between concrete bands.
Image towerFacade() {
    Image img(128, 256);
    Scatter lit(7);
    for (int wy = 0; wy < 16; ++wy)
        for (int wx = 0; wx < 8; ++wx) {
            // One draw per window, taken outside the pixel loops, gives the whole pane a single
            // colour. Above 0.55 it is warm, above 0.4 bluish, and otherwise dark.
            float on = lit.next();
            Rgba window = on > 0.55f  ? Rgba{1.0f, 0.8f, 0.45f, 1}
                          : on > 0.4f ? Rgba{0.5f, 0.75f, 1.0f, 1}
                                      : Rgba{0.06f, 0.07f, 0.1f, 1};
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    // The pane is what remains of the 16 x 16 cell: columns 3 to 12 and rows 4 to
                    // 12.
                    bool frame = x < 3 || x > 12 || y < 4 || y > 12;
                    // The noise is sampled at the position in the whole image, so the concrete
                    // grain runs on across cells.
                    float grain = 0.25f + 0.1f * fbm(static_cast<float>(wx * 16 + x) / 128.0f,
                                                     static_cast<float>(wy * 16 + y) / 256.0f, 8, 2, 41);
                    img.at(wx * 16 + x, wy * 16 + y) = frame ? Rgba{grain, grain, grain * 1.1f, 1} : window;
                }
        }
    return img;
}

// A steel lattice: bars with holes (alpha 0) between them, for alpha-tested screens.
Image lattice() {
    Image img(128, 128);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Adding 128 keeps the difference positive, since a negative remainder would pass the
            // b < 4 test and fill holes. As a multiple of 32 it does not shift the pattern.
            int a = (x + y) % 32, b = (x - y + 128) % 32;
            bool bar = a < 4 || b < 4 || x < 4 || x > 123 || y < 4 || y > 123;
            float k = 0.4f + 0.3f * static_cast<float>((x * 7 + y * 3) % 16) / 16.0f;
            img.at(x, y) = bar ? Rgba{k, k * 0.9f, k * 0.8f, 1} : Rgba{0, 0, 0, 0};
        }
    return img;
}

// A chrome sphere map: a bright sky above a dark horizon band and a warm floor.
Image chrome() {
    Image img(256, 256);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float dx = (static_cast<float>(x) - 127.5f) / 128.0f,
                  dy = (static_cast<float>(y) - 127.5f) / 128.0f;
            // The corners lie outside the unit circle, so the radius is capped to keep the rim
            // shading constant there.
            float r = std::min(1.0f, std::hypot(dx, dy));
            float up = -dy; // reflected direction, roughly
            Rgba sky{0.45f + 0.4f * up, 0.55f + 0.35f * up, 0.9f, 1}, floor{0.35f, 0.2f, 0.15f, 1};
            // Floor turns to sky between up = -1/6 and up = 1/6, with an even mix at 0.
            float t = std::clamp(up * 3.0f + 0.5f, 0.0f, 1.0f);
            Rgba c{floor.r + (sky.r - floor.r) * t, floor.g + (sky.g - floor.g) * t,
                   floor.b + (sky.b - floor.b) * t, 1};
            float band = std::exp(-up * up * 60.0f) * 0.8f; // the bright horizon line
            // The highlight sits up and left of the centre, peaks at 2 and vanishes a third of a
            // unit away.
            float spot =
                std::pow(std::max(0.0f, 1.0f - std::hypot(dx + 0.35f, dy + 0.4f) * 3.0f), 2.0f) * 2.0f;
            // Brightness drops to 0.7 at the rim, which suggests the curve of the sphere.
            float k = 1.0f - 0.3f * r * r;
            img.at(x, y) = {(c.r + band + spot) * k, (c.g + band + spot) * k, (c.b + band * 0.8f + spot) * k,
                            1};
        }
    return img;
}

// The halo the ring effect wraps around the centrepiece: soft streaks along the ring, bright at
// the middle of its width, transparent at both edges.
Image halo() {
    Image img(256, 64);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float u = static_cast<float>(x) / img.w, v = static_cast<float>(y) / img.h;
            // Half a sine wave across the width gives 0 in the first row, 1 in the middle and
            // about 0.05 in the last.
            float across = std::sin(v * 3.14159265f);
            // Scaling v by a quarter makes the noise change slowly across the width.
            float streak = 0.5f + 0.5f * fbm(u, v * 0.25f, 16, 3, 53);
            float a = std::clamp(across * across * streak * 1.4f, 0.0f, 1.0f);
            img.at(x, y) = {0.55f + 0.45f * streak, 0.7f + 0.3f * v, 1.0f, a};
        }
    return img;
}

} // namespace

// The textures directory must already exist, because the direct writers open files without
// creating folders. After a failure the files written so far stay on disk, including grid.dds if
// its conversion or a later step failed.
bool writeTextures(Modules& m, const std::string& outDir, std::string* why) {
    const std::string t = outDir + "/textures/";
    // Each painter runs only when its turn comes, as && skips the rest after a false. Images whose
    // alpha matters need a format that carries it, such as DXT5 for the lattice's holes. In the
    // last step the comma expression stores the message and yields false.
    return writeJpeg(m, t + "sky.jpg", sky(), false, why) &&
           writeJpeg(m, t + "smoke.jpg", smoke(), true, why) && // with smoke_a.jpg
           writePng(m, t + "glow.png", glow(), true, why) &&
           writePng(m, t + "plasma.png", plasma(), false, why) &&
           writeTga(m, t + "ring.tga", ring(), TgaKind::TrueColour32, why) &&
           writeTga(m, t + "credits.tga", credits(), TgaKind::Grey, why) &&
           writeTga(m, t + "title.tga", title(), TgaKind::TrueColour24, why) &&
           writeTga(m, t + "white.tga", white(), TgaKind::TrueColour24, why) && band(t + "band.tga", why) &&
           writeDds(t + "star.dds", star(), Dxt::DXT1, why) &&
           writeDds(t + "flare.dds", flare(), Dxt::DXT3, why) &&
           writeDds(t + "spark.dds", spark(), Dxt::DXT5, why) &&
           writeDds(t + "grid.dds", grid(), Dxt::DXT1, why) &&
           writeDdzFromDds(m, t + "grid.dds", t + "grid.ddz", why) &&
           writeDds(t + "terrain.dds", terrainRock(), Dxt::DXT1, why) &&
           writeDds(t + "tower.dds", towerFacade(), Dxt::DXT1, why) &&
           writeDds(t + "lattice.dds", lattice(), Dxt::DXT5, why) &&
           writeJpeg(m, t + "chrome.jpg", chrome(), false, why) &&
           writePng(m, t + "halo.png", halo(), true, why) &&
           (std::remove((t + "grid.dds").c_str()) == 0 || (*why = "cannot remove the DDZ's source", false));
}

} // namespace showgen
