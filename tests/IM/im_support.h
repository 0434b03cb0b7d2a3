// Test helpers for the image module: loads Base (as a separate program would) and then IM through
// Base's module loader, resolves every tx name, and builds the test's own fixture files (TGA, DDS
// and DDZ byte by byte, DXT blocks with libsquish) plus a reference DXT decoder written straight
// from the formulas.
#pragma once

#include "IM.h"
#include "im_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// Base and IM, loaded once per test program.
ImApi& api();

// Number of tracked blocks alive in Base right now.
int liveBlocks();

// Every IM test: a fresh temporary current directory holding a link to the runtime folder's
// Modules, IM's settings back at their defaults, and a check that the test left no tracked block
// behind.
class ImTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Takes blocks that the test leaves alive on purpose (Base's option words) as the new start.
    void recount() { blocksAtStart = liveBlocks(); }
    std::string dir;
    int blocksAtStart = 0;
};

// Base's log so far.
std::string logText();
// Writes bytes to a file of the current directory.
void writeBytes(const std::string& name, const Bytes& data);
Bytes readBytes(const std::string& name);
// A deterministic pseudo-random byte sequence.
Bytes noise(size_t n, uint32_t seed);

// A record over test-owned pixels for the writers, which only read it.
struct Picture {
    txBitmap rec{};
    Bytes px;
    Picture(int w, int h, int bpp, int type, int subtype, Bytes pixels) : px(std::move(pixels)) {
        rec = txBitmapOver(w, h, bpp, type, subtype, px.data(), px.size());
    }
};

// Damaged copies of a file: the first `keep` bytes, or `bytes` written over it from `at` on.
Bytes cut(Bytes b, size_t keep);
Bytes with(Bytes b, size_t at, std::initializer_list<uint8_t> bytes);

// Loads `name` and checks the result; releases nothing.
txBitmap* load(const char* name);
// Loads and expects failure with `code` (and txGetResult clearing it).
void expectLoadError(const char* name, int code);
// Level 0 of a record as bytes.
Bytes level0(const txBitmap* b);

// ---- Fixture files ------------------------------------------------------------------------------
// An uncompressed TGA: pixels in file order (rows bottom first unless topDown).
Bytes makeTga(int w, int h, int depth, bool topDown, const Bytes& pixels, const Bytes& colourMap = {},
              int cmapEntryBits = 24, const std::string& id = "");
// A DDS file from its header fields and the level bytes that follow.
Bytes makeDds(int w, int h, int mipCount, const char* fourcc, const Bytes& levels);
// One DDZ level record: packed with zlib in a Base compressed block when `pack`, else raw.
Bytes ddzLevel(const Bytes& blocks, bool pack);
Bytes makeDdz(const char* magic, int w, int h, const char* fourcc, int mipCount, const Bytes& levelRecords);
// DXT blocks of a w x h RGBA image, compressed by libsquish (flags: squish::kDxt1/3/5).
Bytes squishCompress(const Bytes& rgba, int w, int h, int flags);
// The chain of levels (largest first, halving to 1x1) of a smooth RGBA test image.
std::vector<Bytes> levelChain(int w, int h, int flags, int levels);
uint32_t fourccOf(const char* s);

// Reference decoding of one DXT block (16 RGBA texels) straight from the formulas.
enum class Dxt { k1, k3, k5 };
void referenceBlock(Dxt kind, const uint8_t* block, uint8_t out[16][4]);
// Reference decoding of a whole level into w x h pixels of `bpp`/8 bytes.
Bytes referenceLevel(Dxt kind, const Bytes& blocks, int w, int h, int bpp);
