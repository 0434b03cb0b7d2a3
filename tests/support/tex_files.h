// Image files made by the tests themselves: uncompressed TGA, and DDS files with DXT blocks
// compressed by libsquish (the reference codec), level by level.
#pragma once

#include <squish.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace texfiles {

inline void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

inline bool save(const std::string& osPath, const std::vector<uint8_t>& bytes) {
    std::ofstream f(osPath, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// A true-colour TGA, rows top to bottom; `rgba` holds width * height pixels of red, green, blue,
// alpha (alpha written only for 32 bits).
inline bool writeTga(const std::string& osPath, int width, int height, int bpp,
                     const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(out, static_cast<uint32_t>(width));
    put16(out, static_cast<uint32_t>(height));
    out.push_back(static_cast<uint8_t>(bpp));
    out.push_back(static_cast<uint8_t>(0x20 | (bpp == 32 ? 8 : 0))); // top-left origin
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out.push_back(rgba[i + 2]);
        out.push_back(rgba[i + 1]);
        out.push_back(rgba[i]);
        if (bpp == 32) out.push_back(rgba[i + 3]);
    }
    return save(osPath, out);
}

// A width x height RGBA picture with some variety (gradients, an opaque and a clear half).
inline std::vector<uint8_t> pattern(int width, int height) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgba.push_back(static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)));
            rgba.push_back(static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1)));
            rgba.push_back(static_cast<uint8_t>((x + y) % 2 ? 200 : 40));
            rgba.push_back(static_cast<uint8_t>(y < height / 2 ? 255 : 0));
        }
    return rgba;
}

struct DxtLevels {
    std::vector<std::vector<uint8_t>> blocks; // per level
    std::vector<int> widths, heights;
};

inline int squishFlags(int format) {
    return format == 33776 ? squish::kDxt1 : format == 33778 ? squish::kDxt3 : squish::kDxt5;
}

// DXT blocks of `levels` levels of the pattern, each level compressed from its own pattern.
inline DxtLevels compress(int format, int width, int height, int levels) {
    DxtLevels d;
    int w = width, h = height;
    for (int l = 0; l < levels; ++l) {
        std::vector<uint8_t> rgba = pattern(w, h);
        std::vector<uint8_t> blocks(
            static_cast<size_t>(squish::GetStorageRequirements(w, h, squishFlags(format))));
        squish::CompressImage(rgba.data(), w, h, blocks.data(), squishFlags(format));
        d.blocks.push_back(blocks);
        d.widths.push_back(w);
        d.heights.push_back(h);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return d;
}

// The RGBA pixels that the reference decoder makes of one level.
inline std::vector<uint8_t> decompress(int format, const DxtLevels& d, int level) {
    std::vector<uint8_t> rgba(static_cast<size_t>(d.widths[level]) * d.heights[level] * 4);
    squish::DecompressImage(rgba.data(), d.widths[level], d.heights[level], d.blocks[level].data(),
                            squishFlags(format));
    return rgba;
}

// A DDS file with the levels of `d`.
inline bool writeDds(const std::string& osPath, int format, const DxtLevels& d) {
    const char* fourcc = format == 33776 ? "DXT1" : format == 33778 ? "DXT3" : "DXT5";
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    put32(out, 124);
    put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);
    put32(out, static_cast<uint32_t>(d.heights[0]));
    put32(out, static_cast<uint32_t>(d.widths[0]));
    put32(out, static_cast<uint32_t>(d.blocks[0].size()));
    put32(out, 0);
    put32(out, static_cast<uint32_t>(d.blocks.size()));
    for (int i = 0; i < 11; ++i)
        put32(out, 0);
    put32(out, 32);
    put32(out, 0x4);
    out.insert(out.end(), fourcc, fourcc + 4);
    for (int i = 0; i < 5; ++i)
        put32(out, 0);
    put32(out, 0x1000 | 0x400000 | 0x8);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    for (const auto& level : d.blocks)
        out.insert(out.end(), level.begin(), level.end());
    return save(osPath, out);
}

} // namespace texfiles
