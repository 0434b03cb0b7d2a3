// JPEG codec on libjpeg(-turbo)'s IJG interface: reads a JFIF image from memory, writes level 0
// of a record as a colour or grey JPEG, and writes the alpha channel of a 32-bit record as a grey
// companion file ("name_a.jpg") beside the colour one. Library errors jump back to the setjmp of
// the call instead of ending the process; everything the jumping functions own sits in a state
// record that the caller releases afterwards.
#include "internal.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <string>

namespace {

struct ErrorMgr {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

[[noreturn]] void onErrorExit(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<ErrorMgr*>(cinfo->err)->jump, 1);
}
void onMessage(j_common_ptr) {}

// The memory source: the whole buffer at once. When the library wants more than there is, it gets
// an end-of-image marker (the library's own handling of a truncated stream) and the read is marked
// as having run past the data.
struct MemSource {
    jpeg_source_mgr pub;
    bool ranOut;
};

const JOCTET kEoi[2] = {0xFF, JPEG_EOI};

void initSource(j_decompress_ptr) {}
boolean fillInput(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<MemSource*>(cinfo->src);
    src->ranOut = true;
    src->pub.next_input_byte = kEoi;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}
void skipInput(j_decompress_ptr cinfo, long n) {
    auto* src = reinterpret_cast<MemSource*>(cinfo->src);
    if (n <= 0) return;
    if (static_cast<size_t>(n) > src->pub.bytes_in_buffer) {
        fillInput(cinfo);
        return;
    }
    src->pub.next_input_byte += n;
    src->pub.bytes_in_buffer -= static_cast<size_t>(n);
}
void termSource(j_decompress_ptr) {}

struct JpegRead {
    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    MemSource src;
    bool created = false;
    txBitmap* smp = nullptr;
};

int subtypeOf(int bpp) {
    switch (bpp) {
    case 24:
        return TX_SUB_COLOR;
    case 8:
        return TX_SUB_GREY;
    case 32:
        return TX_SUB_ALPHA;
    default:
        return TX_SUB_UNSUPPORTED;
    }
}

int decodeJmp(JpegRead* st, const void* buffer, int size) {
    st->cinfo.err = jpeg_std_error(&st->err.pub);
    st->err.pub.error_exit = onErrorExit;
    st->err.pub.output_message = onMessage;
    if (setjmp(st->err.jump)) return st->src.ranOut ? int(TX_ERR_SHORT) : int(SYS_ERR_NO_MEMORY);
    jpeg_create_decompress(&st->cinfo);
    st->created = true;
    st->src.pub.init_source = initSource;
    st->src.pub.fill_input_buffer = fillInput;
    st->src.pub.skip_input_data = skipInput;
    st->src.pub.resync_to_restart = jpeg_resync_to_restart;
    st->src.pub.term_source = termSource;
    st->src.pub.next_input_byte = static_cast<const JOCTET*>(buffer);
    st->src.pub.bytes_in_buffer = static_cast<size_t>(size);
    st->src.ranOut = false;
    st->cinfo.src = &st->src.pub;

    jpeg_read_header(&st->cinfo, TRUE);
    if (st->src.ranOut) return TX_ERR_SHORT;
    if (st->cinfo.image_width > im::kMaxSide || st->cinfo.image_height > im::kMaxSide) return TX_ERR_SHORT;
    jpeg_start_decompress(&st->cinfo);
    int w = static_cast<int>(st->cinfo.output_width), h = static_cast<int>(st->cinfo.output_height);
    int components = st->cinfo.output_components;
    int bytes;
    if (!im::levelBytes(w, h, components * 8, &bytes)) return TX_ERR_SHORT;

    st->smp = im::newBitmap("jpegRead: struct");
    if (!st->smp) return SYS_ERR_NO_MEMORY;
    txBitmap* smp = st->smp;
    smp->width = static_cast<int>(st->cinfo.image_width);
    smp->height = static_cast<int>(st->cinfo.image_height);
    smp->bpp = components * 8;
    smp->type = TX_TYPE_RGB;
    smp->mipmap = 1;
    smp->imagesize[0] = bytes;
    smp->subtype = subtypeOf(smp->bpp);
    smp->image[0] = static_cast<uint8_t*>(SYS_MemGet(bytes, "jpegRead: bitmap"));
    if (!smp->image[0]) return SYS_ERR_NO_MEMORY;
    size_t row = static_cast<size_t>(w) * static_cast<size_t>(components);
    while (st->cinfo.output_scanline < st->cinfo.output_height) {
        JSAMPROW line = smp->image[0] + row * st->cinfo.output_scanline;
        if (jpeg_read_scanlines(&st->cinfo, &line, 1) != 1) return TX_ERR_SHORT;
    }
    // A stream that ended early was completed with grey by the library: refuse it.
    if (st->src.ranOut) return TX_ERR_SHORT;
    if (txLevel) {
        SYS_DbgPrintf("[tx][jpeg] JPEG: %s\n", txFileName ? txFileName : "");
        SYS_DbgPrintf("[tx][jpeg]  size: %dx%d bits: %d\n", smp->width, smp->height, smp->bpp);
        SYS_DbgPrintf("[tx][jpeg]  imagesize[0]: %lu\n", static_cast<unsigned long>(smp->imagesize[0]));
    }
    jpeg_finish_decompress(&st->cinfo);
    return 0;
}

int decode(const void* buffer, int size, txBitmap** out) {
    if (!buffer || size < 1) return TX_ERR_SHORT;
    auto* st = new (std::nothrow) JpegRead();
    if (!st) return SYS_ERR_NO_MEMORY;
    int err = decodeJmp(st, buffer, size);
    if (st->created) jpeg_destroy_decompress(&st->cinfo);
    if (err)
        im::freeBitmap(&st->smp);
    else
        *out = st->smp;
    delete st;
    return err;
}

struct JpegWrite {
    jpeg_compress_struct cinfo;
    ErrorMgr err;
    bool created = false;
    SYS_File_t* file = nullptr;
};

int writeJmp(JpegWrite* st, const uint8_t* buffer, int w, int h, int components) {
    st->cinfo.err = jpeg_std_error(&st->err.pub);
    st->err.pub.error_exit = onErrorExit;
    st->err.pub.output_message = onMessage;
    if (setjmp(st->err.jump)) return SYS_ERR_NO_MEMORY;
    jpeg_create_compress(&st->cinfo);
    st->created = true;
    jpeg_stdio_dest(&st->cinfo, st->file->hnd);
    st->cinfo.image_width = static_cast<JDIMENSION>(w);
    st->cinfo.image_height = static_cast<JDIMENSION>(h);
    st->cinfo.input_components = components;
    st->cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&st->cinfo);
    jpeg_set_quality(&st->cinfo, jpeg_quality, jpeg_baseline ? TRUE : FALSE);
    st->cinfo.optimize_coding = jpeg_optimize ? TRUE : FALSE;
    st->cinfo.smoothing_factor = jpeg_smooth;
    if (jpeg_progressive_mode) jpeg_simple_progression(&st->cinfo);
    jpeg_start_compress(&st->cinfo, TRUE);
    size_t row = static_cast<size_t>(w) * static_cast<size_t>(components);
    while (st->cinfo.next_scanline < st->cinfo.image_height) {
        JSAMPROW line = const_cast<JSAMPROW>(buffer + row * st->cinfo.next_scanline);
        jpeg_write_scanlines(&st->cinfo, &line, 1);
    }
    jpeg_finish_compress(&st->cinfo);
    return 0;
}

// One JPEG file from w x h pixels of 1 or 3 bytes; 0 or an error code.
int writeFile(const char* name, const uint8_t* buffer, int w, int h, int components) {
    int bytes;
    if (!name || !buffer) return SYS_ERR_ARGUMENT;
    if ((components != 1 && components != 3) || !im::levelBytes(w, h, components * 8, &bytes))
        return TX_ERR_UNSUPPORTED;
    auto* st = new (std::nothrow) JpegWrite();
    if (!st) return SYS_ERR_NO_MEMORY;
    st->file = SYS_FileOpen(name, SYS_FILE_WRITE);
    if (!st->file) {
        delete st;
        return SYS_ERR_REPORT_FILE;
    }
    if (txLevel) {
        SYS_DbgPrintf("[tx][jpeg] JPEG name: %s\n", name);
        SYS_DbgPrintf("[tx][jpeg]  size: %dx%d %dbits\n", w, h, components * 8);
    }
    int err = writeJmp(st, buffer, w, h, components);
    if (st->created) jpeg_destroy_compress(&st->cinfo);
    SYS_FileClose(st->file);
    delete st;
    return err;
}

// "wood.jpg" -> "wood_a.jpg"; a name without a dot gets "_a" appended.
std::string alphaName(const char* name) {
    std::string n(name);
    size_t dot = n.rfind('.');
    if (dot == std::string::npos) return n + "_a";
    return n.substr(0, dot) + "_a" + n.substr(dot);
}

int encode(const char* name, txBitmap* smp) {
    if (!smp || !name) return SYS_ERR_ARGUMENT;
    if (smp->type > TX_TYPE_RGB || smp->subtype < 0 || smp->subtype > TX_SUB_GREY) return TX_ERR_UNSUPPORTED;
    if (jpeg_quality < 0) jpeg_quality = 0;
    if (jpeg_quality > 100) jpeg_quality = 100;
    static const int kBits[] = {24, 24, 32, 8};
    int bytes;
    if (smp->bpp != kBits[smp->subtype] || !smp->image[0] ||
        !im::levelBytes(smp->width, smp->height, smp->bpp, &bytes) || bytes > smp->imagesize[0])
        return TX_ERR_UNSUPPORTED;
    if (smp->subtype != TX_SUB_ALPHA) {
        // Subtype 0 is blue first: the file wants red first, so the bytes are swapped for the write
        // and back after it.
        bool swap = smp->subtype == TX_SUB_COLOR;
        if (swap) txBGR2RGB(smp);
        int err = writeFile(name, smp->image[0], smp->width, smp->height, smp->bpp / 8);
        if (swap) txBGR2RGB(smp);
        return err;
    }
    size_t pixels = static_cast<size_t>(smp->width) * static_cast<size_t>(smp->height);
    im::Tracked<uint8_t> tmp(
        static_cast<uint8_t*>(SYS_MemGet(static_cast<int>(pixels * 3), "jpegWrite: temp buffer")));
    if (!tmp) return SYS_ERR_NO_MEMORY;
    const uint8_t* src = smp->image[0];
    // Subtype 2 is blue first like subtype 0: the colour file gets red first.
    for (size_t i = 0; i < pixels; ++i) {
        tmp.get()[i * 3 + 0] = src[i * 4 + 2];
        tmp.get()[i * 3 + 1] = src[i * 4 + 1];
        tmp.get()[i * 3 + 2] = src[i * 4 + 0];
    }
    if (int err = writeFile(name, tmp.get(), smp->width, smp->height, 3)) return err;
    for (size_t i = 0; i < pixels; ++i)
        tmp.get()[i] = src[i * 4 + 3];
    return writeFile(alphaName(name).c_str(), tmp.get(), smp->width, smp->height, 1);
}

} // namespace

int JPGWRITE(const char* name, const uint8_t* buffer, int w, int h, int components) {
    errClear();
    return im::encodeWith([&] { return writeFile(name, buffer, w, h, components); });
}

int jpegImageType(const void* buffer) {
    return std::memcmp(static_cast<const uint8_t*>(buffer) + 6, "JFIF", 4) == 0 ? 0 : TX_ERR_UNKNOWN;
}

txBitmap* jpegRead(const void* inbuffer, int insize) {
    errClear();
    return im::decodeWith([&](txBitmap** out) { return decode(inbuffer, insize, out); });
}

int jpegWrite(const char* name, txBitmap* smp) {
    errClear();
    return im::encodeWith([&] { return encode(name, smp); });
}

tx_register_t jpeg_register = {
    TX_JPEG, "zelin!quarvex's JPEG filter", "JPEG format (JPG)", jpegImageType, jpegRead, jpegWrite};
