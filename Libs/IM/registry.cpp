// The codec registry in probe order, the codec settings, and the calls that pick a codec:
// txImageType, txSave, txOptions.
#include "internal.h"

// txOptions stores these values as given, with no range check, and they stay in force for later
// calls.
int32_t jpeg_baseline = 1;
int32_t jpeg_progressive_mode = 1;
int32_t jpeg_optimize = 100;
int32_t jpeg_smooth = 0;
int32_t jpeg_quality = 75;
// 0 and 1 send pngWrite to the whole-picture writer; other values, such as this 9, go to libpng.
int32_t png_zcompression = 9;
int32_t ddsDXT1 = 0;
int32_t ddsDXT3 = 0;
int32_t ddsDXT5 = 0;

// Order matters: the TGA test accepts any data whose second byte is 0, so later codecs see only
// what it refuses. The closing null ends every walk over the table.
GLIDER_EXPORT tx_register_t* tx_modules[6] = {&png_register, &tga_register, &jpeg_register,
                                              &dds_register, &ddz_register, nullptr};

// No size is passed, so the buffer must be long enough for each codec's test; txLoad probes
// through a zero-padded copy instead.
tx_register_t* txImageType(const void* buffer) {
    errClear();
    if (buffer)
        for (tx_register_t** m = tx_modules; *m; ++m)
            if ((*m)->image_type(buffer) == 0) {
                errClear(); // a refusing image-type test may have set its code
                return *m;
            }
    return fail(TX_ERR_UNKNOWN, nullptr);
}

int txSave(int type, const char* name, txBitmap* smp) {
    errClear();
    // A codec without an encoder is passed over, so its type ends as TX_ERR_UNKNOWN.
    for (tx_register_t** m = tx_modules; *m; ++m)
        if ((*m)->type == type && (*m)->encoder) return (*m)->encoder(name, smp);
    return fail(TX_ERR_UNKNOWN, -1);
}

int txOptions(int opt, int param) {
    errClear();
    switch (opt) {
    case TX_OPT_DECOMPRESSION:
        txDecompression = param;
        break;
    case TX_OPT_LEVEL:
        txLevel = param;
        break;
    case TX_OPT_QUALITY:
        // txLoad halves the sides for 1 and quarters them for any other nonzero value: at 2,
        // 800x600 becomes 200x150.
        txQuality = param;
        SYS_DbgPrintf("[tx] Set texture quality: %d\n", param);
        break;
    case TX_OPT_BYTEORDER:
        txByteOrder = param;
        break;
    case TX_OPT_FLIP:
        txFlip = param;
        break;
    case TX_OPT_JPEG_BASELINE:
        jpeg_baseline = param;
        break;
    case TX_OPT_JPEG_PROGRESSIVE:
        jpeg_progressive_mode = param;
        break;
    case TX_OPT_JPEG_OPTIMIZE:
        jpeg_optimize = param;
        break;
    case TX_OPT_JPEG_SMOOTH:
        jpeg_smooth = param;
        break;
    case TX_OPT_JPEG_QUALITY:
        jpeg_quality = param;
        break;
    case TX_OPT_PNG_ZCOMPRESSION:
        png_zcompression = param;
        break;
    // The command-line switches "disable-dxt*" lock the matching setting at 0.
    case TX_OPT_DDS_DXT1:
        // A locked setting still returns 0. With txCMDParam 5 (1 | 4), DXT1 and DXT5 ignore param
        // while DXT3 takes it.
        if (!(txCMDParam & 1)) ddsDXT1 = param;
        break;
    case TX_OPT_DDS_DXT3:
        if (!(txCMDParam & 2)) ddsDXT3 = param;
        break;
    case TX_OPT_DDS_DXT5:
        if (!(txCMDParam & 4)) ddsDXT5 = param;
        break;
    default:
        return fail(SYS_ERR_ARGUMENT, -1);
    }
    errClear();
    return 0;
}
