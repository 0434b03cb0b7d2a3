// Pixel converters of level 0 (tx24to32, tx24to8, txIntensity, txPalette8toRBG24), the byte swap
// of every level (txBGR2RGB) and the box-filter reduction (txScale).
#include "internal.h"

#include "glider/checked.h"

#include <algorithm>
#include <cstring>

namespace {

// Pixels of level 0 that the converters may touch: width x height when level 0 holds that many
// pixels of `p` bytes, else 0 (a record that does not hold what its fields say).
size_t pixelsOf(const txBitmap* bf, size_t p) {
    // Zero doubles as the error result: a missing level 0, a product that overflows and a level
    // too short for its fields all give 0, so callers test only for that. A negative imagesize
    // counts as 0 bytes. A level longer than needed passes.
    size_t n;
    if (!bf->image[0] || !glider::mulSize(bf->width, bf->height, &n)) return 0;
    size_t bytes;
    if (!glider::mulSize(n, p, &bytes) || bytes > static_cast<size_t>(std::max(bf->imagesize[0], 0)))
        return 0;
    return n;
}

// Replaces level 0 by `level` of `size` bytes.
void replaceLevel0(txBitmap* bf, uint8_t* level, int size) {
    // The old block is released first, so callers must have finished reading it. The record takes
    // over `level`, which has to be a tracked block because SYS_MemFree releases it later. Width,
    // height and bpp are left for the caller to update.
    SYS_MemFree(&bf->image[0]);
    bf->image[0] = level;
    bf->imagesize[0] = size;
}

} // namespace

// A null record or a depth other than 24 counts as nothing to do and returns 0, unlike tx24to8,
// which fails on both. The new level is filled completely before it replaces the old one, so a
// failure leaves the record as it was.
int tx24to32(txBitmap* bf) {
    errClear();
    if (!bf || bf->bpp != 24) return 0;
    size_t n = pixelsOf(bf, 3);
    int size;
    if (!n || !im::levelBytes(bf->width, bf->height, 32, &size)) return fail(SYS_ERR_ARGUMENT, -1);
    auto* out = static_cast<uint8_t*>(SYS_MemGet(size, "tx24to32"));
    if (!out) return fail(SYS_ERR_NO_MEMORY, -1);
    const uint8_t* src = bf->image[0];
    for (size_t i = 0; i < n; ++i) {
        out[i * 4 + 0] = src[i * 3 + 0];
        out[i * 4 + 1] = src[i * 3 + 1];
        out[i * 4 + 2] = src[i * 3 + 2];
        out[i * 4 + 3] = 255;
    }
    replaceLevel0(bf, out, size);
    bf->bpp = 32;
    errClear();
    return 0;
}

// `type` is the byte offset within each 3-byte pixel, 0 to 2, and that one channel becomes the
// 8-bit level. With type 1, the pixels 10 20 30 and 40 50 60 become 20 50.
int tx24to8(txBitmap* bf, int type) {
    errClear();
    if (!bf || bf->bpp != 24) return fail(TX_ERR_DEPTH, -1);
    size_t n = pixelsOf(bf, 3);
    if (!n || type < 0 || type > 2) return fail(SYS_ERR_ARGUMENT, -1);
    // The cast cannot overflow: pixelsOf has checked that n * 3 fits in imagesize[0], which is an
    // int.
    int size = static_cast<int>(n);
    auto* out = static_cast<uint8_t*>(SYS_MemGet(size, "tx24to8"));
    if (!out) return fail(SYS_ERR_NO_MEMORY, -1);
    const uint8_t* src = bf->image[0];
    for (size_t i = 0; i < n; ++i)
        out[i] = src[i * 3 + static_cast<size_t>(type)];
    replaceLevel0(bf, out, size);
    bf->bpp = 8;
    errClear();
    return 0;
}

// Builds a separate 8-bit record and leaves `bf` unchanged; the caller owns the result. Only level
// 0 is converted, and in 32-bit pixels the fourth byte is ignored.
txBitmap* txIntensity(txBitmap* bf, int type) {
    errClear();
    if (!bf) return fail(TX_ERR_UNKNOWN, nullptr);
    if (bf->bpp < 24) return fail(TX_ERR_DEPTH, nullptr);
    size_t p = static_cast<size_t>(bf->bpp / 8);
    size_t n = pixelsOf(bf, p);
    if (!n) return fail(SYS_ERR_ARGUMENT, nullptr);
    return im::decodeWith([&](txBitmap** result) {
        im::BitmapGuard grey(im::newBitmap("txIntensity: struct"));
        if (!grey.p) return int(SYS_ERR_NO_MEMORY);
        grey->image[0] = static_cast<uint8_t*>(SYS_MemGet(static_cast<int>(n), "txIntensity: bitmap"));
        if (!grey->image[0]) return int(SYS_ERR_NO_MEMORY);
        grey->width = bf->width;
        grey->height = bf->height;
        grey->bpp = 8;
        grey->imagesize[0] = static_cast<int>(n);
        const uint8_t* src = bf->image[0];
        uint8_t* dst = grey->image[0];
        for (size_t i = 0; i < n; ++i) {
            unsigned b0 = src[i * p], b1 = src[i * p + 1], b2 = src[i * p + 2];
            // The weights add up to 256, so the shift by 8 keeps the result within 255. They go by
            // byte position, with 77 on the first byte. For bytes 200, 100, 50 the weighted form
            // gives 31850 >> 8 = 124, and the plain mean gives 350 / 3 = 116.
            dst[i] = static_cast<uint8_t>(type ? (77 * b0 + 150 * b1 + 29 * b2) >> 8 : (b0 + b1 + b2) / 3);
        }
        *result = grey.release();
        return 0;
    });
}

int txBGR2RGB(txBitmap* bf) {
    errClear();
    if (!bf || bf->bpp < 24) return fail(TX_ERR_UNKNOWN, -1);
    size_t step = static_cast<size_t>(bf->bpp / 8);
    // The clamp keeps the loop inside the image array whatever count the record carries.
    int levels = std::clamp(bf->mipmap, 0, int(TX_MAX_LEVELS));
    for (int l = 0; l < levels; ++l) {
        uint8_t* px = bf->image[l];
        if (!px) continue;
        size_t size = static_cast<size_t>(std::max(bf->imagesize[l], 0));
        // The loop runs over the stored byte size, not width x height, so it also passes over
        // padding. The bound needs all three bytes of a pixel to be present: in a 64-byte level
        // with step 3, the last swap starts at 60 and byte 63 stays as it is.
        for (size_t i = 0; i + 2 < size; i += step)
            std::swap(px[i], px[i + 2]);
    }
    return 0;
}

// Palette entries are 4 bytes apart and the fourth is skipped. An index can be as high as 255, so
// the palette must cover 256 entries, and `dst` needs num_pixels * 3 bytes.
void txPalette8toRBG24(const uint8_t* src, uint8_t* dst, int num_pixels, const uint8_t* palette) {
    errClear();
    if (!src || !dst || !palette) return;
    for (int i = 0; i < num_pixels; ++i) {
        const uint8_t* e = palette + src[i] * 4;
        dst[i * 3 + 0] = e[0];
        dst[i * 3 + 1] = e[1];
        dst[i * 3 + 2] = e[2];
    }
}

namespace {

// Box filter of level 0 down to w x h: every source pixel adds its bytes to the target cell it
// falls in, each target byte is the mean of its cell. Returns 0 or an error code.
int shrink(txBitmap* smp, int w, int h) {
    size_t p = static_cast<size_t>(smp->bpp / 8);
    // Only whole-byte pixels of 1 to 4 bytes fit the accumulator: a cell has four channel sums,
    // and slot 4 holds the pixel count.
    if (p < 1 || p > 4 || smp->bpp % 8 != 0) return TX_ERR_DEPTH;
    size_t srcPixels = pixelsOf(smp, p);
    int levelSize, cellBytes;
    // levelBytes also rejects targets below 1, which keeps the divisions by w and h below from
    // dividing by zero. The 5 * 32 bits are the five int32 slots of one cell.
    if (!srcPixels || !im::levelBytes(w, h, smp->bpp, &levelSize) ||
        !im::levelBytes(w, h, 5 * 32, &cellBytes))
        return SYS_ERR_ARGUMENT;
    im::Tracked<int32_t> acc(static_cast<int32_t*>(SYS_MemGet(cellBytes, "_Shrink: pixel buffer")));
    if (!acc) return SYS_ERR_NO_MEMORY;
    im::Tracked<uint8_t> level(static_cast<uint8_t*>(SYS_MemGet(levelSize, "_Shrink: bitmap")));
    if (!level) return SYS_ERR_NO_MEMORY;
    // The cells are only ever added to, so they must start at zero.
    std::memset(acc.get(), 0, static_cast<size_t>(cellBytes));

    float fx = static_cast<float>(smp->width) / static_cast<float>(w);
    float fy = static_cast<float>(smp->height) / static_cast<float>(h);
    float rx = 1.0f / fx, ry = 1.0f / fy;
    const uint8_t* src = smp->image[0];
    for (int y = 0; y < smp->height; ++y) {
        // The cell index is clamped: rounding of the reciprocal must not step past the last cell.
        int cy = std::min(static_cast<int>(static_cast<float>(y) * ry), h - 1);
        for (int x = 0; x < smp->width; ++x) {
            // Cells may receive different numbers of pixels, which is why each keeps its own
            // count. Going from width 5 to 2, rx is 0.4: columns 0 to 2 land in cell 0 and columns
            // 3 and 4 in cell 1.
            int cx = std::min(static_cast<int>(static_cast<float>(x) * rx), w - 1);
            int32_t* cell =
                acc.get() + (static_cast<size_t>(cy) * static_cast<size_t>(w) + static_cast<size_t>(cx)) * 5;
            const uint8_t* s =
                src + (static_cast<size_t>(y) * static_cast<size_t>(smp->width) + static_cast<size_t>(x)) * p;
            for (size_t c = 0; c < p; ++c)
                cell[c] += s[c];
            cell[4] += 1;
        }
    }
    size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    uint8_t* dst = level.get();
    for (size_t i = 0; i < cells; ++i) {
        const int32_t* cell = acc.get() + i * 5;
        // An empty cell gives 0 instead of a division by zero. The mean is cut, not rounded: a sum
        // of 10 over 4 pixels is stored as 2.
        float inv = cell[4] ? 1.0f / static_cast<float>(cell[4]) : 0.0f;
        for (size_t c = 0; c < p; ++c)
            dst[i * p + c] =
                static_cast<uint8_t>(std::clamp(static_cast<float>(cell[c]) * inv, 0.0f, 255.0f));
    }
    // Nothing can fail from here on, so an error leaves the record untouched. The sides change
    // last because the loops above use the old width as the row stride.
    replaceLevel0(smp, level.release(), levelSize);
    smp->width = w;
    smp->height = h;
    return 0;
}

} // namespace

int txScale(txBitmap* smp, int w, int h) {
    errClear();
    SYS_DbgPrintf("[tx] !!! --- scale to %dx%d\n", w, h);
    if (!smp) return fail(TX_ERR_UNKNOWN, -1);
    if (w > smp->width && h > smp->height) {
        SYS_DbgPrintf("[tx] !!! Magnify ... please implement me.\n");
        return 0;
    }
    if (w > smp->width || h > smp->height) {
        SYS_DbgPrintf("[tx] !!! Scale ... please implement me.\n");
        return 0;
    }
    if (int err = shrink(smp, w, h)) return fail(err, -1);
    return 0;
}
