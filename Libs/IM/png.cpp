// PNG codec on libpng: reads a whole file image from memory without pixel transformations (16-bit
// and low-bit-depth data stay as libpng delivers them) and writes level 0 of a record as 8-bit
// grey, RGB or RGBA. libpng reports errors by jumping back to the setjmp of the call; the
// functions holding that setjmp keep everything they own in a state record that the caller
// releases afterwards, so no C++ object is skipped by the jump.
#include "internal.h"

#include "glider/checked.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct PngRead {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0; // the read position, past the 8 signature bytes at the start
    int err = 0;    // the code of an error raised by our own callbacks
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop end = nullptr;
    txBitmap* smp = nullptr;
    uint8_t** rows = nullptr;
};

[[noreturn]] void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

// Hands libpng the bytes it asks for; a request past the end of the data is an error of the read.
void readData(png_structp png, png_bytep out, size_t n) {
    auto* st = static_cast<PngRead*>(png_get_io_ptr(png));
    if (n > st->size - st->pos) {
        st->err = TX_ERR_SHORT;
        png_error(png, "data ends early");
    }
    std::memcpy(out, st->data + st->pos, n);
    st->pos += n;
}

int subtypeOf(int colourType, int bpp) {
    if (bpp == 8) return colourType == PNG_COLOR_TYPE_PALETTE ? TX_SUB_PALETTE : TX_SUB_GREY;
    if (bpp == 24) return TX_SUB_COLOR;
    if (bpp == 32) return TX_SUB_ALPHA;
    return TX_SUB_UNSUPPORTED;
}

int decodeJmp(PngRead* st) {
    st->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, st, onError, onWarning);
    if (!st->png) return SYS_ERR_NO_MEMORY;
    st->info = png_create_info_struct(st->png);
    st->end = png_create_info_struct(st->png);
    if (!st->info || !st->end) return SYS_ERR_NO_MEMORY;
    if (setjmp(png_jmpbuf(st->png))) return st->err ? st->err : SYS_ERR_NO_MEMORY;

    png_set_user_limits(st->png, im::kMaxSide, im::kMaxSide);
    png_set_read_fn(st->png, st, readData);
    png_set_sig_bytes(st->png, 8);
    png_read_info(st->png, st->info);
    png_uint_32 w = png_get_image_width(st->png, st->info);
    png_uint_32 h = png_get_image_height(st->png, st->info);
    int depth = png_get_bit_depth(st->png, st->info);
    int colourType = png_get_color_type(st->png, st->info);
    png_set_interlace_handling(st->png);
    png_read_update_info(st->png, st->info);
    int channels = png_get_channels(st->png, st->info);
    size_t rowBytes = png_get_rowbytes(st->png, st->info);
    size_t total;
    if (w < 1 || h < 1 || w > im::kMaxSide || h > im::kMaxSide || !glider::mulSize(rowBytes, h, &total) ||
        !glider::fitsInt(total) || total == 0)
        return TX_ERR_SHORT;

    st->smp = im::newBitmap("pngRead: struct");
    if (!st->smp) return SYS_ERR_NO_MEMORY;
    txBitmap* smp = st->smp;
    smp->image[0] = static_cast<uint8_t*>(SYS_MemGet(static_cast<int>(total), "pngRead: bitmap"));
    if (!smp->image[0]) return SYS_ERR_NO_MEMORY;
    st->rows = static_cast<uint8_t**>(SYS_MemGet(static_cast<int>(h * sizeof(uint8_t*)), "pngRead: row"));
    if (!st->rows) return SYS_ERR_NO_MEMORY;
    for (png_uint_32 i = 0; i < h; ++i)
        st->rows[i] = smp->image[0] + rowBytes * i;
    png_read_image(st->png, st->rows);

    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp plte = nullptr;
        int entries = 0;
        smp->palette = static_cast<uint8_t*>(SYS_MemGet(1024, "pngRead: palette"));
        if (!smp->palette) return SYS_ERR_NO_MEMORY;
        std::memset(smp->palette, 0, 1024);
        if (png_get_PLTE(st->png, st->info, &plte, &entries) && plte)
            for (int i = 0; i < entries && i < 256; ++i) {
                smp->palette[i * 4 + 0] = plte[i].red;
                smp->palette[i * 4 + 1] = plte[i].green;
                smp->palette[i * 4 + 2] = plte[i].blue;
            }
    }
    smp->width = static_cast<int>(w);
    smp->height = static_cast<int>(h);
    smp->bpp = channels * depth;
    smp->type = TX_TYPE_RGB;
    smp->mipmap = 1;
    // The rows as libpng packs them: for 8 and 16 bits a sample this is width * height * bpp / 8;
    // rows of 1, 2 or 4 bits a pixel are padded to whole bytes.
    smp->imagesize[0] = static_cast<int>(total);
    smp->subtype = subtypeOf(colourType, smp->bpp);
    png_read_end(st->png, st->end);
    return 0;
}

int decode(const void* buffer, int size, txBitmap** out) {
    if (!buffer || size < 8) return TX_ERR_SHORT;
    PngRead st;
    st.data = static_cast<const uint8_t*>(buffer);
    st.size = static_cast<size_t>(size);
    st.pos = 8;
    int err = decodeJmp(&st);
    if (st.png) png_destroy_read_struct(&st.png, st.info ? &st.info : nullptr, st.end ? &st.end : nullptr);
    if (st.rows) SYS_MemFree(&st.rows);
    if (err) {
        im::freeBitmap(&st.smp);
        return err;
    }
    *out = st.smp;
    return 0;
}

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    SYS_File_t* file = nullptr;
};

int encodeJmp(PngWrite* st, const char* name, const txBitmap* smp, int colourType, bool bgr) {
    st->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!st->png) return 10000;
    st->info = png_create_info_struct(st->png);
    if (!st->info) return SYS_ERR_REPORT_FILE;
    st->file = SYS_FileOpen(name, SYS_FILE_WRITE);
    if (!st->file) return SYS_ERR_REPORT_FILE;
    if (setjmp(png_jmpbuf(st->png))) return SYS_ERR_NO_MEMORY;
    png_init_io(st->png, st->file->hnd);
    png_set_compression_level(st->png, png_zcompression);
    png_set_IHDR(st->png, st->info, static_cast<png_uint_32>(smp->width),
                 static_cast<png_uint_32>(smp->height), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(st->png, st->info);
    if (bgr) png_set_bgr(st->png);
    size_t row = static_cast<size_t>(smp->width) * static_cast<size_t>(smp->bpp / 8);
    for (int i = 0; i < smp->height; ++i)
        png_write_row(st->png, smp->image[0] + row * static_cast<size_t>(i));
    png_write_end(st->png, st->info);
    return 0;
}

int encode(const char* name, txBitmap* smp) {
    if (!smp || !name) return SYS_ERR_ARGUMENT;
    if (smp->type > TX_TYPE_RGB || smp->subtype < 0 || smp->subtype > TX_SUB_GREY) return TX_ERR_UNSUPPORTED;
    static const int kColourType[] = {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA,
                                      PNG_COLOR_TYPE_GRAY};
    static const int kBits[] = {24, 24, 32, 8};
    // The pixels must be what the subtype says, all of them in level 0.
    int bytes;
    if (smp->bpp != kBits[smp->subtype] || !smp->image[0] ||
        !im::levelBytes(smp->width, smp->height, smp->bpp, &bytes) || bytes > smp->imagesize[0])
        return TX_ERR_UNSUPPORTED;
    if (txLevel) {
        SYS_DbgPrintf("[tx][png] PNG write: %s\n", name);
        SYS_DbgPrintf("[tx][png]  size: %dx%d %dbits\n", smp->width, smp->height, smp->bpp);
        SYS_DbgPrintf("[tx][png]  type: %d subtype: %d\n", smp->type, smp->subtype);
    }
    bool bgr = smp->subtype == TX_SUB_COLOR || smp->subtype == TX_SUB_ALPHA;
    // Levels 0 and 1 take the whole-picture writer; zlib's default (-1) and 2 to 9 go to libpng.
    if (png_zcompression == 0 || png_zcompression == 1)
        return im::pngWriteFast(name, smp, kColourType[smp->subtype], smp->bpp / 8, bgr,
                                png_zcompression == 0);
    PngWrite st;
    int err = encodeJmp(&st, name, smp, kColourType[smp->subtype], bgr);
    if (st.png) png_destroy_write_struct(&st.png, st.info ? &st.info : nullptr);
    if (st.file) SYS_FileClose(st.file);
    return err;
}

} // namespace

int pngImageType(const void* buffer) {
    static const uint8_t sig[4] = {0x89, 'P', 'N', 'G'};
    return std::memcmp(buffer, sig, 4) == 0 ? 0 : TX_ERR_UNKNOWN;
}

txBitmap* pngRead(const void* buffer, int size) {
    errClear();
    return im::decodeWith([&](txBitmap** out) { return decode(buffer, size, out); });
}

int pngWrite(const char* name, txBitmap* smp) {
    errClear();
    return im::encodeWith([&] { return encode(name, smp); });
}

tx_register_t png_register = {
    TX_PNG,  "zelin!quarvex's PNG filter", "Portable Network Graphics format (PNG)", pngImageType, pngRead,
    pngWrite};
