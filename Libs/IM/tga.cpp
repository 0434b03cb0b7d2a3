// TGA codec: uncompressed true-colour (24, 32 bits), grey (8 bits) and colour-mapped (8-bit
// indices with a 24- or 32-bit colour map) images; run-length packed images are refused. The
// reader delivers rows top to bottom with the file's blue-first bytes; the writer stores level 0
// top row first with an identification text naming the writer.
#include "internal.h"

#include "glider/bytes.h"
#include "image/tga_layout.h"

#include <cstring>

GLIDER_EXPORT const char* comment = "zelin!quarvex's TGA Output Filter. v0.3";

namespace {

int subtypeOf(const TgaHeader& h) {
    switch (h.depth) {
    case 8:
        return h.mapLength ? TX_SUB_PALETTE : TX_SUB_GREY;
    case 24:
        return TX_SUB_COLOR;
    case 32:
        return TX_SUB_ALPHA;
    default:
        return TX_SUB_UNSUPPORTED;
    }
}

// The colour map into a 256-entry palette (red, green, blue, 0). Entries of 24 bits and of 32
// bits (blue, green, red, alpha) are read; the reader moves past every entry of the map.
int readColourMap(glider::ByteReader& in, const TgaHeader& h, txBitmap* smp) {
    if (h.mapEntryBits != 24 && h.mapEntryBits != 32) return TX_ERR_UNSUPPORTED;
    size_t esize = h.mapEntryBits / 8u;
    const uint8_t* map;
    if (!in.view(&map, esize * h.mapLength)) return TX_ERR_SHORT;
    smp->palette = static_cast<uint8_t*>(SYS_MemGet(1024, "tgaRead: palette"));
    if (!smp->palette) return SYS_ERR_NO_MEMORY;
    std::memset(smp->palette, 0, 1024);
    int entries = h.mapLength < 256 ? h.mapLength : 256;
    for (int i = 0; i < entries; ++i) {
        const uint8_t* e = map + static_cast<size_t>(i) * esize;
        smp->palette[i * 4 + 0] = e[2];
        smp->palette[i * 4 + 1] = e[1];
        smp->palette[i * 4 + 2] = e[0];
    }
    return 0;
}

int flipRows(txBitmap* smp) {
    size_t row = static_cast<size_t>(smp->width) * static_cast<size_t>(smp->bpp) / 8;
    if (row == 0) return 0;
    im::Tracked<uint8_t> line(static_cast<uint8_t*>(SYS_MemGet(static_cast<int>(row), "tgaRead: line")));
    if (!line) return SYS_ERR_NO_MEMORY;
    for (int i = 0; i < smp->height / 2; ++i) {
        uint8_t* a = smp->image[0] + row * static_cast<size_t>(i);
        uint8_t* b = smp->image[0] + row * static_cast<size_t>(smp->height - 1 - i);
        std::memcpy(line.get(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.get(), row);
    }
    return 0;
}

int decode(const void* buffer, int size, txBitmap** out) {
    if (!buffer || size < static_cast<int>(TGA_HEADER_SIZE)) return TX_ERR_SHORT;
    glider::ByteReader in(buffer, static_cast<size_t>(size));
    TgaHeader h;
    if (!TgaReadHeader(in, &h)) return TX_ERR_SHORT;
    // Run-length packed pixels are not read: taken as stored pixels they would make a wrong image.
    if (h.imageType >= TGA_TYPE_FIRST_PACKED) return TX_ERR_UNSUPPORTED;
    int bytes;
    if (!im::levelBytes(h.width, h.height, h.depth, &bytes)) return TX_ERR_SHORT;

    im::BitmapGuard smp(im::newBitmap("tgaRead: struct"));
    if (!smp.p) return SYS_ERR_NO_MEMORY;
    smp->width = h.width;
    smp->height = h.height;
    smp->bpp = h.depth;
    smp->mipmap = 1;
    smp->type = TX_TYPE_BGR;
    smp->imagesize[0] = bytes;
    smp->subtype = subtypeOf(h);

    if (!in.skip(h.idLength)) return TX_ERR_SHORT;
    if (h.mapLength)
        if (int err = readColourMap(in, h, smp.p)) return err;
    const uint8_t* pixels;
    if (!in.view(&pixels, static_cast<size_t>(bytes))) return TX_ERR_SHORT;
    smp->image[0] = static_cast<uint8_t*>(SYS_MemGet(bytes, "tgaRead: bitmap"));
    if (!smp->image[0]) return SYS_ERR_NO_MEMORY;
    std::memcpy(smp->image[0], pixels, static_cast<size_t>(bytes));
    if (!(h.descriptor & TGA_DESCRIPTOR_TOP_FIRST)) // the rows are stored bottom first
        if (int err = flipRows(smp.p)) return err;
    *out = smp.release();
    return 0;
}

int encode(const char* filename, txBitmap* smp) {
    if (!smp || !filename) return SYS_ERR_ARGUMENT;
    if (smp->type > TX_TYPE_RGB) return TX_ERR_UNSUPPORTED;
    TgaHeader h;
    switch (smp->subtype) {
    case TX_SUB_COLOR:
    case TX_SUB_COLOR_RGB:
    case TX_SUB_ALPHA:
        h.imageType = TGA_TYPE_TRUE_COLOUR;
        break;
    case TX_SUB_GREY:
        h.imageType = TGA_TYPE_GREY;
        break;
    default:
        return TX_ERR_UNSUPPORTED;
    }
    // The header holds what level 0 really has: 16-bit sides, an 8-bit depth, every pixel byte.
    int bytes;
    if (!smp->image[0] || smp->width > 32767 || smp->height > 32767 || smp->bpp > 255 ||
        !im::levelBytes(smp->width, smp->height, smp->bpp, &bytes) || bytes > smp->imagesize[0])
        return TX_ERR_UNSUPPORTED;

    size_t textLen = std::strlen(comment) < 255 ? std::strlen(comment) : 255;
    h.idLength = static_cast<uint8_t>(textLen);
    h.colourMapType = TGA_NO_COLOUR_MAP;
    h.width = static_cast<int16_t>(smp->width);
    h.height = static_cast<int16_t>(smp->height);
    h.depth = static_cast<uint8_t>(smp->bpp);
    h.descriptor = TGA_DESCRIPTOR_TOP_FIRST;
    glider::ByteWriter head;
    TgaWriteHeader(head, h);
    head.writeBytes(comment, textLen);

    SYS_File_t* f = SYS_FileOpen(filename, SYS_FILE_WRITE);
    if (!f) return SYS_ERR_OPEN;
    if (txLevel) {
        SYS_DbgPrintf("[tx][tga] filename ( write ): %s\n", filename);
        SYS_DbgPrintf("[tx][tga]  size: %dx%d\n", smp->width, smp->height);
        SYS_DbgPrintf("[tx][tga]  bits: %d\n", smp->bpp);
        SYS_DbgPrintf("[tx][tga]  imagesize[0]: %u\n", static_cast<unsigned>(smp->imagesize[0]));
        SYS_DbgPrintf("[tx][tga]  comment: %s\n", comment);
    }
    // Subtype 1 holds red-first colour: the file wants blue first, so the bytes are swapped for
    // the write and back after it.
    bool swap = smp->subtype == TX_SUB_COLOR_RGB && smp->bpp >= 24;
    if (swap) txBGR2RGB(smp);
    bool ok = im::writeAll(f, head.data.data(), head.data.size()) &&
              im::writeAll(f, smp->image[0], static_cast<size_t>(bytes));
    if (swap) txBGR2RGB(smp);
    SYS_FileClose(f);
    return ok ? 0 : SYS_ERR_FILE;
}

} // namespace

int tgaImageType(const void* buffer) {
    auto* b = static_cast<const uint8_t*>(buffer);
    if (b[1] == 0) return 0;
    if (b[1] == 1 && b[2] == 1 && b[3] == 0) return 0;
    return TX_ERR_UNKNOWN;
}

txBitmap* tgaRead(const void* buffer, int size) {
    errClear();
    return im::decodeWith([&](txBitmap** out) { return decode(buffer, size, out); });
}

int tgaWrite(const char* filename, txBitmap* smp) {
    errClear();
    return im::encodeWith([&] { return encode(filename, smp); });
}

tx_register_t tga_register = {TX_TGA,  "zelin!quarvex's TGA filter", "Targa (TGA)", tgaImageType, tgaRead,
                              tgaWrite};
