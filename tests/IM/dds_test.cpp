// DXT decoders, DDS and DDZ reading (kept and decoded, dropped levels, level limits), the DDZ
// writer, and damaged DDS/DDZ files.
#include "im_support.h"

#include "glider/bytes.h"

#include <squish.h>

#include <cstring>

namespace {

using ImDds = ImTest;

// Joins the parts in order with nothing between them, which is how DDS levels and DDZ level
// records follow each other in a file.
Bytes concat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One row per block format. dxt picks the reference decoder and flags the libsquish one; opt is
// the txOptions number that keeps the blocks, subtype what a kept record must report, bpp the
// depth after loading, and block the bytes per 4x4 block.
struct Kind {
    Dxt dxt;
    int flags;
    const char* fourcc;
    int opt, subtype, bpp;
    size_t block;
};
const Kind kKinds[] = {
    {Dxt::k1, squish::kDxt1, "DXT1", 33776, 33776, 24, 8},
    {Dxt::k3, squish::kDxt3, "DXT3", 33778, 33778, 32, 16},
    {Dxt::k5, squish::kDxt5, "DXT5", 33779, 33779, 32, 16},
};

// Runs the decoder of the kind. The caller must size out beforehand, as the decoder gets a bare
// pointer.
void decodeWith(const Kind& k, const Bytes& blocks, Bytes* out, int w, int h, int bpp) {
    auto fn = k.dxt == Dxt::k1   ? api().DecompressDXT1
              : k.dxt == Dxt::k3 ? api().DecompressDXT3
                                 : api().DecompressDXT5;
    fn(blocks.data(), out->data(), w, h, bpp);
}

TEST_F(ImDds, DecodersFollowTheFormulas) {
    // Random bytes are valid blocks of every kind and reach both colour modes and both alpha modes.
    struct {
        int w, h;
    } sizes[] = {{16, 16}, {13, 7}, {1, 1}, {4, 9}};
    for (const Kind& k : kKinds)
        for (auto s : sizes)
            for (int bpp : {24, 32}) {
                // Partial blocks count as whole ones: 13x7 takes 4 * 2 = 8 blocks.
                size_t blocks = static_cast<size_t>((s.w + 3) / 4) * static_cast<size_t>((s.h + 3) / 4);
                Bytes in = noise(blocks * k.block, static_cast<uint32_t>(s.w * 31 + bpp));
                // Sixteen guard bytes follow the pixels; a 1x1 picture at 24 bits gets 3 + 16 = 19
                // bytes. A decoder that wrote its whole 4x4 block would run into them.
                Bytes out(static_cast<size_t>(s.w) * s.h * bpp / 8 + 16, 0xCD);
                decodeWith(k, in, &out, s.w, s.h, bpp);
                Bytes want = referenceLevel(k.dxt, in, s.w, s.h, bpp);
                // Only the pixel part is compared, since the reference level has no guard bytes.
                EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(want.size())), want)
                    << k.fourcc << " " << s.w << "x" << s.h << " bpp " << bpp;
                EXPECT_EQ(out.back(), 0xCD) << "nothing written past the pixels";
            }
}

TEST_F(ImDds, Dxt1ThreeColourModeGivesTransparentIndex3) {
    // colour 0 = 0x0000 is not greater than colour 1 = 0xFFFF; every texel takes index 3.
    uint8_t block[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t rgba[4 * 4 * 4], rgb[4 * 4 * 3];
    api().DecompressDXT1(block, rgba, 4, 4, 32);
    api().DecompressDXT1(block, rgb, 4, 4, 24);
    // (0 + 2 * 248 + 1) / 3 = 165 for red and blue, (0 + 2 * 252 + 1) / 3 = 168 for green.
    EXPECT_EQ(Bytes(rgba, rgba + 4), (Bytes{165, 168, 165, 0}));
    EXPECT_EQ(Bytes(rgb, rgb + 3), (Bytes{165, 168, 165}));
    // Bytes 45 to 47 are the sixteenth texel, 15 * 3 bytes in, so the last texel is checked as
    // well as the first.
    EXPECT_EQ(Bytes(rgb + 45, rgb + 48), (Bytes{165, 168, 165}));
}

// libsquish widens 5:6:5 by repeating the high bits and interpolates without rounding; where the
// two decodings meet (end-point colours, explicit alpha, end-point alphas) they must agree.
TEST_F(ImDds, AgreesWithLibsquishWhereTheFormulasMeet) {
    for (const Kind& k : kKinds) {
        // Each of the 64 random blocks is decoded alone as a 4x4 picture, so texel t lies at byte
        // t * 4 in both outputs.
        Bytes in = noise(64 * k.block, 77);
        for (size_t b = 0; b < 64; ++b) {
            const uint8_t* block = &in[b * k.block];
            uint8_t ours[16 * 4], theirs[16 * 4];
            (k.dxt == Dxt::k1   ? api().DecompressDXT1
             : k.dxt == Dxt::k3 ? api().DecompressDXT3
                                : api().DecompressDXT5)(block, ours, 4, 4, 32);
            squish::Decompress(theirs, block, k.flags);
            // DXT3 and DXT5 put 8 bytes of alpha before the colour half; a DXT1 block is the
            // colour half alone.
            const uint8_t* colour = k.dxt == Dxt::k1 ? block : block + 8;
            // Two index bits per texel, lowest bits first. The top byte is widened to unsigned
            // before its shift, as shifting it as an int could reach the sign bit.
            uint32_t idx = static_cast<uint32_t>(colour[4] | colour[5] << 8 | colour[6] << 16) |
                           static_cast<uint32_t>(colour[7]) << 24;
            for (int t = 0; t < 16; ++t) {
                int i = (idx >> (2 * t)) & 3;
                // Indices 0 and 1 name the end points themselves; the others are interpolated,
                // where the two decoders round differently.
                if (i < 2) {
                    // Our channel has zeros in its low bits, so or-ing in its own top bits gives
                    // the libsquish value: 248 | 248 >> 5 = 255. Green has six bits, hence the
                    // shift by 6: 252 | 252 >> 6 = 255.
                    EXPECT_EQ(theirs[t * 4 + 0], ours[t * 4 + 0] | ours[t * 4 + 0] >> 5)
                        << k.fourcc << " block " << b;
                    EXPECT_EQ(theirs[t * 4 + 1], ours[t * 4 + 1] | ours[t * 4 + 1] >> 6)
                        << k.fourcc << " block " << b;
                    EXPECT_EQ(theirs[t * 4 + 2], ours[t * 4 + 2] | ours[t * 4 + 2] >> 5)
                        << k.fourcc << " block " << b;
                }
                // DXT3 stores alpha outright, so each texel can be compared; for DXT1 only the
                // end-point texels are, which are opaque.
                if (k.dxt == Dxt::k3 || (k.dxt == Dxt::k1 && i < 2)) {
                    EXPECT_EQ(theirs[t * 4 + 3], ours[t * 4 + 3]) << k.fourcc << " block " << b;
                }
                if (k.dxt == Dxt::k5) {
                    // The 16 alpha indices take three bits each, 48 bits in all, and start after
                    // the two end-point bytes. They need a 64-bit value.
                    uint64_t bits = 0;
                    for (int j = 0; j < 6; ++j)
                        bits |= static_cast<uint64_t>(block[2 + j]) << (8 * j);
                    int ai = static_cast<int>((bits >> (3 * t)) & 7);
                    // Alpha indices 0 and 1 are the end points. When the first is not greater than
                    // the second, 6 and 7 are the constants 0 and 255, which involve no rounding
                    // either.
                    if (ai < 2 || (block[0] <= block[1] && ai >= 6)) {
                        EXPECT_EQ(theirs[t * 4 + 3], ours[t * 4 + 3]) << k.fourcc << " block " << b;
                    }
                }
            }
        }
    }
}

// Takes only the first mipmap entries of imagesize, so a wrong level count fails the comparison as
// well as a wrong size.
std::vector<int> levelSizes(const txBitmap* b) {
    return std::vector<int>(b->imagesize, b->imagesize + b->mipmap);
}

TEST_F(ImDds, Dxt5ChainKeptOrDecoded) {
    ImApi& a = api();
    std::vector<Bytes> chain = levelChain(256, 256, squish::kDxt5, 9);
    writeBytes("t.dds", makeDds(256, 256, 9, "DXT5", concat(chain)));
    a.txOptions(33779, 1);
    txBitmap* b = load("t.dds");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 5);
    EXPECT_EQ(b->subtype, 33779);
    EXPECT_EQ(b->source, 4);
    EXPECT_EQ(b->fourcc, static_cast<int32_t>(fourccOf("DXT5")));
    EXPECT_EQ(b->bpp, 32);
    // The first level has 64 * 64 blocks of 16 bytes = 65536. The 2x2 and 1x1 levels still take a
    // whole block, so the sizes stop falling at 16.
    EXPECT_EQ(levelSizes(b), (std::vector<int>{65536, 16384, 4096, 1024, 256, 64, 16, 16, 16}));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Bytes(b->image[i], b->image[i] + b->imagesize[i]), chain[static_cast<size_t>(i)]);
    a.txFree(&b);

    struct {
        int quality, side, levels;
    } drops[] = {{1, 128, 8}, {2, 64, 7}, {3, 256, 9}};
    // Kept blocks can't be rescaled, so lower quality is had by leaving out leading levels:
    // quality 1 drops one, quality 2 two, and 3 drops none. The new first level is then chain[9 -
    // levels], for example chain[2] for quality 2.
    for (auto d : drops) {
        a.txOptions(2, d.quality);
        b = load("t.dds");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->width, d.side) << d.quality;
        EXPECT_EQ(b->height, d.side) << d.quality;
        EXPECT_EQ(b->mipmap, d.levels) << d.quality;
        EXPECT_EQ(Bytes(b->image[0], b->image[0] + b->imagesize[0]),
                  chain[static_cast<size_t>(9 - d.levels)]);
        a.txFree(&b);
    }
    // Quality goes back to 0, or the decoded load below would also be reduced.
    a.txOptions(2, 0);

    a.txOptions(33779, 0);
    // Option 3 is on wherever decoded pixels are compared with referenceLevel, whose bytes are
    // taken in the order red, green, blue.
    a.txOptions(3, 1);
    b = load("t.dds");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 1);
    EXPECT_EQ(b->subtype, 2);
    EXPECT_EQ(b->bpp, 32);
    EXPECT_EQ(b->mipmap, 9);
    EXPECT_EQ(b->imagesize[0], 262144);
    // A decoded 1x1 level needs 4 bytes but is given 64, the size of a 4x4 block at 32 bits. The
    // smallest decoded levels thus have an imagesize larger than their pixels.
    EXPECT_EQ(b->imagesize[8], 64);
    EXPECT_EQ(level0(b), referenceLevel(Dxt::k5, chain[0], 256, 256, 32));
    // Level 3 of a 256-pixel chain is 32x32; checking it shows that the decoder moves on by the
    // right number of block bytes per level.
    EXPECT_EQ(Bytes(b->image[3], b->image[3] + b->imagesize[3]),
              referenceLevel(Dxt::k5, chain[3], 32, 32, 32));
    a.txFree(&b);
}

TEST_F(ImDds, EveryKindDecodesToItsPixels) {
    ImApi& a = api();
    a.txOptions(3, 1);
    for (const Kind& k : kKinds) {
        std::vector<Bytes> chain = levelChain(12, 8, k.flags, 4); // 12x8, 6x4, 3x2, 1x1
        writeBytes("k.dds", makeDds(12, 8, 4, k.fourcc, concat(chain)));
        // The same file is loaded decoded and then kept, so only the option can account for the
        // difference.
        for (int keep : {0, 1}) {
            a.txOptions(k.opt, keep);
            txBitmap* b = load("k.dds");
            ASSERT_NE(b, nullptr) << k.fourcc;
            EXPECT_EQ(b->bpp, k.bpp);
            EXPECT_EQ(b->mipmap, 4);
            EXPECT_EQ(b->width, 12);
            if (keep) {
                EXPECT_EQ(b->type, 5);
                EXPECT_EQ(b->subtype, k.subtype);
                EXPECT_EQ(level0(b), chain[0]);
            } else {
                EXPECT_EQ(b->type, 1);
                // DXT1 decodes to 24 bits with subtype 0, the other two to 32 bits with subtype 2.
                EXPECT_EQ(b->subtype, k.dxt == Dxt::k1 ? 0 : 2);
                EXPECT_EQ(level0(b), referenceLevel(k.dxt, chain[0], 12, 8, k.bpp));
                Bytes last = referenceLevel(k.dxt, chain[3], 1, 1, k.bpp);
                // The level size is 64 at 24 bits too, so only the 3 or 4 bytes of the single
                // pixel are compared.
                EXPECT_EQ(b->imagesize[3], 64);
                EXPECT_EQ(Bytes(b->image[3], b->image[3] + last.size()), last);
            }
            a.txFree(&b);
        }
        a.txOptions(k.opt, 0);
    }
}

TEST_F(ImDds, KeptBlocksSkipTheFinishingSteps) {
    ImApi& a = api();
    std::vector<Bytes> chain = levelChain(8, 8, squish::kDxt1, 1);
    writeBytes("s.dds", makeDds(8, 8, 1, "DXT1", chain[0]));
    // The alpha map is named after the image ("s_a.dds"); its content makes it a TGA.
    writeBytes("s_a.dds", makeTga(8, 8, 8, true, Bytes(64, 9)));
    // Options 3, 4 and 2 ask for work on pixels. Kept blocks are not pixels, so each of these
    // requests must have no effect until 33776 is turned off below.
    a.txOptions(3, 1);
    a.txOptions(4, 1);
    a.txOptions(2, 2);
    a.txOptions(33776, 1);
    txBitmap* b = load("s.dds");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 5);
    EXPECT_EQ(b->width, 8);
    EXPECT_EQ(level0(b), chain[0]) << "not swapped, flipped, scaled or given an alpha map";
    a.txFree(&b);

    a.txOptions(33776, 0);
    b = load("s.dds");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 1);
    // Quality 2 halves twice, 8 to 4 to 2. With one level in the file there is none to drop, so
    // the pixels themselves are reduced.
    EXPECT_EQ(b->width, 2) << "a decoded single level is scaled";
    EXPECT_EQ(b->bpp, 32) << "and takes its alpha map";
    // The map is 9 throughout, so the alpha is 9 whatever order scaling and joining the map come
    // in.
    EXPECT_EQ(b->image[0][3], 9);
    a.txFree(&b);
}

TEST_F(ImDds, DecisionSwitches) {
    ImApi& a = api();
    std::vector<Bytes> chain = levelChain(4, 4, squish::kDxt3, 1);
    writeBytes("d.dds", makeDds(4, 4, 1, "DXT3", chain[0]));
    // Blocks stay packed only if option 0 is exactly 1, the option of the format is on and the
    // command word is 0. Each row after the first breaks one of these, and 2 for option 0 counts
    // as a break.
    struct {
        int decompression, dxt3, cmd, type;
    } cases[] = {{1, 1, 0, 5}, {0, 1, 0, 1}, {1, 0, 0, 1}, {2, 1, 0, 1}, {1, 1, 2, 1}};
    for (auto c : cases) {
        // The option of the format is turned off first and gets its value last, when the command
        // word and option 0 are already those of the case.
        a.txOptions(33778, 0);
        *a.txCMDParam = c.cmd;
        a.txOptions(0, c.decompression);
        a.txOptions(33778, c.dxt3);
        txBitmap* b = load("d.dds");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->type, c.type) << c.decompression << " " << c.dxt3 << " " << c.cmd;
        EXPECT_EQ(b->subtype, c.type == 5 ? 33778 : 2);
        a.txFree(&b);
    }
    *a.txCMDParam = 0;
}

TEST_F(ImDds, LevelLimits) {
    ImApi& a = api();
    a.txOptions(33776, 1);
    // A header naming more levels than halving allows: the chain ends at 1x1.
    std::vector<Bytes> chain = levelChain(8, 8, squish::kDxt1, 4);
    // Halving 8x8 gives sides 8, 4, 2 and 1, so four levels are read although the header says 20.
    writeBytes("m.dds", makeDds(8, 8, 20, "DXT1", concat(chain)));
    txBitmap* b = load("m.dds");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mipmap, 4);
    a.txFree(&b);
    // Two levels at quarter quality keep the last one.
    writeBytes("two.dds", makeDds(8, 8, 2, "DXT1", concat({chain[0], chain[1]})));
    // Quality 2 would drop two levels, which is all the file has. The drop stops one short,
    // leaving the 4x4 level.
    a.txOptions(2, 2);
    b = load("two.dds");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mipmap, 1);
    EXPECT_EQ(b->width, 4);
    EXPECT_EQ(level0(b), chain[1]);
    a.txFree(&b);
    a.txOptions(2, 0);
    // A full chain from 16384 pixels: no level is stored beyond the thirteenth.
    Bytes big;
    int w = 16384, h = 4;
    for (int l = 0; l < 15; ++l) {
        // The level contents don't matter here, only their sizes: blocks are rounded up per side
        // and take 8 bytes each in DXT1. The width 16384 halves 14 times to 1, which makes 15
        // levels.
        big.resize(big.size() + static_cast<size_t>((w + 3) / 4) * static_cast<size_t>((h + 3) / 4) * 8,
                   0x11);
        w = std::max(w / 2, 1), h = std::max(h / 2, 1);
    }
    writeBytes("big.dds", makeDds(16384, 4, 15, "DXT1", big));
    b = load("big.dds");
    ASSERT_NE(b, nullptr);
    // The count must stop at the levels that were stored; code that loops up to mipmap would
    // otherwise read past the arrays.
    EXPECT_EQ(b->mipmap, 13);
    a.txFree(&b);
}

TEST_F(ImDds, DdzPackedAndRawLevels) {
    ImApi& a = api();
    a.txOptions(3, 1);
    std::vector<Bytes> chain = levelChain(16, 16, squish::kDxt5, 5);
    // Packed and raw records alternate, so the reader has to decide anew at each level from the
    // sign of its length.
    Bytes records = concat({ddzLevel(chain[0], true), ddzLevel(chain[1], false), ddzLevel(chain[2], true),
                            ddzLevel(chain[3], false), ddzLevel(chain[4], true)});
    for (const char* magic : {"PKD ", "DDZ "}) {
        writeBytes("z.ddz", makeDdz(magic, 16, 16, "DXT5", 5, records));
        for (int keep : {1, 0}) {
            a.txOptions(33779, keep);
            txBitmap* b = load("z.ddz");
            ASSERT_NE(b, nullptr) << magic;
            EXPECT_EQ(b->source, 5);
            // A record from a DDZ file has source 5 and fourcc 0, where one from a DDS file has
            // source 4 and the code from its header. txSave relies on a DDS origin, see the writer
            // test.
            EXPECT_EQ(b->fourcc, 0);
            EXPECT_EQ(b->mipmap, 5);
            EXPECT_EQ(b->bpp, 32);
            for (int i = 0; i < 5; ++i) {
                int side = 16 >> i;
                Bytes want = keep ? chain[static_cast<size_t>(i)]
                                  : referenceLevel(Dxt::k5, chain[static_cast<size_t>(i)], side, side, 32);
                EXPECT_EQ(Bytes(b->image[i], b->image[i] + want.size()), want) << magic << " level " << i;
                // Kept levels have the exact block size. Decoded ones have 4 bytes per pixel but
                // at least 64: the 2x2 level needs 16 and gets 64.
                EXPECT_EQ(b->imagesize[i],
                          keep ? static_cast<int>(want.size()) : std::max(side * side * 4, 64));
            }
            EXPECT_EQ(b->type, keep ? 5 : 1);
            a.txFree(&b);
        }
    }
    a.txOptions(33779, 1);
    // To drop level 0 the reader must still get past its packed record to find the raw record of
    // level 1.
    a.txOptions(2, 1);
    writeBytes("z.ddz", makeDdz("PKD ", 16, 16, "DXT5", 5, records));
    txBitmap* b = load("z.ddz");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 8);
    EXPECT_EQ(b->mipmap, 4);
    EXPECT_EQ(level0(b), chain[1]);
    a.txFree(&b);
}

TEST_F(ImDds, DdzWriterRoundTrip) {
    ImApi& a = api();
    std::vector<Bytes> chain = levelChain(64, 64, squish::kDxt1, 7);
    chain[0].clear(); // one block repeated: a level that packs for sure
    // chain[6] is the 1x1 level, a single 8-byte block. A 64x64 level has 16 * 16 = 256 blocks, so
    // the repeats fill its 2048 bytes exactly.
    for (int i = 0; i < 256; ++i)
        chain[0].insert(chain[0].end(), chain[6].begin(), chain[6].end());
    writeBytes("w.dds", makeDds(64, 64, 7, "DXT1", concat(chain)));
    a.txOptions(33776, 1);
    txBitmap* b = load("w.dds");
    ASSERT_NE(b, nullptr);
    // The folder does not exist, so opening fails with result 2. The record must survive this, as
    // it is saved again right after.
    EXPECT_EQ(a.txSave(5, "no-such-dir/w.ddz", b), -1);
    EXPECT_EQ(a.txGetResult(), 2);
    ASSERT_EQ(a.txSave(5, "w.ddz", b), 0);
    // Level 0 of a smooth image packs; the 8-byte levels do not and are stored raw.
    Bytes file = readBytes("w.ddz");
    glider::ByteReader in(file.data(), file.size());
    char magic[4];
    int16_t w, h, mips;
    uint32_t fourcc;
    // The header is 14 bytes without padding. The reads are joined by && because their order is
    // the file layout and a failed read must stop the rest.
    ASSERT_TRUE(in.readBytes(magic, 4) && in.readI16LE(&w) && in.readI16LE(&h) && in.readU32LE(&fourcc) &&
                in.readI16LE(&mips));
    EXPECT_EQ(std::string(magic, 4), "PKD ");
    EXPECT_EQ(w, 64);
    EXPECT_EQ(fourcc, fourccOf("DXT1"));
    EXPECT_EQ(mips, 7);
    std::vector<int32_t> lengths;
    for (int i = 0; i < mips; ++i) {
        int32_t n;
        ASSERT_TRUE(in.readI32LE(&n));
        lengths.push_back(n);
        // The sign only tells packed from raw; the magnitude is the number of bytes to step over
        // in both cases.
        ASSERT_TRUE(in.skip(static_cast<size_t>(n > 0 ? n : -n)));
    }
    EXPECT_TRUE(in.atEnd());
    EXPECT_GT(lengths[0], 0);
    // The length counts the 12-byte block head too, so even with it the packed level has to be
    // smaller than its 2048 raw bytes.
    EXPECT_LT(lengths[0], 2048);
    EXPECT_EQ(lengths[6], -8);
    // Option 33776 is still on, so the blocks come back undecoded and can be compared byte by byte
    // with the source chain.
    txBitmap* z = load("w.ddz");
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(z->mipmap, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Bytes(z->image[i], z->image[i] + z->imagesize[i]), chain[static_cast<size_t>(i)]);
    a.txFree(&z);
    a.txFree(&b);

    // Only kept blocks read from a DDS file can be written.
    writeBytes("t.tga", makeTga(4, 4, 24, true, Bytes(48, 1)));
    b = load("t.tga");
    EXPECT_EQ(a.txSave(5, "t.ddz", b), -1);
    EXPECT_EQ(a.txGetResult(), 1000);
    a.txFree(&b);
    // The same DDS file loaded decoded holds pixels, not blocks, so its origin alone is not enough
    // for the writer.
    a.txOptions(33776, 0);
    b = load("w.dds");
    EXPECT_EQ(a.txSave(5, "t.ddz", b), -1);
    EXPECT_EQ(a.txGetResult(), 1000);
    a.txFree(&b);
}

TEST_F(ImDds, LogLinesWhenAsked) {
    ImApi& a = api();
    std::vector<Bytes> chain = levelChain(8, 8, squish::kDxt1, 4);
    writeBytes("log.dds", makeDds(8, 8, 4, "DXT1", concat(chain)));
    a.txOptions(1, 1);
    a.txOptions(33776, 1);
    txBitmap* b = load("log.dds");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a.txSave(5, "log.ddz", b), 0);
    a.txFree(&b);
    std::string log = logText();
    // The expected lines follow from the file: 8x8 in DXT1 is four blocks of 8 bytes, hence
    // imagesize 32, and level 3 is one 8-byte block, which is stored raw.
    for (const char* line :
         {"[tx] Load bitmap: log.dds\n", "[tx] type: Windows DirectDrawSurface (DDS)\n",
          "[tx][dds] DDS: log.dds\n", "[tx][dds]  size: 8x8 bits: 24 (DXT1)\n",
          "[tx][dds]  mipmap level: 4\n", "[tx][dds]  decode: no\n", "[tx] size: 8x8 bits: 24\n",
          "[tx] imagesize: 32\n", "[tx][ddz]  write : log.ddz\n", "[tx][ddz]   - fourcc : DXT1\n",
          "[tx][ddz]   - level 3 : not compressed\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

// A packed DDZ level record of `length` bytes (below the block head's 12) for a 4 x 4 DXT5 level:
// the unpacked size that level needs, then `packed` as the stream length, then zeros.
Bytes packedRecordCutShort(int32_t length, int32_t packed) {
    glider::ByteWriter out;
    out.writeI32LE(length);
    out.writeI32LE(16);
    out.writeI32LE(packed);
    // The two words just written count towards length but the length word itself does not. A
    // length of 8 therefore leaves no zeros and 11 leaves three; length must not be below 8.
    out.writeZeros(static_cast<size_t>(length) - 8);
    return out.data;
}

TEST_F(ImDds, TruncatedAndDamagedFiles) {
    std::vector<Bytes> chain = levelChain(16, 16, squish::kDxt5, 5);
    Bytes dds = makeDds(16, 16, 5, "DXT5", concat(chain));
    Bytes packed0 = ddzLevel(chain[0], true);
    Bytes ddz = makeDdz("PKD ", 16, 16, "DXT5", 2, concat({packed0, ddzLevel(chain[1], false)}));
    Bytes wrongSize = makeDdz("PKD ", 8, 8, "DXT5", 1, packed0); // unpacks to 256 bytes, 8x8 needs 64
    // Offsets used by the edits: in DDS, height is at 12, width at 16 and the fourcc at 84. In
    // DDZ, width is at 4, the level count at 12 and the first record at 14: its length, then a
    // 12-byte head whose second word is the stream length, then the stream. So 14 + 4 + 4 is the
    // stream length, and 14 + 4 + 12 + 2 lies just behind the two-byte zlib header.
    struct {
        const char* what;
        Bytes file;
        // Damage inside a packed stream reports 7, while sizes that do not add up report 1002 and
        // an unknown format 1005.
        int code;
    } cases[] = {
        {"dds header", cut(dds, 100), 1002},
        {"dds last level", cut(dds, dds.size() - 1), 1002},
        {"dds first level", cut(dds, 200), 1002},
        {"dds width 0", with(dds, 16, {0, 0, 0, 0}), 1002},
        {"dds too high", with(dds, 12, {0x01, 0x00, 0x01, 0x00}), 1002},
        {"dds unknown fourcc", with(dds, 84, {'A', 'T', 'I', '2'}), 1005},
        {"ddz header", cut(ddz, 10), 1002},
        {"ddz level length", cut(ddz, 16), 1002},
        {"ddz packed level", cut(ddz, 14 + 4 + packed0.size() / 2), 1002},
        {"ddz raw level", cut(ddz, ddz.size() - 3), 1002},
        {"ddz no levels", with(ddz, 12, {0, 0}), 1002},
        {"ddz negative width", with(ddz, 4, {0xF0, 0xFF}), 1002},
        {"ddz unpacked size", wrongSize, 1002},
        {"ddz block past its length", with(ddz, 14 + 4 + 4, {0xFF, 0xFF, 0x00, 0x00}), 1002},
        {"ddz damaged packed level", with(ddz, 14 + 4 + 12 + 2, {0x5A, 0xA5}), 7},
        {"ddz raw level of the wrong size", makeDdz("PKD ", 4, 4, "DXT5", 1, ddzLevel(Bytes(8, 0), false)),
         1002},
        // A packed record shorter than the 12-byte head of its compressed block, last in the file:
        // the head's stream length must not be trusted past the record.
        {"ddz packed record of 8 bytes", makeDdz("PKD ", 4, 4, "DXT5", 1, packedRecordCutShort(8, 0x100000)),
         1002},
        {"ddz packed record of 11 bytes", makeDdz("PKD ", 4, 4, "DXT5", 1, packedRecordCutShort(11, 0)),
         1002},
    };
    api().txOptions(33779, 1);
    // Kept and decoded loads are both tried, since either must give the same code and release what
    // it had allocated; the fixture counts the tracked blocks afterwards.
    for (int keep : {1, 0}) {
        api().txOptions(33779, keep);
        for (auto& c : cases) {
            SCOPED_TRACE(c.what);
            // The third letter of the label, s or z, chooses the extension, so a new case must
            // start its label with dds or ddz.
            std::string name = std::string("bad.") + (c.what[2] == 's' ? "dds" : "ddz");
            writeBytes(name, c.file);
            expectLoadError(name.c_str(), c.code);
        }
    }
}

} // namespace
