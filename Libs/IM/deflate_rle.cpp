// A fast deflate encoder for filtered picture rows: literals, and runs of the byte before (distance
// 1, the way zlib's Z_RLE strategy works), coded with one dynamic Huffman table per block. After a
// SUB or UP filter, flat and smooth areas become runs of one byte and the rest is a skewed
// distribution of small differences, which Huffman coding alone packs about as well as a full
// match search does, at a fraction of its cost. A block that would not get smaller is stored, so
// the stream is never much longer than its input.
#include "internal.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// The bit writer stores its accumulator as it lies in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr size_t kBlockBytes = size_t{1} << 18; // input bytes per Huffman table
constexpr int kLitLenCodes = 286;
constexpr int kEndOfBlock = 256;
constexpr int kMaxBits = 15;      // literal/length code lengths
constexpr int kMaxLengthBits = 7; // code-length code lengths
constexpr int kMinRun = 3, kMaxRun = 258;
constexpr uint16_t kRunFlag = 0x8000; // a token holding a run length instead of a literal

// The length symbols 257..285 and their extra bits for every run length 3..258.
struct LengthCode {
    uint16_t symbol;
    uint8_t extraBits;
    uint16_t extra;
};

constexpr std::array<LengthCode, kMaxRun + 1> makeLengthCodes() {
    constexpr uint16_t base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr uint8_t bits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<LengthCode, kMaxRun + 1> t{};
    for (int len = kMinRun; len <= kMaxRun; ++len) {
        int c = 28;
        while (base[c] > len)
            --c;
        t[static_cast<size_t>(len)] = {static_cast<uint16_t>(257 + c), bits[c],
                                       static_cast<uint16_t>(len - base[c])};
    }
    return t;
}
constexpr auto kLengthCodes = makeLengthCodes();

// The order in which the code-length code lengths are sent.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Code lengths of at most `maxBits` bits for `n` symbols, a complete code even when fewer than two
// symbols occur (inflaters refuse incomplete tables). Optimal lengths come from the two-queue
// Huffman construction over the symbols sorted by frequency; lengths past the limit are folded in
// and the Kraft sum restored by lengthening the deepest codes that can take it.
void buildLengths(const uint32_t* freq, int n, int maxBits, uint8_t* len) {
    std::fill(len, len + n, uint8_t{0});
    std::vector<int> used;
    for (int s = 0; s < n; ++s)
        if (freq[s]) used.push_back(s);
    if (used.size() < 2) {
        const int a = used.empty() ? 0 : used[0];
        len[a] = 1;
        len[a == 0 ? 1 : 0] = 1;
        return;
    }
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return freq[a] < freq[b]; });
    const size_t m = used.size();
    std::vector<uint64_t> weight(2 * m - 1);
    std::vector<uint32_t> parent(2 * m - 1, 0);
    for (size_t i = 0; i < m; ++i)
        weight[i] = freq[used[i]];
    size_t leaf = 0, inner = m, next = m;
    auto takeSmallest = [&]() {
        if (leaf < m && (inner == next || weight[leaf] <= weight[inner])) return leaf++;
        return inner++;
    };
    for (; next < 2 * m - 1; ++next) {
        const size_t a = takeSmallest(), b = takeSmallest();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = static_cast<uint32_t>(next);
    }
    std::vector<uint32_t> depth(2 * m - 1, 0);
    int count[33] = {};
    for (size_t i = 2 * m - 1; i-- > 0;) {
        if (i != 2 * m - 2) depth[i] = depth[parent[i]] + 1;
        if (i < m) ++count[std::min<uint32_t>(depth[i], static_cast<uint32_t>(maxBits))];
    }
    uint32_t kraft = 0;
    for (int b = 1; b <= maxBits; ++b)
        kraft += static_cast<uint32_t>(count[b]) << (maxBits - b);
    while (kraft > (1u << maxBits)) {
        --count[maxBits];
        for (int b = maxBits - 1; b > 0; --b) {
            if (count[b]) {
                --count[b];
                count[b + 1] += 2;
                break;
            }
        }
        --kraft;
    }
    // The rarest symbols take the longest codes.
    size_t k = 0;
    for (int b = maxBits; b > 0; --b)
        for (int c = 0; c < count[b]; ++c)
            len[used[k++]] = static_cast<uint8_t>(b);
}

// Canonical codes for the lengths, bit-reversed for the least-significant-bit-first stream.
void buildCodes(const uint8_t* len, int n, uint16_t* code) {
    int count[kMaxBits + 1] = {};
    for (int s = 0; s < n; ++s)
        ++count[len[s]];
    count[0] = 0;
    uint16_t next[kMaxBits + 2] = {};
    uint32_t c = 0;
    for (int b = 1; b <= kMaxBits; ++b) {
        c = (c + static_cast<uint32_t>(count[b - 1])) << 1;
        next[b] = static_cast<uint16_t>(c);
    }
    for (int s = 0; s < n; ++s) {
        if (!len[s]) continue;
        uint32_t v = next[len[s]]++, r = 0;
        for (int b = 0; b < len[s]; ++b, v >>= 1)
            r = (r << 1) | (v & 1);
        code[s] = static_cast<uint16_t>(r);
    }
}

// Bits out, least significant first. Every put stores eight bytes and moves on by the whole
// bytes it completed, without a branch; the caller's bound leaves room for the overhang.
struct BitWriter {
    uint8_t* out;
    uint64_t acc = 0;
    int bits = 0; // pending bits in acc, below 8 between puts

    void put(uint32_t value, int n) {
        acc |= static_cast<uint64_t>(value) << bits;
        bits += n;
        std::memcpy(out, &acc, 8);
        out += bits >> 3;
        acc >>= bits & ~7; // at most 7 + 21 bits were pending
        bits &= 7;
    }
    // Pads to a whole byte.
    void align() {
        if (bits) put(0, 8 - bits);
    }
};

// How many bytes from `p` equal `value`, at most `limit`.
size_t runOf(const uint8_t* p, uint8_t value, size_t limit) {
    size_t r = 0;
    const uint64_t pattern = 0x0101010101010101ull * value;
    while (r + 8 <= limit) {
        uint64_t word;
        std::memcpy(&word, p + r, 8);
        const uint64_t diff = word ^ pattern;
        if (diff) return r + static_cast<size_t>(std::countr_zero(diff) / 8);
        r += 8;
    }
    while (r < limit && p[r] == value)
        ++r;
    return r;
}

// A run: its length symbol and extra bits, then distance code 0 (distance 1), a single 0 bit.
inline void putRun(BitWriter& w, const uint16_t* litCode, const uint8_t* litLen, uint16_t token) {
    const LengthCode& lc = kLengthCodes[token & ~kRunFlag];
    w.put(litCode[lc.symbol] | (static_cast<uint32_t>(lc.extra) << litLen[lc.symbol]),
          litLen[lc.symbol] + lc.extraBits + 1);
}

void storeBlock(BitWriter& w, const uint8_t* in, size_t n, bool last) {
    do {
        const size_t part = std::min<size_t>(n, 65535);
        const bool final = last && part == n;
        w.put(final ? 1 : 0, 3); // BFINAL, BTYPE 00
        w.align();
        const uint16_t len = static_cast<uint16_t>(part), nlen = static_cast<uint16_t>(~len);
        const uint8_t head[4] = {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8),
                                 static_cast<uint8_t>(nlen), static_cast<uint8_t>(nlen >> 8)};
        std::memcpy(w.out, head, 4);
        std::memcpy(w.out + 4, in, part);
        w.out += 4 + part;
        in += part;
        n -= part;
    } while (n > 0);
}

// One block of input: tokens into `tokens`, then either a dynamic Huffman block or stored blocks.
void encodeBlock(BitWriter& w, const uint8_t* all, size_t start, size_t n, bool last, uint16_t* tokens) {
    uint32_t freq[kLitLenCodes] = {};
    uint64_t runBits = 0; // the runs' extra length bits and one-bit distance codes
    // Every other literal of the unrolled loop is counted in a second table, so that a repeated
    // byte does not wait for its own previous increment.
    uint32_t odd[256] = {};
    uint16_t* tok = tokens;
    const uint8_t* in = all + start;
    size_t i = 0;
    // Eight bytes at a time against the eight before them: where no three bytes in a row repeat
    // their predecessor (most of a detailed picture), six literals go out without a branch each.
    if (start == 0 && n > 0) {
        *tok++ = in[0];
        ++freq[in[0]];
        i = 1;
    }
    while (i + 8 <= n) {
        uint64_t word, before;
        std::memcpy(&word, in + i, 8);
        std::memcpy(&before, in + i - 1, 8);
        const uint64_t x = word ^ before;
        constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
        const uint64_t same = ~(((x & low7) + low7) | x | low7); // top bit of each equal byte
        const uint64_t three = same & (same >> 8) & (same >> 16);
        if (!three) {
            for (size_t k = 0; k < 6; ++k)
                tok[k] = in[i + k];
            ++freq[in[i]], ++odd[in[i + 1]], ++freq[in[i + 2]];
            ++odd[in[i + 3]], ++freq[in[i + 4]], ++odd[in[i + 5]];
            tok += 6;
            i += 6;
            continue;
        }
        const size_t lead = static_cast<size_t>(std::countr_zero(three)) / 8;
        for (size_t k = 0; k < lead; ++k) {
            tok[k] = in[i + k];
            ++freq[in[i + k]];
        }
        tok += lead;
        i += lead;
        const size_t run = runOf(in + i, all[start + i - 1], std::min<size_t>(n - i, kMaxRun));
        *tok++ = static_cast<uint16_t>(kRunFlag | run);
        ++freq[kLengthCodes[run].symbol];
        runBits += kLengthCodes[run].extraBits + 1u;
        i += run;
    }
    while (i < n) { // the last bytes one at a time
        const size_t run = i + kMinRun <= n && start + i > 0 ? runOf(in + i, all[start + i - 1], n - i) : 0;
        if (run >= kMinRun) {
            *tok++ = static_cast<uint16_t>(kRunFlag | run);
            ++freq[kLengthCodes[run].symbol];
            runBits += kLengthCodes[run].extraBits + 1u;
            i += run;
        } else {
            *tok++ = in[i];
            ++freq[in[i]];
            ++i;
        }
    }
    const uint16_t* const tokensEnd = tok;
    for (int b = 0; b < 256; ++b)
        freq[b] += odd[b];
    freq[kEndOfBlock] = 1;

    uint8_t litLen[kLitLenCodes];
    buildLengths(freq, kLitLenCodes, kMaxBits, litLen);
    int hlit = kLitLenCodes;
    while (hlit > 257 && !litLen[hlit - 1])
        --hlit;
    // Distance 1 is the only distance: codes 0 and 1 of one bit each keep the table complete.
    const uint8_t distLen[2] = {1, 1};
    constexpr int hdist = 2;

    uint8_t lengths[kLitLenCodes + 2];
    std::memcpy(lengths, litLen, static_cast<size_t>(hlit));
    std::memcpy(lengths + hlit, distLen, hdist);
    const int nLengths = hlit + hdist;
    uint32_t clFreq[19] = {};
    for (int s = 0; s < nLengths; ++s)
        ++clFreq[lengths[s]];
    uint8_t clLen[19];
    buildLengths(clFreq, 19, kMaxLengthBits, clLen);
    int hclen = 19;
    while (hclen > 4 && !clLen[kCodeLengthOrder[hclen - 1]])
        --hclen;

    // Size of the coded block, to choose between it and storing.
    uint64_t bitsCoded = 3 + 5 + 5 + 4 + 3 * static_cast<uint64_t>(hclen);
    for (int s = 0; s < nLengths; ++s)
        bitsCoded += clLen[lengths[s]];
    for (int s = 0; s < kLitLenCodes; ++s)
        bitsCoded += static_cast<uint64_t>(litLen[s]) * freq[s];
    bitsCoded += runBits;
    if (bitsCoded / 8 + 1 >= n + 5 * ((n + 65534) / 65535)) {
        storeBlock(w, in, n, last);
        return;
    }

    uint16_t litCode[kLitLenCodes] = {}, clCode[19] = {};
    buildCodes(litLen, kLitLenCodes, litCode);
    buildCodes(clLen, 19, clCode);
    w.put(last ? 1 : 0, 1);
    w.put(2, 2); // dynamic Huffman
    w.put(static_cast<uint32_t>(hlit - 257), 5);
    w.put(static_cast<uint32_t>(hdist - 1), 5);
    w.put(static_cast<uint32_t>(hclen - 4), 4);
    for (int k = 0; k < hclen; ++k)
        w.put(clLen[kCodeLengthOrder[k]], 3);
    for (int s = 0; s < nLengths; ++s)
        w.put(clCode[lengths[s]], clLen[lengths[s]]);
    // A local writer: stores through its byte pointer could alias a member, so the compiler
    // would reload the member writer's state for every symbol.
    BitWriter local = w;
    const uint16_t* t = tokens;
    for (; t + 1 < tokensEnd; ++t) {
        if (!((t[0] | t[1]) & kRunFlag)) { // two literals in one put: at most 30 bits
            local.put(litCode[t[0]] | (static_cast<uint32_t>(litCode[t[1]]) << litLen[t[0]]),
                      litLen[t[0]] + litLen[t[1]]);
            ++t;
        } else if (t[0] & kRunFlag) {
            putRun(local, litCode, litLen, t[0]);
        } else {
            local.put(litCode[t[0]], litLen[t[0]]);
        }
    }
    if (t < tokensEnd) {
        if (t[0] & kRunFlag)
            putRun(local, litCode, litLen, t[0]);
        else
            local.put(litCode[t[0]], litLen[t[0]]);
    }
    w = local;
    w.put(litCode[kEndOfBlock], litLen[kEndOfBlock]);
}

} // namespace

namespace im {

size_t deflateRleBound(size_t n) {
    // Stored blocks at worst: 5 bytes per 65535, plus the zlib header, the checksum and the bits
    // a coded block may leave pending before a stored one.
    return n + 5 * (n / 65535 + 2) * (n / kBlockBytes + 1) + 16;
}

size_t deflateRle(const uint8_t* in, size_t n, uint8_t* out, bool store) {
    BitWriter w{out};
    w.put(0x78, 8); // deflate, 32 KB window
    w.put(0x01, 8); // fastest compression; the two bytes are a multiple of 31
    std::unique_ptr<uint16_t[]> tokens(store ? nullptr
                                             : new (std::nothrow) uint16_t[std::min(n, kBlockBytes)]);
    if (!store && !tokens) return 0;
    size_t start = 0;
    do {
        const size_t part = std::min(n - start, kBlockBytes);
        if (store)
            storeBlock(w, in + start, part, start + part == n);
        else
            encodeBlock(w, in, start, part, start + part == n, tokens.get());
        start += part;
    } while (start < n);
    w.align();
    const uint32_t adler = libdeflate_adler32(1, in, n);
    const uint8_t tail[4] = {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                             static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)};
    std::memcpy(w.out, tail, 4);
    return static_cast<size_t>(w.out + 4 - out);
}

} // namespace im
