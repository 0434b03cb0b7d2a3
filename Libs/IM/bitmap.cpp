// Image records: allocation and release, duplication, the small queries, and the helpers every
// codec shares (level sizes, whole writes).
#include "internal.h"

#include "glider/checked.h"

#include <cstring>

namespace im {

txBitmap* newBitmap(const char* info) {
    auto* smp = static_cast<txBitmap*>(SYS_MemGet(sizeof(txBitmap), info));
    if (smp) std::memset(smp, 0, sizeof(txBitmap));
    return smp;
}

void freeBitmap(txBitmap** smp) {
    if (!smp || !*smp) return;
    txBitmap* b = *smp;
    for (auto& level : b->image)
        if (level) SYS_MemFree(&level);
    if (b->palette) SYS_MemFree(&b->palette);
    SYS_MemFree(smp);
}

bool levelBytes(int w, int h, int bits, int* out) {
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || bits < 1) return false;
    size_t pixels, total;
    if (!glider::mulSize(w, h, &pixels) || !glider::mulSize(pixels, bits, &total)) return false;
    total /= 8;
    if (total == 0 || !glider::fitsInt(total)) return false;
    *out = static_cast<int>(total);
    return true;
}

bool writeAll(SYS_File_t* f, const void* data, size_t n) {
    if (n == 0) return true;
    if (!glider::fitsInt(n)) return false;
    return SYS_FileWrite(f, data, static_cast<int>(n)) == 0;
}

} // namespace im

int txFree(txBitmap** smp) {
    errClear();
    im::freeBitmap(smp);
    errClear();
    return 0;
}

namespace {

// A tracked copy of `n` bytes; false only when memory ran out.
bool copyBlock(const uint8_t* src, int n, const char* info, uint8_t** out) {
    *out = nullptr;
    if (!src || n <= 0) return true;
    *out = static_cast<uint8_t*>(SYS_MemGet(n, info));
    if (!*out) return false;
    std::memcpy(*out, src, static_cast<size_t>(n));
    return true;
}

} // namespace

// The copy gets its own copy of every level and of the palette, so that releasing the source and
// the copy never releases a block twice.
txBitmap* txDup(txBitmap* smp) {
    errClear();
    if (!smp) return fail(TX_ERR_NO_IMAGE, nullptr);
    return im::decodeWith([&](txBitmap** out) {
        im::BitmapGuard dup(im::newBitmap("txDup: struct"));
        if (!dup.p) return int(SYS_ERR_NO_MEMORY);
        *dup.p = *smp;
        dup->palette = nullptr;
        for (auto& level : dup->image)
            level = nullptr;
        for (int i = 0; i < TX_MAX_LEVELS; ++i) {
            const char* info = i == 0 ? "txDup: bitmap" : "txDup: bitmap (mipmap)";
            if (!copyBlock(smp->image[i], smp->imagesize[i], info, &dup->image[i]))
                return int(SYS_ERR_NO_MEMORY);
        }
        if (!copyBlock(smp->palette, 1024, "txDup: palette", &dup->palette)) return int(SYS_ERR_NO_MEMORY);
        *out = dup.release();
        return 0;
    });
}

int txGetResult(void) {
    return errGetLastError();
}

int txGetVersion(void) {
    errClear();
    return 96;
}

int txGetDepth(txBitmap* smp) {
    errClear();
    return smp ? smp->bpp : 0;
}

void* txGetImage(txBitmap* smp, int level) {
    if (!smp || level < 0 || level >= TX_MAX_LEVELS) return nullptr;
    return smp->image[level];
}

int txGetImageSize(txBitmap* smp, int level) {
    if (!smp || level < 0 || level >= TX_MAX_LEVELS) return 0;
    return smp->imagesize[level];
}
