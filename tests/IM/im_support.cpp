// Test helpers for the image module (see im_support.h).
#include "im_support.h"

#include "glider/bytes.h"

#include <squish.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Stays null until the module has started; then it points to the static object in loadOnce, which
// the tests share.
ImApi* loaded = nullptr;
std::string startDir; // Base's log lives here

// A failed ASSERT only returns from this function, so loaded stays null and api() has to check it
// again.
void loadOnce() {
    // Static, because the pointer kept in loaded must outlive this call.
    static ImApi a;
    std::string why;
    startDir = enterModulesFolder("im-start");
    ASSERT_FALSE(startDir.empty());
    ASSERT_TRUE(imStart(&a, {"-v"}, &why)) << why;
    loaded = &a;
}

} // namespace

// Starts the module on first use. Its state, options and log carry over from test to test, which
// is why ImTest::SetUp sets the options anew.
ImApi& api() {
    if (!loaded) loadOnce();
    if (!loaded) {
        ADD_FAILURE() << "IM is not loaded";
        // There is no object to return a reference to, so the run ends here, after the failure has
        // been recorded.
        std::abort();
    }
    return *loaded;
}

// Reads from the start folder, as the log stays there while each test works in a folder of its
// own. The text covers the run so far, not just the current test.
std::string logText() {
    return readFile(startDir + "/debug.log");
}

// Counts the tracked blocks by having Base write its memory list to a temporary file and counting
// the lines that end in " bytes". It depends on that wording.
int liveBlocks() {
    ImApi& a = api();
    // mkstemp writes the final name over the X characters, so this must be a writable array. The
    // descriptor is closed at once because SYS_MemInfo takes a path.
    char path[] = "/tmp/glider-im-mem-XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    a.base.SYS_MemInfo(path);
    std::string text = readFile(path);
    unlink(path);
    int n = 0;
    for (size_t pos = 0; (pos = text.find(" bytes\n", pos)) != std::string::npos; ++pos)
        ++n;
    return n;
}

void ImTest::SetUp() {
    ImApi& a = api();
    dir = enterModulesFolder("im");
    ASSERT_FALSE(dir.empty());
    // Pairs of option number and value. An option that a test changes has to be listed here, or
    // its value would leak into the next test.
    const int defaults[][2] = {{0, 1},   {1, 0}, {2, 0},  {3, 0},  {4, 0},     {5, 1},     {6, 1},
                               {7, 100}, {8, 0}, {9, 75}, {11, 9}, {33776, 0}, {33778, 0}, {33779, 0}};
    *a.txCMDParam = 0; // an earlier txInit may have read "disable-dxt*" words
    for (auto& d : defaults)
        ASSERT_EQ(a.txOptions(d[0], d[1]), 0);
    // Taken last, so that blocks the module already holds, or gets while options are set, are not
    // blamed on the test.
    blocksAtStart = liveBlocks();
}

void ImTest::TearDown() {
    // Records that a test forgets to free are caught here, as are blocks that a failed load leaves
    // behind.
    EXPECT_EQ(liveBlocks(), blocksAtStart) << "tracked blocks left behind";
}

void writeBytes(const std::string& name, const Bytes& data) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes readBytes(const std::string& name) {
    std::string s = readFile(name);
    return Bytes(s.begin(), s.end());
}

// Works on its own copy, so one good file can serve many damaged cases. A keep beyond the size
// would pad with zeros instead of cutting.
Bytes cut(Bytes b, size_t keep) {
    b.resize(keep);
    return b;
}

// Overwrites bytes in a copy and keeps the length. There is no bounds check: at plus the number of
// bytes must not exceed the size.
Bytes with(Bytes b, size_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t v : bytes)
        b[at++] = v;
    return b;
}

// Repeatable pseudo-random bytes from a xorshift generator: the same seed gives the same data, so
// a failure can be reproduced.
Bytes noise(size_t n, uint32_t seed) {
    Bytes out(n);
    // A xorshift state of zero would stay zero for good; the added 1 lets seed 0 start from 1.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 8);
    }
    return out;
}

txBitmap* load(const char* name) {
    txBitmap* b = api().txLoad(name);
    // Read straight after the load, before another call can replace the code. The checks here do
    // not stop the test, so callers must still test for null.
    int err = api().txGetResult();
    EXPECT_NE(b, nullptr) << name << " failed with " << err;
    EXPECT_EQ(err, 0) << name;
    return b;
}

void expectLoadError(const char* name, int code) {
    txBitmap* b = api().txLoad(name);
    EXPECT_EQ(b, nullptr) << name;
    EXPECT_EQ(api().txGetResult(), code) << name;
    EXPECT_EQ(api().txGetResult(), 0) << "reading the code clears it";
    // If the load succeeds against expectation, the record is freed so that the block count does
    // not fail as well.
    if (b) api().txFree(&b);
}

Bytes level0(const txBitmap* b) {
    return Bytes(b->image[0], b->image[0] + b->imagesize[0]);
}

// Builds an uncompressed TGA: an 18-byte header, then the id, the colour map and the pixels, in
// that order.
Bytes makeTga(int w, int h, int depth, bool topDown, const Bytes& pixels, const Bytes& colourMap,
              int cmapEntryBits, const std::string& id) {
    glider::ByteWriter out;
    // The number of entries follows from the size of the map: 768 bytes at 24 bits per entry are
    // 256 entries.
    int entries = colourMap.empty() ? 0 : static_cast<int>(colourMap.size()) / (cmapEntryBits / 8);
    out.writeU8(static_cast<uint8_t>(id.size()));
    out.writeU8(entries ? 1 : 0);
    // TGA image types: 1 is colour-mapped, 3 is grey and 2 is true colour. A colour map decides
    // before the depth does, as mapped pixels can be 8 bits deep too.
    out.writeU8(entries ? 1 : depth == 8 ? 3 : 2);
    out.writeU16LE(0);
    out.writeU16LE(static_cast<uint16_t>(entries));
    out.writeU8(static_cast<uint8_t>(entries ? cmapEntryBits : 0));
    out.writeU16LE(0);
    out.writeU16LE(0);
    out.writeI16LE(static_cast<int16_t>(w));
    out.writeI16LE(static_cast<int16_t>(h));
    out.writeU8(static_cast<uint8_t>(depth));
    // Bit 0x20 puts the first row at the top; without it TGA rows run from the bottom up.
    out.writeU8(topDown ? 0x20 : 0);
    out.writeBytes(id.data(), id.size());
    out.writeBytes(colourMap.data(), colourMap.size());
    out.writeBytes(pixels.data(), pixels.size());
    return out.data;
}

// The first character lands in the lowest byte, so a little-endian write puts the letters in
// reading order. Going through uint8_t keeps a negative char from spreading its sign bits.
uint32_t fourccOf(const char* s) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24);
}

// Writes the 4-byte magic and the 124-byte header, 128 bytes in all, then the levels. mipCount is
// not checked against levels, so a test can make the header claim more than there is.
Bytes makeDds(int w, int h, int mipCount, const char* fourcc, const Bytes& levels) {
    glider::ByteWriter out;
    out.writeBytes("DDS ", 4);
    out.writeU32LE(124);
    out.writeU32LE(0x000A1007); // caps, height, width, pixel format, mipmap count, linear size
    out.writeU32LE(static_cast<uint32_t>(h));
    out.writeU32LE(static_cast<uint32_t>(w));
    out.writeU32LE(0);
    out.writeU32LE(0);
    out.writeU32LE(static_cast<uint32_t>(mipCount));
    out.writeZeros(4 + 40); // AlphaBitDepth, NotUsed
    out.writeU32LE(32);     // Size2
    out.writeU32LE(4);      // Flags2: FourCC
    out.writeU32LE(fourccOf(fourcc));
    // The fourcc ends at byte 88; zeros fill the header up to 128, where the first level starts.
    out.writeZeros(128 - 88);
    out.writeBytes(levels.data(), levels.size());
    return out.data;
}

// A raw record has its length negated in front of the blocks. A packed one has a positive length,
// then unpacked size, packed size and checksum, then the zlib stream.
Bytes ddzLevel(const Bytes& blocks, bool pack) {
    glider::ByteWriter out;
    if (!pack) {
        out.writeI32LE(-static_cast<int32_t>(blocks.size()));
        out.writeBytes(blocks.data(), blocks.size());
        return out.data;
    }
    // compressBound gives the worst case for the buffer; compress2 then sets packedSize to the
    // real length, and the buffer is cut to it.
    uLongf packedSize = compressBound(blocks.size());
    Bytes packed(packedSize);
    EXPECT_EQ(compress2(packed.data(), &packedSize, blocks.data(), blocks.size(), 9), Z_OK);
    packed.resize(packedSize);
    // The 12 are the three words that follow: a stream of 100 bytes gets the length 112.
    out.writeI32LE(static_cast<int32_t>(packed.size() + 12));
    out.writeI32LE(static_cast<int32_t>(blocks.size()));
    out.writeI32LE(static_cast<int32_t>(packed.size()));
    // The checksum covers the packed bytes, not the blocks they unpack to.
    out.writeU32LE(static_cast<uint32_t>(crc32(0, packed.data(), static_cast<uInt>(packed.size()))));
    out.writeBytes(packed.data(), packed.size());
    return out.data;
}

// A 14-byte header, then the records as given. As in makeDds, mipCount is not compared with what
// follows.
Bytes makeDdz(const char* magic, int w, int h, const char* fourcc, int mipCount, const Bytes& levelRecords) {
    glider::ByteWriter out;
    out.writeBytes(magic, 4);
    out.writeI16LE(static_cast<int16_t>(w));
    out.writeI16LE(static_cast<int16_t>(h));
    out.writeU32LE(fourccOf(fourcc));
    out.writeI16LE(static_cast<int16_t>(mipCount));
    out.writeBytes(levelRecords.data(), levelRecords.size());
    return out.data;
}

Bytes squishCompress(const Bytes& rgba, int w, int h, int flags) {
    Bytes out(static_cast<size_t>(squish::GetStorageRequirements(w, h, flags)));
    squish::CompressImage(rgba.data(), w, h, out.data(), flags | squish::kColourRangeFit);
    return out;
}

// Draws each level anew at its own size instead of shrinking the one before. The level number
// shifts the blue channel, so most mix-ups between levels show in the bytes.
std::vector<Bytes> levelChain(int w, int h, int flags, int levels) {
    std::vector<Bytes> chain;
    for (int l = 0; l < levels; ++l) {
        Bytes rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<uint8_t>(x * 255 / w);
                p[1] = static_cast<uint8_t>(y * 255 / h);
                p[2] = static_cast<uint8_t>((x + y) * 7 + l * 40);
                // From x = 86 on the value is negative and the cast wraps it: 255 - 258 = -3
                // becomes 253.
                p[3] = static_cast<uint8_t>(255 - x * 3);
            }
        chain.push_back(squishCompress(rgba, w, h, flags));
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    return chain;
}

namespace {
// Widens 5:6:5 by shifting only, leaving the low bits zero, so full white is 248, 252, 248 and not
// 255.
void expand(uint16_t c, int rgb[3]) {
    rgb[0] = (c >> 11) * 8;
    rgb[1] = ((c >> 5) & 63) * 4;
    rgb[2] = (c & 31) * 8;
}
} // namespace

// Decodes one block the plain way, by building tables of four colours and eight alphas and looking
// up each texel. This is what the module's decoders are measured against.
void referenceBlock(Dxt kind, const uint8_t* block, uint8_t out[16][4]) {
    const uint8_t* colour = kind == Dxt::k1 ? block : block + 8;
    uint16_t c0 = static_cast<uint16_t>(colour[0] | colour[1] << 8),
             c1 = static_cast<uint16_t>(colour[2] | colour[3] << 8);
    int e0[3], e1[3];
    expand(c0, e0);
    expand(c1, e1);
    int table[4][4];
    for (int i = 0; i < 3; ++i) {
        table[0][i] = e0[i];
        table[1][i] = e1[i];
        // Only DXT1 uses the order of the end points to choose a mode; the other kinds have four
        // colours whatever the order.
        bool four = kind != Dxt::k1 || c0 > c1;
        table[2][i] = four ? (2 * e0[i] + e1[i] + 1) / 3 : (e0[i] + e1[i]) / 2;
        // Entry 3 is computed alike in both modes; in the three-colour mode only its alpha
        // changes, to 0.
        table[3][i] = (e0[i] + 2 * e1[i] + 1) / 3;
    }
    table[0][3] = table[1][3] = table[2][3] = 255;
    table[3][3] = kind == Dxt::k1 && c0 <= c1 ? 0 : 255;
    uint32_t idx = static_cast<uint32_t>(colour[4] | colour[5] << 8 | colour[6] << 16) |
                   static_cast<uint32_t>(colour[7]) << 24;
    for (int k = 0; k < 16; ++k)
        for (int i = 0; i < 4; ++i)
            out[k][i] = static_cast<uint8_t>(table[(idx >> (2 * k)) & 3][i]);
    if (kind == Dxt::k3) {
        for (int k = 0; k < 16; ++k) {
            // The even texel of a pair is in the low half of the byte. Multiplying by 17 spreads 0
            // to 15 evenly over 0 to 255.
            int nibble = (block[k / 2] >> ((k % 2) * 4)) & 15;
            out[k][3] = static_cast<uint8_t>(nibble * 17);
        }
    } else if (kind == Dxt::k5) {
        int a0 = block[0], a1 = block[1], a[8] = {a0, a1};
        // With a0 greater than a1 there are six steps in between: 255 and 0 give a[2] = (6 * 255 +
        // 3) / 7 = 219. Otherwise there are four, and entries 6 and 7 are fixed: 0 and 255 give
        // a[2] = (255 + 2) / 5 = 51.
        if (a0 > a1) {
            a[2] = (6 * a0 + a1 + 3) / 7, a[3] = (5 * a0 + 2 * a1 + 3) / 7, a[4] = (4 * a0 + 3 * a1 + 3) / 7;
            a[5] = (3 * a0 + 4 * a1 + 3) / 7, a[6] = (2 * a0 + 5 * a1 + 3) / 7, a[7] = (a0 + 6 * a1 + 3) / 7;
        } else {
            a[2] = (4 * a0 + a1 + 2) / 5, a[3] = (3 * a0 + 2 * a1 + 2) / 5, a[4] = (2 * a0 + 3 * a1 + 2) / 5;
            a[5] = (a0 + 4 * a1 + 2) / 5, a[6] = 0, a[7] = 255;
        }
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i)
            bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
        for (int k = 0; k < 16; ++k)
            out[k][3] = static_cast<uint8_t>(a[(bits >> (3 * k)) & 7]);
    }
}

// Walks the blocks row by row and copies their texels into a tightly packed picture.
Bytes referenceLevel(Dxt kind, const Bytes& blocks, int w, int h, int bpp) {
    int p = bpp / 8;
    size_t blockBytes = kind == Dxt::k1 ? 8 : 16;
    Bytes out(static_cast<size_t>(w) * h * p);
    size_t b = 0;
    for (int by = 0; by < h; by += 4)
        for (int bx = 0; bx < w; bx += 4, b += blockBytes) {
            uint8_t tex[16][4];
            referenceBlock(kind, &blocks[b], tex);
            for (int k = 0; k < 16; ++k) {
                int x = bx + k % 4, y = by + k / 4;
                // Blocks at the right and bottom edges may reach outside: at width 13 the last
                // block starts at x = 12 and only its first column is used. Copying p bytes drops
                // the alpha at 24 bits.
                if (x < w && y < h)
                    std::memcpy(&out[(static_cast<size_t>(y) * w + x) * p], tex[k], static_cast<size_t>(p));
            }
        }
    return out;
}
