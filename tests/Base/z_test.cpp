// Compressed blocks.
#include "base_run.h"

#include "glider/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>
#include <zlib.h>

namespace {

class Compression : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(run.start()); }
    void TearDown() override { EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos); }

    struct Header {
        // src_size is the length of the original data and dst_size that of the compressed stream
        // behind the header, without the 12 header bytes.
        int32_t src_size = 0, dst_size = 0;
        uint32_t crc = 0;
    };
    static Header header(const void* block) {
        // The fields are read one by one in stored order, low byte first, so the result does not
        // depend on struct layout or on the byte order of the machine.
        glider::ByteReader r(block, 12);
        Header h;
        r.readI32LE(&h.src_size);
        r.readI32LE(&h.dst_size);
        r.readU32LE(&h.crc);
        return h;
    }
    // A block with a header of our own choosing over a real stream.
    static std::vector<uint8_t> block(int32_t src_size, int32_t dst_size, const std::vector<uint8_t>& stream,
                                      bool goodCrc = true) {
        glider::ByteWriter w;
        w.writeI32LE(src_size);
        w.writeI32LE(dst_size);
        // The checksum covers the compressed stream alone, not the two sizes before it. A test can
        // therefore put a false size over a stream whose checksum still matches. With goodCrc
        // false a 0 is stored instead.
        w.writeU32LE(
            goodCrc ? static_cast<uint32_t>(crc32(0, stream.data(), static_cast<uInt>(stream.size()))) : 0);
        w.writeBytes(stream.data(), stream.size());
        return w.data;
    }
    static std::vector<uint8_t> zlibStream(const std::vector<uint8_t>& data) {
        // compressBound gives the largest size the stream can need. compress2 takes len as the
        // room available and sets it to the bytes used, and the resize cuts the rest. Even empty
        // data gives a stream of a few bytes.
        uLongf len = compressBound(static_cast<uLong>(data.size()));
        std::vector<uint8_t> out(len);
        compress2(out.data(), &len, data.data(), static_cast<uLong>(data.size()), 9);
        out.resize(len);
        return out;
    }

    BaseRun run;
    BaseApi& api = run.api;
};

TEST_F(Compression, ZerosRoundTripWithTheHeaderFilledIn) {
    std::vector<uint8_t> zeros(1000, 0);
    void* blk = nullptr;
    int total = 0;
    ASSERT_EQ(api.SYS_ZCompress(zeros.data(), 1000, &blk, &total), 0);
    Header h = header(blk);
    EXPECT_EQ(h.src_size, 1000);
    // The returned total includes the header, and the allocation is exactly that large.
    EXPECT_EQ(total, h.dst_size + 12);
    EXPECT_EQ(api.SYS_MemSize(blk), total);
    EXPECT_EQ(h.crc, api.SYS_ZCrc32(static_cast<uint8_t*>(blk) + 12, h.dst_size));
    void* out = nullptr;
    int size = 0;
    ASSERT_EQ(api.SYS_ZUncompress(blk, &out, &size), 0);
    EXPECT_EQ(size, 1000);
    EXPECT_EQ(memcmp(out, zeros.data(), 1000), 0);
    // One changed compressed byte: the block is damaged.
    static_cast<uint8_t*>(blk)[12 + h.dst_size / 2] ^= 0x40;
    // Starts as a non-null address, so the null checked below must have been written by the
    // failing call.
    void* bad = &size;
    EXPECT_EQ(api.SYS_ZUncompress(blk, &bad, &size), -1);
    EXPECT_EQ(api.errGetLastError(), 7);
    EXPECT_EQ(bad, nullptr);
    api.SYS_MemFree(&blk);
    api.SYS_MemFree(&out);
}

TEST_F(Compression, RandomBytesRoundTripAtEveryLevel) {
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(5);
    // Random bytes hardly compress, so the stream can be longer than its source. This tries the
    // output sizing from a single byte upwards, and at level 0, which only stores.
    for (int size : {1, 2, 100, 4096, 100000}) {
        std::vector<uint8_t> data(static_cast<size_t>(size));
        for (auto& b : data)
            b = static_cast<uint8_t>(rng());
        for (int level : {0, 1, 9}) {
            api.SYS_ZSetCompLevel(level);
            void* blk = nullptr;
            int total = 0;
            ASSERT_EQ(api.SYS_ZCompress(data.data(), size, &blk, &total), 0) << size << " level " << level;
            void* out = nullptr;
            int n = 0;
            ASSERT_EQ(api.SYS_ZUncompress(blk, &out, &n), 0);
            ASSERT_EQ(n, size);
            EXPECT_EQ(memcmp(out, data.data(), data.size()), 0);
            api.SYS_MemFree(&blk);
            api.SYS_MemFree(&out);
        }
    }
}

TEST_F(Compression, LevelOutOfRangeKeepsThePreviousOne) {
    std::vector<uint8_t> text(5000);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>("some words repeat "[i % 18] + (i % 97 == 0));
    // Returns the size with the header and frees the block itself, so the calls below can be
    // compared without leaking.
    auto compressedSize = [&] {
        void* blk = nullptr;
        int total = 0;
        EXPECT_EQ(api.SYS_ZCompress(text.data(), 5000, &blk, &total), 0);
        api.SYS_MemFree(&blk);
        return total;
    };
    // Level 0 stores without compressing, so its size differs clearly from that of level 9. Equal
    // sizes after the two refused levels show that the setting did not move.
    api.SYS_ZSetCompLevel(0);
    int stored = compressedSize();
    api.SYS_ZSetCompLevel(10);
    EXPECT_EQ(api.errGetLastError(), 6);
    api.SYS_ZSetCompLevel(-1);
    EXPECT_EQ(api.errGetLastError(), 6);
    EXPECT_EQ(compressedSize(), stored); // still level 0
    api.SYS_ZSetCompLevel(9);
    EXPECT_LT(compressedSize(), stored);
}

TEST_F(Compression, BadHeadersAndArguments) {
    std::vector<uint8_t> data(300, 'x');
    std::vector<uint8_t> stream = zlibStream(data);
    const int32_t n = static_cast<int32_t>(stream.size());
    struct Case {
        const char* what;
        std::vector<uint8_t> blk;
        int err;
    };
    // Each row spoils one thing about a valid block. Deflate cannot expand a stream much beyond
    // 1000 times its length, so a claim of n * 2000 can be refused from the header alone. The row
    // with 100 fails because the stream really holds 300 bytes. The cut stream has a matching
    // checksum, so its error has to come from the decompression itself.
    const Case cases[] = {
        {"huge src_size", block(INT32_MAX, n, stream), 5},
        {"negative src_size", block(-5, n, stream), 5},
        {"src_size beyond any stream of that length", block(n * 2000, n, stream), 5},
        {"negative dst_size", block(300, -1, stream), 7},
        {"wrong crc", block(300, n, stream, false), 7},
        {"src_size too small for the stream", block(100, n, stream), 8},
        {"stream cut short (crc over the cut)", block(300, n / 2, {stream.begin(), stream.begin() + n / 2}),
         7},
    };
    for (const Case& c : cases) {
        // Non-null at the start, so the check below proves that a failed call clears the output
        // pointer.
        void* out = &run;
        int size = -77;
        EXPECT_EQ(api.SYS_ZUncompress(c.blk.data(), &out, &size), -1) << c.what;
        EXPECT_EQ(api.errGetLastError(), c.err) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
    // A good hand-made block, and an empty original.
    std::vector<uint8_t> good = block(300, n, stream);
    void* out = nullptr;
    int size = 0;
    ASSERT_EQ(api.SYS_ZUncompress(good.data(), &out, &size), 0);
    EXPECT_EQ(size, 300);
    api.SYS_MemFree(&out);
    // Two kinds of empty: a header with no stream at all is an error, while a real stream that
    // holds zero bytes succeeds with size 0 and a null output.
    std::vector<uint8_t> empty = block(0, 0, {}), emptyStream = zlibStream({});
    std::vector<uint8_t> emptyGood = block(0, static_cast<int32_t>(emptyStream.size()), emptyStream);
    EXPECT_EQ(api.SYS_ZUncompress(emptyGood.data(), &out, &size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(api.SYS_ZUncompress(empty.data(), &out, &size), -1);

    void* blk = nullptr;
    int total = 0;
    // A null source, a length of zero and a null place for the result are all refused with the
    // same code.
    EXPECT_EQ(api.SYS_ZCompress(nullptr, 10, &blk, &total), -1);
    EXPECT_EQ(api.errGetLastError(), 10);
    EXPECT_EQ(api.SYS_ZCompress(data.data(), 0, &blk, &total), -1);
    EXPECT_EQ(api.errGetLastError(), 10);
    EXPECT_EQ(api.SYS_ZCompress(data.data(), 10, nullptr, &total), -1);
    EXPECT_EQ(api.errGetLastError(), 10);
    EXPECT_EQ(api.SYS_ZUncompress(nullptr, &out, &size), -1);
    EXPECT_EQ(api.errGetLastError(), 10);
    // For SYS_ZCrc32 this value stands for failure, also when the length is zero.
    EXPECT_EQ(api.SYS_ZCrc32(nullptr, 4), 0xFFFFFFFFu);
    EXPECT_EQ(api.errGetLastError(), 10);
    EXPECT_EQ(api.SYS_ZCrc32(data.data(), 0), 0xFFFFFFFFu);
    EXPECT_EQ(api.SYS_ZCrc32("123456789", 9), 0xCBF43926u); // the CRC-32 check value
}

} // namespace
