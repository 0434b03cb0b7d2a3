// IM's module-private declarations: the codec settings, the codec entry points of the registry,
// the helpers every codec shares (record allocation and release, tracked-block guards, size
// checks, the log switch).
#pragma once

#define GLIDER_IM_INTERNAL
#include "IM.h"
#include "Stub.h"

#include <cstddef>
#include <cstdint>

// ---- Settings set through txOptions ---------------------------------------------------------------

extern int32_t jpeg_baseline;
extern int32_t jpeg_progressive_mode;
extern int32_t jpeg_optimize;
extern int32_t jpeg_smooth;
extern int32_t jpeg_quality;
extern int32_t png_zcompression;
extern int32_t ddsDXT1;
extern int32_t ddsDXT3;
extern int32_t ddsDXT5;

// ---- Codecs (one source each) ----------------------------------------------------------------------

int tgaImageType(const void* buffer);
txBitmap* tgaRead(const void* buffer, int size);
int tgaWrite(const char* filename, txBitmap* smp);

int pngImageType(const void* buffer);
txBitmap* pngRead(const void* buffer, int size);
int pngWrite(const char* name, txBitmap* smp);

int jpegImageType(const void* buffer);
txBitmap* jpegRead(const void* inbuffer, int insize);
int jpegWrite(const char* name, txBitmap* smp);
int JPGWRITE(const char* name, const uint8_t* buffer, int w, int h, int components);

int ddsImageType(const void* buffer);
txBitmap* ddsRead(const void* buffer, int size);
int ddzImageType(const void* buffer);
txBitmap* ddzRead(const void* buffer, int size);
int ddzWrite(const char* name, txBitmap* smp);

extern tx_register_t png_register, tga_register, jpeg_register, dds_register, ddz_register;

// ---- Shared helpers ----------------------------------------------------------------------------------

namespace im {

// The largest side of an image any reader accepts.
constexpr int kMaxSide = 16384;
// How many leading bytes the image-type tests may look at.
constexpr int kProbeBytes = 16;

// A new zeroed record, or empty (out of memory, SYS_ERR_NO_MEMORY set by Base).
txBitmap* newBitmap(const char* info);
// Releases every level, the palette and the record; does not touch the error code when the
// record is empty.
void freeBitmap(txBitmap** smp);

// w * h * bytes-per-pixel as an int; false when a side is below 1 or above kMaxSide, or the
// product does not fit. `bits` is the depth in bits (a multiple of 8 or not).
bool levelBytes(int w, int h, int bits, int* out);

// Owns one tracked block until release(); frees it on scope exit. The destructor clears Base's
// error code (every Base call does), so failures set their code after the guard has gone.
template <typename T> struct Tracked {
    T* p = nullptr;
    Tracked() = default;
    explicit Tracked(T* q) : p(q) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() {
        if (p) SYS_MemFree(&p);
    }
    T* release() {
        T* q = p;
        p = nullptr;
        return q;
    }
    T* get() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Owns a record under construction until release().
struct BitmapGuard {
    txBitmap* p = nullptr;
    explicit BitmapGuard(txBitmap* q) : p(q) {}
    BitmapGuard(const BitmapGuard&) = delete;
    BitmapGuard& operator=(const BitmapGuard&) = delete;
    ~BitmapGuard() { freeBitmap(&p); }
    txBitmap* release() {
        txBitmap* q = p;
        p = nullptr;
        return q;
    }
    txBitmap* operator->() const { return p; }
};

// Runs a decoder body that returns 0 or an error code (all of its guards are gone when it
// returns), then sets the code last, as every failure path must.
template <typename F> txBitmap* decodeWith(F body) {
    txBitmap* out = nullptr;
    if (int err = body(&out)) return fail(err, nullptr);
    return out;
}
template <typename F> int encodeWith(F body) {
    if (int err = body()) return fail(err, -1);
    return 0;
}

// The PNG writer of the fastest compression levels (0 and 1): SUB-filtered rows deflated in one
// call. Level 0 of `smp` must hold width x height pixels of `channels` bytes.
int pngWriteFast(const char* name, const txBitmap* smp, int colourType, int channels, bool bgr, bool store);

// A zlib stream of `n` bytes from `in`: libdeflate at level 1, or with `store` uncompressed
// blocks only. `out` holds `capacity` bytes, enough when it is zlibPackBound(n); returns the
// stream's length, 0 when it does not fit or there is no memory.
size_t zlibPackBound(size_t n);
size_t zlibPack(const uint8_t* in, size_t n, uint8_t* out, size_t capacity, bool store);

// Writes all of `data` to `f`; false when the file takes fewer bytes.
bool writeAll(SYS_File_t* f, const void* data, size_t n);

} // namespace im
