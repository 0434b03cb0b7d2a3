// The DXT1, DXT3 and DXT5 block decoders. Colours widen from 5:6:5 by shifting alone (r5 * 8,
// g6 * 4, b5 * 8, the low bits left 0) and the in-between colours and alphas use the rounded
// integer formulas below; both are this system's own decoding, kept so that decoded textures
// look the same everywhere. Output pixels are red, green, blue (and alpha with 4 bytes a pixel),
// rows top to bottom; texels of edge blocks that fall outside the image are skipped.
#include "internal.h"

#include <cstring>

namespace {

typedef uint8_t Texels[16][4]; // one block, row by row, red green blue alpha

inline uint16_t u16At(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t u32At(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void expand565(uint16_t c, uint8_t* out) {
    out[0] = static_cast<uint8_t>(((c >> 11) & 31) << 3);
    out[1] = static_cast<uint8_t>(((c >> 5) & 63) << 2);
    out[2] = static_cast<uint8_t>((c & 31) << 3);
    out[3] = 255;
}

// The 8-byte colour block into 16 texels. `threeColour` allows DXT1's second mode, chosen when
// colour 0 is not greater than colour 1.
inline void colourBlock(const uint8_t* blk, bool threeColour, Texels& tex) {
    uint16_t c0 = u16At(blk), c1 = u16At(blk + 2);
    uint8_t pal[4][4];
    expand565(c0, pal[0]);
    expand565(c1, pal[1]);
    if (!threeColour || c0 > c1) {
        for (int i = 0; i < 3; ++i) {
            pal[2][i] = static_cast<uint8_t>((2 * pal[0][i] + pal[1][i] + 1) / 3);
            pal[3][i] = static_cast<uint8_t>((pal[0][i] + 2 * pal[1][i] + 1) / 3);
        }
        pal[3][3] = 255;
    } else {
        for (int i = 0; i < 3; ++i) {
            pal[2][i] = static_cast<uint8_t>((pal[0][i] + pal[1][i]) / 2);
            pal[3][i] = static_cast<uint8_t>((pal[0][i] + 2 * pal[1][i] + 1) / 3);
        }
        pal[3][3] = 0;
    }
    pal[2][3] = 255;
    uint32_t idx = u32At(blk + 4);
    for (int k = 0; k < 16; ++k)
        std::memcpy(tex[k], pal[(idx >> (2 * k)) & 3], 4);
}

inline void explicitAlpha(const uint8_t* blk, Texels& tex) {
    for (int row = 0; row < 4; ++row) {
        uint16_t w = u16At(blk + 2 * row);
        for (int col = 0; col < 4; ++col)
            tex[row * 4 + col][3] = static_cast<uint8_t>(((w >> (4 * col)) & 15) * 17);
    }
}

inline void interpolatedAlpha(const uint8_t* blk, Texels& tex) {
    int a0 = blk[0], a1 = blk[1];
    uint8_t table[8];
    table[0] = static_cast<uint8_t>(a0);
    table[1] = static_cast<uint8_t>(a1);
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i)
            table[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
    } else {
        for (int i = 1; i <= 4; ++i)
            table[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
        table[6] = 0;
        table[7] = 255;
    }
    uint32_t lo = blk[2] | (blk[3] << 8) | (blk[4] << 16);
    uint32_t hi = blk[5] | (blk[6] << 8) | (blk[7] << 16);
    for (int k = 0; k < 8; ++k) {
        tex[k][3] = table[(lo >> (3 * k)) & 7];
        tex[k + 8][3] = table[(hi >> (3 * k)) & 7];
    }
}

// Copies the texels of the block at (bx, by) that lie inside the image.
template <int P>
inline void storeBlock(const Texels& tex, uint8_t* data, int width, int height, int bx, int by) {
    int cols = width - bx < 4 ? width - bx : 4;
    int rows = height - by < 4 ? height - by : 4;
    size_t stride = static_cast<size_t>(width) * P;
    uint8_t* base = data + static_cast<size_t>(by) * stride + static_cast<size_t>(bx) * P;
    for (int r = 0; r < rows; ++r) {
        uint8_t* dst = base + static_cast<size_t>(r) * stride;
        if (P == 4 && cols == 4) {
            std::memcpy(dst, tex[r * 4], 16);
        } else {
            for (int c = 0; c < cols; ++c)
                std::memcpy(dst + c * P, tex[r * 4 + c], P);
        }
    }
}

enum class Kind { DXT1, DXT3, DXT5 };

template <Kind K, int P> void decodeLevel(const uint8_t* in, uint8_t* data, int width, int height) {
    constexpr size_t blockBytes = K == Kind::DXT1 ? 8 : 16;
    Texels tex;
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4, in += blockBytes) {
            if constexpr (K == Kind::DXT1) {
                colourBlock(in, true, tex);
            } else {
                colourBlock(in + 8, false, tex);
                if constexpr (K == Kind::DXT3)
                    explicitAlpha(in, tex);
                else
                    interpolatedAlpha(in, tex);
            }
            storeBlock<P>(tex, data, width, height, bx, by);
        }
    }
}

template <Kind K> void decode(const void* compressed, void* data, int width, int height, int bpp) {
    if (!compressed || !data || width < 1 || height < 1) return;
    auto* in = static_cast<const uint8_t*>(compressed);
    auto* out = static_cast<uint8_t*>(data);
    if (bpp == 32)
        decodeLevel<K, 4>(in, out, width, height);
    else if (bpp == 24)
        decodeLevel<K, 3>(in, out, width, height);
}

} // namespace

void DecompressDXT1(const void* compressed, void* data, int width, int height, int bpp) {
    decode<Kind::DXT1>(compressed, data, width, height, bpp);
}

void DecompressDXT3(const void* compressed, void* data, int width, int height, int bpp) {
    decode<Kind::DXT3>(compressed, data, width, height, bpp);
}

void DecompressDXT5(const void* compressed, void* data, int width, int height, int bpp) {
    decode<Kind::DXT5>(compressed, data, width, height, bpp);
}
