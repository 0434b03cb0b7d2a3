// Texture file writers of the show generator.
#include "texture_files.h"

#include "glider/bytes.h"
#include "glider/ospath.h"
#include "image/dds_layout.h"
#include "image/tga_layout.h"

#include <cstdio>
#include <squish.h>

namespace showgen {
namespace {

// Two routes lead to disk. Images for the image module are flattened to bytes in the channel order
// of the chosen kind, wrapped in a one-level record and passed to its writer through save; the
// colour-mapped TGA and the DDS are assembled in a byte buffer and written in one go. The DDZ
// writer starts from a DDS file on disk, so that file has to be complete first. On failure each
// route fills *why without testing the pointer, so callers must pass a real string.
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && fclose(f) != 0) ok = false;
    if (!ok) *why = "cannot write " + path;
    return ok;
}

// A one-level record over `pixels` for the module's writers (which only read it).
txBitmap plainRecord(int w, int h, int bpp, int type, int subtype, std::vector<uint8_t>& pixels) {
    // The record is built from the vector's data pointer, so the caller keeps the vector alive and
    // unresized until the save is done.
    return txBitmapOver(w, h, bpp, type, subtype, pixels.data(), pixels.size());
}

bool save(Modules& m, int type, const std::string& path, txBitmap* b, std::string* why) {
    // The module gets the converted path, while the error message keeps the path the caller knows.
    std::string name = glider::toSystemPath(path);
    if (m.txSave(type, name.c_str(), b) != 0) {
        *why =
            "the image module could not write " + path + " (error " + std::to_string(m.txGetResult()) + ")";
        return false;
    }
    return true;
}

// The next mip level: a 2 x 2 box filter (a side of 1 stays 1).
Image halve(const Image& src) {
    // Integer halving rounds down, so a 5 x 1 level becomes 2 x 1, and the fifth column
    // contributes nothing to it.
    Image dst(std::max(1, src.w / 2), std::max(1, src.h / 2));
    for (int y = 0; y < dst.h; ++y)
        for (int x = 0; x < dst.w; ++x) {
            Rgba s;
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // The clamp matters when a side is 1: the second sample would lie outside, so
                    // the first is counted twice. The count n still reaches 4 and the average
                    // stays right.
                    int sx = std::min(src.w - 1, x * 2 + dx), sy = std::min(src.h - 1, y * 2 + dy);
                    const Rgba& p = src.at(sx, sy);
                    s.r += p.r, s.g += p.g, s.b += p.b, s.a += p.a;
                    ++n;
                }
            dst.at(x, y) = {s.r / n, s.g / n, s.b / n, s.a / n};
        }
    return dst;
}

} // namespace

bool writeTga(Modules& m, const std::string& path, const Image& img, TgaKind kind, std::string* why) {
    std::vector<uint8_t> px;
    txBitmap b;
    // In each case the pixels are converted before the record is made, because the record takes
    // the address and size of px.
    switch (kind) {
    case TgaKind::TrueColour24:
        px = toBGR(img), b = plainRecord(img.w, img.h, 24, TX_TYPE_BGR, TX_SUB_COLOR, px);
        break;
    case TgaKind::TrueColour32:
        px = toBGRA(img), b = plainRecord(img.w, img.h, 32, TX_TYPE_BGR, TX_SUB_ALPHA, px);
        break;
    case TgaKind::Grey:
        px = toGrey(img), b = plainRecord(img.w, img.h, 8, TX_TYPE_BGR, TX_SUB_GREY, px);
        break;
    }
    return save(m, TX_TGA, path, &b, why);
}

bool writeTgaColourMapped(const std::string& path, const std::vector<uint8_t>& indices, int w, int h,
                          const std::array<std::array<uint8_t, 3>, 256>& palette, std::string* why) {
    TgaHeader head;
    head.colourMapType = TGA_COLOUR_MAP;
    head.imageType = TGA_TYPE_COLOUR_MAPPED;
    head.mapLength = 256;
    head.mapEntryBits = 24; // blue, green, red
    // The header holds the sides as 16-bit signed numbers, so neither may exceed 32767.
    head.width = static_cast<int16_t>(w);
    head.height = static_cast<int16_t>(h);
    head.depth = 8;
    head.descriptor = TGA_DESCRIPTOR_TOP_FIRST;
    glider::ByteWriter out;
    TgaWriteHeader(out, head);
    // The map's 768 bytes stand between header and indices, with each entry turned from red,
    // green, blue to the file's blue, green, red.
    for (const auto& c : palette)
        out.writeBytes(std::array<uint8_t, 3>{c[2], c[1], c[0]}.data(), 3);
    out.writeBytes(indices.data(), indices.size());
    return writeBytes(path, out.data, why);
}

bool writePng(Modules& m, const std::string& path, const Image& img, bool alpha, std::string* why) {
    // The flag picks byte layout, depth and subtype together; these must agree, or the module
    // would misread the rows.
    std::vector<uint8_t> px = alpha ? toBGRA(img) : toBGR(img);
    txBitmap b =
        plainRecord(img.w, img.h, alpha ? 32 : 24, TX_TYPE_BGR, alpha ? TX_SUB_ALPHA : TX_SUB_COLOR, px);
    return save(m, TX_PNG, path, &b, why);
}

bool writeJpeg(Modules& m, const std::string& path, const Image& img, bool alpha, std::string* why) {
    m.txOptions(TX_OPT_JPEG_QUALITY, 90);
    std::vector<uint8_t> px = alpha ? toBGRA(img) : toBGR(img);
    txBitmap b =
        plainRecord(img.w, img.h, alpha ? 32 : 24, TX_TYPE_BGR, alpha ? TX_SUB_ALPHA : TX_SUB_COLOR, px);
    return save(m, TX_JPEG, path, &b, why);
}

bool writeDds(const std::string& path, const Image& img, Dxt format, std::string* why) {
    // The same flags size the buffer and drive the compressor, and the fourcc below must name the
    // same format. Cluster fit trades speed for better colours.
    int flags = format == Dxt::DXT1 ? squish::kDxt1 : format == Dxt::DXT3 ? squish::kDxt3 : squish::kDxt5;
    flags |= squish::kColourClusterFit;
    const uint32_t fourcc = format == Dxt::DXT1   ? DDS_FOURCC_DXT1
                            : format == Dxt::DXT3 ? DDS_FOURCC_DXT3
                                                  : DDS_FOURCC_DXT5;

    std::vector<std::vector<uint8_t>> levels;
    Image level = img;
    for (;;) {
        std::vector<uint8_t> rgba = toRGBA(level);
        // Blocks cover 4 x 4 pixels, and smaller levels still take a whole one: a 1 x 1 level
        // needs 8 bytes in DXT1 and 16 in DXT3 or DXT5.
        std::vector<uint8_t> blocks(
            static_cast<size_t>(squish::GetStorageRequirements(level.w, level.h, flags)));
        squish::CompressImage(rgba.data(), level.w, level.h, blocks.data(), flags);
        levels.push_back(std::move(blocks));
        // Testing after the push keeps the 1 x 1 level in the chain. A 128 x 256 image gives 9
        // levels, the last three being 2 x 4, 1 x 2 and 1 x 1.
        if (level.w == 1 && level.h == 1) break;
        level = halve(level);
    }

    DdsHeader head;
    head.flags = DDS_FLAG_CAPS | DDS_FLAG_HEIGHT | DDS_FLAG_WIDTH | DDS_FLAG_PIXEL_FORMAT |
                 DDS_FLAG_MIPMAP_COUNT | DDS_FLAG_LINEAR_SIZE;
    head.height = static_cast<uint32_t>(img.h);
    head.width = static_cast<uint32_t>(img.w);
    // This is the size of the top level alone, not of the whole chain.
    head.linearSize = static_cast<uint32_t>(levels[0].size());
    head.mipmapCount = static_cast<uint32_t>(levels.size());
    head.pixelFormatFlags = DDS_PIXEL_FORMAT_FOURCC;
    head.fourcc = fourcc;
    head.caps = DDS_CAPS_TEXTURE | DDS_CAPS_COMPLEX | DDS_CAPS_MIPMAP;
    glider::ByteWriter out;
    DdsWriteHeader(out, head);
    // Levels follow each other from largest to smallest without gaps, the order in which a DDS
    // reader expects them.
    for (const auto& l : levels)
        out.writeBytes(l.data(), l.size());
    return writeBytes(path, out.data, why);
}

bool writeDdzFromDds(Modules& m, const std::string& ddsPath, const std::string& ddzPath, std::string* why) {
    // Keep every DXT kind compressed while loading, so the record holds the blocks themselves.
    m.txOptions(TX_OPT_DECOMPRESSION, 1);
    m.txOptions(TX_OPT_DDS_DXT1, 1);
    m.txOptions(TX_OPT_DDS_DXT3, 1);
    m.txOptions(TX_OPT_DDS_DXT5, 1);
    std::string src = glider::toSystemPath(ddsPath);
    txBitmap* b = m.txLoad(src.c_str());
    if (!b) {
        *why = "the image module could not read back " + ddsPath + " (error " +
               std::to_string(m.txGetResult()) + ")";
        return false;
    }
    bool ok = save(m, TX_DDZ, ddzPath, b, why);
    // The loaded record is released whether or not the save worked; save has already fetched the
    // error number by then.
    m.txFree(&b);
    return ok;
}

} // namespace showgen
