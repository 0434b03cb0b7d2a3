// Loading an image: read the file through the active callbacks, pick the codec that recognises
// the data, decode, then the finishing steps for plain images (alpha map, byte order, flip,
// quality reduction). Also txAddAlphaChannel, which merges an alpha map into a record.
#include "internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

// 0 while an alpha map is loaded inside an outer txLoad: that load returns its record raw.
int FirstLoop = 1;

// The first codec whose image-type test accepts the probe bytes, or empty.
tx_register_t* findCodec(const uint8_t* probe) {
    for (tx_register_t** m = tx_modules; *m; ++m)
        if ((*m)->image_type(probe) == 0) return *m;
    return nullptr;
}

// Exchanges rows i and height-1-i of level 0; false when the row buffer cannot be had.
bool flipRows(txBitmap* smp) {
    size_t row = static_cast<size_t>(smp->width) * static_cast<size_t>(smp->bpp) / 8;
    if (row == 0 || !smp->image[0] ||
        row * static_cast<size_t>(smp->height) > static_cast<size_t>(smp->imagesize[0]))
        return true; // nothing that can be flipped row by row
    auto* tmp = static_cast<uint8_t*>(SYS_MemGet(static_cast<int>(row), "txLoad: flipping"));
    if (!tmp) return false;
    uint8_t* px = smp->image[0];
    for (int i = 0; i < smp->height / 2; ++i) {
        uint8_t* a = px + row * static_cast<size_t>(i);
        uint8_t* b = px + row * static_cast<size_t>(smp->height - 1 - i);
        std::memcpy(tmp, a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp, row);
    }
    SYS_MemFree(&tmp);
    return true;
}

// "wood.jpg" -> "wood_a.jpg"; empty for a name without a dot.
std::string alphaMapName(const char* name) {
    std::string n(name);
    size_t dot = n.rfind('.');
    if (dot == std::string::npos) return {};
    std::string out = n.substr(0, dot) + "_a." + n.substr(dot + 1);
    if (out.size() > 511) out.resize(511);
    return out;
}

} // namespace

txBitmap* txLoad(const char* name) {
    errClear();
    txFileName = name;
    if (!name) return fail(SYS_ERR_ARGUMENT, nullptr);
    if (txLevel) SYS_DbgPrintf("[tx] Load bitmap: %s\n", name);
    if (!txOpen || !txRead || !txFSize || !txClose) return fail(SYS_ERR_ARGUMENT, nullptr);
    if (txOpen(name) != 0) return nullptr; // the callback's code stays
    void* buffer = txRead();
    if (!buffer) return nullptr;
    int size = txFSize();
    txClose();
    // A reader's block is tracked memory: never trust a size beyond the block itself.
    size = std::clamp(size, 0, std::max(SYS_MemSize(buffer), 0));
    errClear();

    // The image-type tests look at the first bytes only; short data is probed through a zeroed
    // copy so that no test reads past the end.
    uint8_t probe[im::kProbeBytes] = {};
    std::memcpy(probe, buffer, static_cast<size_t>(std::min(size, im::kProbeBytes)));
    tx_register_t* codec = findCodec(probe);
    if (!codec) {
        SYS_MemFree(&buffer);
        return fail(TX_ERR_UNKNOWN, nullptr);
    }
    if (txLevel) SYS_DbgPrintf("[tx] type: %s\n", codec->type_name);
    txBitmap* smp = codec->decoder(buffer, size);
    if (!smp) {
        int err = errGetLastError();
        SYS_MemFree(&buffer);
        return fail(err ? err : TX_ERR_SHORT, nullptr);
    }
    smp->source = codec->type;
    SYS_MemFree(&buffer);
    if (txLevel) {
        SYS_DbgPrintf("[tx] size: %dx%d bits: %d\n", smp->width, smp->height, smp->bpp);
        SYS_DbgPrintf("[tx] imagesize: %u\n", static_cast<unsigned>(smp->imagesize[0]));
    }
    if (!FirstLoop || smp->type == TX_TYPE_DXT) {
        errClear();
        return smp;
    }

    std::string alpha = alphaMapName(name);
    if (!alpha.empty()) {
        FirstLoop = 0;
        txAddAlphaChannel(alpha.c_str(), smp);
        errClear(); // a missing alpha map is not an error of the load
        if (txLevel) SYS_DbgPrintf("[tx] ---\n");
        FirstLoop = 1;
        txFileName = name;
    }

    if (smp->type != txByteOrder && smp->bpp >= 24) txBGR2RGB(smp);

    if (txFlip) {
        if (txLevel) SYS_DbgPrintf("[tx] Horizontal flipping.\n");
        if (!flipRows(smp)) {
            im::freeBitmap(&smp);
            return fail(SYS_ERR_NO_MEMORY, nullptr);
        }
    }

    if (txQuality != 0 && smp->mipmap == 1) {
        int div = txQuality == 1 ? 2 : 4;
        // A side never shrinks below one pixel (a 2x2 image at quarter size stays 1x1).
        txScale(smp, std::max(smp->width / div, 1), std::max(smp->height / div, 1));
    }
    errClear();
    return smp;
}

int txAddAlphaChannel(const char* name, txBitmap* smp) {
    errClear();
    if (!smp) return fail(TX_ERR_NO_IMAGE, -1);
    // The alpha map is loaded as a nested load: raw, without an alpha map of its own.
    int outer = std::exchange(FirstLoop, 0);
    txBitmap* map = txLoad(name);
    FirstLoop = outer;
    if (!map) {
        if (txLevel) SYS_DbgPrintf("[tx] alpha map not found.\n");
        return fail(TX_ERR_NO_ALPHA, -1);
    }
    // Only true-colour pixels have a fourth byte to fill; writing every fourth byte of a grey,
    // palette or 16-bit image would corrupt it.
    if (smp->type == TX_TYPE_DXT || (smp->bpp != 24 && smp->bpp != 32) || !smp->image[0] || !map->image[0] ||
        map->type == TX_TYPE_DXT) {
        im::freeBitmap(&map);
        return fail(TX_ERR_UNKNOWN, -1);
    }
    if (smp->bpp == 24 && tx24to32(smp) != 0) {
        im::freeBitmap(&map);
        return fail(SYS_ERR_NO_MEMORY, -1);
    }
    size_t step = map->bpp == 8 ? 1 : map->bpp == 24 ? 3 : 4;
    size_t dstSize = static_cast<size_t>(smp->imagesize[0]);
    size_t srcSize = static_cast<size_t>(std::max(map->imagesize[0], 0));
    uint8_t* dst = smp->image[0];
    const uint8_t* src = map->image[0];
    for (size_t i = 3, j = 0; i < dstSize && j < srcSize; i += 4, j += step)
        dst[i] = src[j];
    im::freeBitmap(&map);
    smp->subtype = TX_SUB_ALPHA;
    errClear();
    return 0;
}
