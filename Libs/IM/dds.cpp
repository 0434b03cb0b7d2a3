// DDS and DDZ codecs: DirectDraw Surface files with DXT1, DXT3 or DXT5 levels, and DDZ, the
// system's own container of the same levels each packed as a Base compressed block. Both readers
// keep the blocks as stored (for upload as compressed textures) or decode them to red-first
// pixels, per compression kind, and drop the first levels for reduced quality. Every level is
// checked against the data before it is used; the DDZ writer stores a level packed only when
// packing makes it shorter.
#include "internal.h"

#include "glider/bytes.h"
#include "image/dds_layout.h"
#include "image/ddz_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// How one file is read: the block format, depth, whether the blocks stay compressed, levels to drop.
struct Plan {
    uint32_t fourcc = 0;
    int bpp = 0;
    bool keep = false;
    int subtype = 0;
    int drop = 0;
    void (*decode)(const void*, void*, int, int, int) = nullptr;
};

// The plan for a FourCC and a level count; false for a FourCC other than DXT1, DXT3, DXT5.
bool makePlan(uint32_t fourcc, int fileLevels, Plan* p) {
    p->fourcc = fourcc;
    int32_t allowed;
    switch (fourcc) {
    case DDS_FOURCC_DXT1:
        p->bpp = 24, p->decode = DecompressDXT1, allowed = ddsDXT1;
        break;
    case DDS_FOURCC_DXT3:
        p->bpp = 32, p->decode = DecompressDXT3, allowed = ddsDXT3;
        break;
    case DDS_FOURCC_DXT5:
        p->bpp = 32, p->decode = DecompressDXT5, allowed = ddsDXT5;
        break;
    default:
        return false;
    }
    // The blocks stay as stored when the decision is exactly 1.
    p->keep = txDecompression == 1 && allowed != 0;
    // The subtype says what the record holds: the DXT format of kept blocks, else the channels.
    if (p->keep)
        p->subtype = fourcc == DDS_FOURCC_DXT1   ? TX_SUB_DXT1
                     : fourcc == DDS_FOURCC_DXT3 ? TX_SUB_DXT3
                                                 : TX_SUB_DXT5;
    else
        p->subtype = fourcc == DDS_FOURCC_DXT1 ? TX_SUB_COLOR : TX_SUB_ALPHA;
    // Reduced quality drops the first one or two levels of a chain, but always leaves one.
    if (fileLevels > 1 && (txQuality == 1 || txQuality == 2)) p->drop = std::min(txQuality, fileLevels - 1);
    return true;
}

// Sides are 1 to im::kMaxSide here, so the bytes fit.
size_t levelBlockBytes(const Plan& p, int w, int h) {
    return static_cast<size_t>(DdsLevelBytes(static_cast<uint32_t>(w), static_cast<uint32_t>(h), p.fourcc));
}

void halve(int* w, int* h) {
    *w = std::max(*w / 2, 1);
    *h = std::max(*h / 2, 1);
}

// Adds the next level to the record: the blocks as they are (`owned`, a tracked block taken over,
// or a copy of `blocks`), or decoded to pixels. Takes ownership of `owned` in every case.
int addLevel(txBitmap* smp, const Plan& p, int w, int h, const uint8_t* blocks, size_t n, uint8_t* owned,
             const char* keepInfo, const char* decodeInfo) {
    im::Tracked<uint8_t> own(owned);
    int slot = smp->mipmap;
    if (p.keep) {
        if (!own) {
            own.p = static_cast<uint8_t*>(SYS_MemGet(static_cast<int>(n), keepInfo));
            if (!own) return SYS_ERR_NO_MEMORY;
            std::memcpy(own.get(), blocks, n);
        }
        smp->imagesize[slot] = static_cast<int>(n);
        smp->image[slot] = own.release();
    } else {
        int bytes;
        if (!im::levelBytes(w, h, p.bpp, &bytes)) return TX_ERR_SHORT;
        int size = std::max(bytes, 64);
        auto* px = static_cast<uint8_t*>(SYS_MemGet(size, decodeInfo));
        if (!px) return SYS_ERR_NO_MEMORY;
        std::memset(px + bytes, 0, static_cast<size_t>(size - bytes));
        p.decode(own ? own.get() : blocks, px, w, h, p.bpp);
        smp->imagesize[slot] = size;
        smp->image[slot] = px;
    }
    smp->mipmap = slot + 1;
    return 0;
}

void logHeader(const char* tag, const char* kind, int w, int h, const Plan& p, int levels, int dataSize) {
    SYS_DbgPrintf("[tx][%s] %s: %s\n", tag, kind, txFileName ? txFileName : "");
    SYS_DbgPrintf("[tx][%s]  size: %dx%d bits: %d (%s)\n", tag, w, h, p.bpp, DdsFourccName(p.fourcc));
    SYS_DbgPrintf("[tx][%s]  mipmap level: %d\n", tag, levels);
    SYS_DbgPrintf("[tx][%s]  size: %d\n", tag, dataSize);
}

// Starts a record from a plan (type, subtype, depth, the size of the first level kept).
void startRecord(txBitmap* smp, const Plan& p, int w, int h) {
    smp->type = p.keep ? TX_TYPE_DXT : TX_TYPE_RGB;
    smp->subtype = p.subtype;
    smp->bpp = p.bpp;
    for (int i = 0; i < p.drop; ++i)
        halve(&w, &h);
    smp->width = w;
    smp->height = h;
    smp->mipmap = 0;
}

// What differs between the level chains of the two readers: the descriptions of the tracked
// blocks a level takes. Where a level's bytes come from is the reader's own (`next` below).
struct LevelInfo {
    const char* kept;    // a level kept as blocks
    const char* decoded; // a level decoded to pixels
};
constexpr LevelInfo kDdsLevels{"ddsRead: bitmap (mipmap)", "ddsRead: bitmap (mipmap, decompress)"};
constexpr LevelInfo kDdzLevels{"ddzRead: dec.nocomp.", "ddzRead: bitmap (mipmap, decompress)"};

// The level chain both readers share: up to `count` levels from w x h down, each half the one
// before. The chain ends after the 1x1 level, after `count` levels, or when the record is full;
// `mipmap` counts the levels really stored. next(kept, expected, &blocks, &unpacked) reads the
// next level of the file (`expected` bytes of blocks; `kept` false for a level the plan drops,
// which is read past but not checked further) and gives its blocks, or a tracked block of them.
template <typename Next>
int readLevels(txBitmap* smp, const Plan& p, int w, int h, int count, const LevelInfo& info, Next next) {
    for (int i = 0; i < count && smp->mipmap < TX_MAX_LEVELS; ++i) {
        const size_t expected = levelBlockBytes(p, w, h);
        const bool kept = i >= p.drop;
        const uint8_t* blocks = nullptr;
        uint8_t* unpacked = nullptr;
        if (int err = next(kept, expected, &blocks, &unpacked)) return err;
        if (kept)
            if (int err = addLevel(smp, p, w, h, blocks, expected, unpacked, info.kept, info.decoded))
                return err;
        if (w == 1 && h == 1) break;
        halve(&w, &h);
    }
    return 0;
}

int readDds(const void* buffer, int size, txBitmap** out) {
    if (!buffer || size < static_cast<int>(DDS_HEADER_SIZE)) return TX_ERR_SHORT;
    glider::ByteReader in(buffer, static_cast<size_t>(size));
    DdsHeader head;
    if (!DdsReadHeader(in, &head)) return TX_ERR_SHORT;
    const uint32_t width = head.width, height = head.height, mipCount = head.mipmapCount,
                   fourcc = head.fourcc;
    if (width < 1 || height < 1 || width > im::kMaxSide || height > im::kMaxSide) return TX_ERR_SHORT;
    int fileLevels = mipCount ? static_cast<int>(std::min<uint32_t>(mipCount, 1000)) : 1;
    Plan p;
    if (!makePlan(fourcc, fileLevels, &p)) return TX_ERR_UNSUPPORTED;
    int w = static_cast<int>(width), h = static_cast<int>(height);
    if (txLevel) {
        logHeader("dds", "DDS", w, h, p, fileLevels, size - static_cast<int>(DDS_HEADER_SIZE));
        SYS_DbgPrintf("[tx][dds]  decode: %s\n", p.keep ? "no" : "yes");
    }
    im::BitmapGuard smp(im::newBitmap("ddsRead: struct"));
    if (!smp.p) return SYS_ERR_NO_MEMORY;
    startRecord(smp.p, p, w, h);
    smp->fourcc = static_cast<int32_t>(fourcc);
    // A DDS level is its blocks, one after the other.
    auto next = [&in](bool, size_t expected, const uint8_t** blocks, uint8_t**) -> int {
        return in.view(blocks, expected) ? 0 : TX_ERR_SHORT;
    };
    if (int err = readLevels(smp.p, p, w, h, fileLevels, kDdsLevels, next)) return err;
    *out = smp.release();
    return 0;
}

// One packed DDZ level: checks the block header against the data and the expected size before
// unpacking it; `*unpacked` receives the new tracked block.
int unpackLevel(const uint8_t* data, size_t n, size_t expected, uint8_t** unpacked) {
    // Base's unpacker trusts the block's head for where the stream ends: the whole head and the
    // stream it announces must lie inside the record.
    glider::ByteReader zin(data, n);
    DdzPackedHead head;
    if (!DdzReadPackedHead(zin, &head) || head.packed < 0 ||
        static_cast<size_t>(head.packed) > n - DDZ_PACKED_HEAD_SIZE)
        return TX_ERR_SHORT;
    if (head.unpacked < 0 || static_cast<size_t>(head.unpacked) != expected) return TX_ERR_SHORT;
    void* out = nullptr;
    int outSize = 0;
    if (SYS_ZUncompress(data, &out, &outSize) != 0) {
        int err = errGetLastError();
        if (out) SYS_MemFree(&out);
        return err ? err : SYS_ERR_Z_DATA;
    }
    if (outSize < 0 || static_cast<size_t>(outSize) != expected) {
        SYS_MemFree(&out);
        return TX_ERR_SHORT;
    }
    *unpacked = static_cast<uint8_t*>(out);
    return 0;
}

int readDdz(const void* buffer, int size, txBitmap** out) {
    if (!buffer || size < static_cast<int>(DDZ_HEADER_SIZE)) return TX_ERR_SHORT;
    glider::ByteReader in(buffer, static_cast<size_t>(size));
    DdzHeader head;
    if (!DdzReadHeader(in, &head)) return TX_ERR_SHORT;
    const int16_t width = head.width, height = head.height, mipCount = head.levels;
    const uint32_t fourcc = head.fourcc;
    if (width < 1 || height < 1 || width > im::kMaxSide || height > im::kMaxSide || mipCount < 1)
        return TX_ERR_SHORT;
    Plan p;
    if (!makePlan(fourcc, mipCount, &p)) return TX_ERR_UNSUPPORTED;
    int w = width, h = height;
    if (txLevel) {
        logHeader("ddz", "DDZ", w, h, p, mipCount, size - static_cast<int>(DDZ_HEADER_SIZE));
        SYS_DbgPrintf("[tx][ddz]  decode: %s\n", p.keep ? "no" : "yes");
    }
    im::BitmapGuard smp(im::newBitmap("ddsRead: struct"));
    if (!smp.p) return SYS_ERR_NO_MEMORY;
    startRecord(smp.p, p, w, h);
    // A DDZ level is a length, then a packed block (positive length) or the blocks as they are
    // (negative length).
    auto next = [&in](bool kept, size_t expected, const uint8_t** blocks, uint8_t** unpacked) -> int {
        int32_t len;
        if (!in.readI32LE(&len)) return TX_ERR_SHORT;
        size_t n = len > 0 ? static_cast<size_t>(len) : static_cast<size_t>(-static_cast<int64_t>(len));
        if (!in.view(blocks, n)) return TX_ERR_SHORT;
        if (!kept) return 0;
        if (len > 0) return unpackLevel(*blocks, n, expected, unpacked);
        return n == expected ? 0 : TX_ERR_SHORT;
    };
    if (int err = readLevels(smp.p, p, w, h, mipCount, kDdzLevels, next)) return err;
    *out = smp.release();
    return 0;
}

int writeDdz(const char* name, txBitmap* smp) {
    if (!smp || !name) return SYS_ERR_ARGUMENT;
    // Only blocks kept as read from a DDS file can be stored: decoded pixels are not DXT levels.
    if (smp->source != TX_DDS || smp->type != TX_TYPE_DXT || smp->mipmap < 1 || smp->mipmap > TX_MAX_LEVELS ||
        smp->width < 1 || smp->height < 1 || smp->width > 32767 || smp->height > 32767)
        return TX_ERR_UNKNOWN;
    for (int i = 0; i < smp->mipmap; ++i)
        if (!smp->image[i] || smp->imagesize[i] <= 0) return TX_ERR_UNKNOWN;
    if (txLevel) {
        SYS_DbgPrintf("[tx][ddz]  write : %s\n", name);
        SYS_DbgPrintf("[tx][ddz]   - size : %dx%d\n", smp->width, smp->height);
        SYS_DbgPrintf("[tx][ddz]   - mipmap level: %d\n", smp->mipmap);
        SYS_DbgPrintf("[tx][ddz]   - fourcc : %s\n", DdsFourccName(static_cast<uint32_t>(smp->fourcc)));
    }
    SYS_File_t* f = SYS_FileOpen(name, SYS_FILE_WRITE);
    if (!f) return SYS_ERR_OPEN;
    DdzHeader fields;
    fields.width = static_cast<int16_t>(smp->width);
    fields.height = static_cast<int16_t>(smp->height);
    fields.fourcc = static_cast<uint32_t>(smp->fourcc);
    fields.levels = static_cast<int16_t>(smp->mipmap);
    glider::ByteWriter head;
    DdzWriteHeader(head, fields);
    bool ok = im::writeAll(f, head.data.data(), head.data.size());
    double levelSum = 0, writtenSum = 0;
    for (int i = 0; i < smp->mipmap && ok; ++i) {
        if (txLevel) SYS_DbgPrintf("[tx][ddz]   - level %d : ", i);
        int levelSize = smp->imagesize[i];
        void* packed = nullptr;
        int packedSize = 0;
        // A level that cannot be packed (no memory) is written unpacked, which keeps the file readable.
        bool usePacked = SYS_ZCompress(smp->image[i], levelSize, &packed, &packedSize) == 0 && packed &&
                         packedSize < levelSize;
        glider::ByteWriter len;
        if (usePacked) {
            len.writeI32LE(packedSize);
            ok = im::writeAll(f, len.data.data(), 4) &&
                 im::writeAll(f, packed, static_cast<size_t>(packedSize));
            if (txLevel)
                SYS_DbgPrintf("%d -> %d (%.2f%%)\n", levelSize, packedSize, 100.0 * packedSize / levelSize);
            writtenSum += packedSize;
        } else {
            len.writeI32LE(-levelSize);
            ok = im::writeAll(f, len.data.data(), 4) &&
                 im::writeAll(f, smp->image[i], static_cast<size_t>(levelSize));
            if (txLevel) SYS_DbgPrintf("not compressed\n");
            writtenSum += levelSize;
        }
        if (packed) SYS_MemFree(&packed);
        levelSum += levelSize;
    }
    if (txLevel && ok) SYS_DbgPrintf("[tx][ddz]   - compressed : %.2f%%\n", 100.0 * writtenSum / levelSum);
    SYS_FileClose(f);
    return ok ? 0 : SYS_ERR_FILE;
}

} // namespace

int ddsImageType(const void* buffer) {
    return std::memcmp(buffer, DDS_MAGIC, DDS_MAGIC_SIZE) == 0 ? 0 : TX_ERR_UNKNOWN;
}

txBitmap* ddsRead(const void* buffer, int size) {
    errClear();
    return im::decodeWith([&](txBitmap** out) { return readDds(buffer, size, out); });
}

int ddzImageType(const void* buffer) {
    if (DdzHasMagic(static_cast<const uint8_t*>(buffer))) return 0;
    return fail(TX_ERR_UNKNOWN, -1);
}

txBitmap* ddzRead(const void* buffer, int size) {
    errClear();
    return im::decodeWith([&](txBitmap** out) { return readDdz(buffer, size, out); });
}

int ddzWrite(const char* name, txBitmap* smp) {
    errClear();
    return im::encodeWith([&] { return writeDdz(name, smp); });
}

tx_register_t dds_register = {
    TX_DDS, "zelin!quarvex's DDS input filter", "Windows DirectDrawSurface (DDS)", ddsImageType, ddsRead,
    nullptr};
tx_register_t ddz_register = {
    TX_DDZ, "zelin!quarvex's PKD filter", "Z packed DDS (PKD)", ddzImageType, ddzRead, ddzWrite};
