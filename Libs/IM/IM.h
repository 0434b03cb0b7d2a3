// IM: the image module (Modules/IM-w32.so).
//
// Records and function signatures of IM's exported interface. IM reads TGA, PNG, JPEG, DDS and DDZ
// images into txBitmap records and writes TGA, PNG, JPEG and DDZ files; it converts between pixel
// layouts and decodes DXT1/3/5 blocks. Every function clears Base's last-error code on entry
// (txGetImage, txGetImageSize and txGetResult excepted) and sets a code on failure; txGetResult
// reads and clears it. All memory handed out is Base tracked memory; a record is released with
// txFree(&record).
//
// IM's own error codes (TX_ERR_*, below) come beside Base's.
//
// Clients bind IM's names into the records tx_player_api_t, tx_api_t and tx_data_t (end of this
// header); inside IM it declares the exported functions themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glider/binding.h"
#include "glider/types.h"

enum { TX_MAX_LEVELS = 13 };

// Pixel layouts (txBitmap.type).
enum { TX_TYPE_BGR = 0, TX_TYPE_RGB = 1, TX_TYPE_DXT = 5 };
// Channels (txBitmap.subtype); for TX_TYPE_DXT the compressed format number instead.
enum {
    TX_SUB_UNSUPPORTED = -1,
    TX_SUB_COLOR = 0,
    TX_SUB_COLOR_RGB = 1, // writers only: three colour bytes red first
    TX_SUB_ALPHA = 2,
    TX_SUB_GREY = 3,
    TX_SUB_PALETTE = 4,
    TX_SUB_DXT1 = 33776,
    TX_SUB_DXT3 = 33778,
    TX_SUB_DXT5 = 33779,
};
// Codec type numbers (txBitmap.source, txSave's type).
enum { TX_TGA = 0, TX_JPEG = 1, TX_PNG = 3, TX_DDS = 4, TX_DDZ = 5 };
// IM's error codes.
enum {
    TX_ERR_UNKNOWN = 1000,     // no codec recognises the data / can write the type; too few bits
    TX_ERR_NO_IMAGE = 1001,    // no image given to txDup
    TX_ERR_SHORT = 1002,       // the data is shorter than its format needs (header, map, pixels, levels)
    TX_ERR_NO_ALPHA = 1003,    // the alpha map was not found
    TX_ERR_DEPTH = 1004,       // wrong depth for a converter
    TX_ERR_UNSUPPORTED = 1005, // a writer cannot store the record
};

// One image of up to 13 levels (level 0 = full size, then mipmaps). Rows top to bottom, each
// width * bpp / 8 bytes with nothing between rows.
struct txBitmap {
    int32_t type;    // 0 blue first, 1 red first, 5 DXT blocks as stored
    int32_t subtype; // 0 colour, 2 colour + alpha, 3 grey, 4 palette, -1 unsupported; DXT number
    int32_t source;  // type number of the codec that decoded the image
    int32_t fourcc;  // DDS: "DXT1"/"DXT3"/"DXT5" as a little-endian number; 0 otherwise
    int32_t width;
    int32_t height;
    int32_t bpp;      // 8, 24 or 32 (48/64 for 16-bit PNG)
    int32_t mipmap;   // number of levels present
    uint8_t* palette; // 256 entries of red, green, blue, 0; empty unless a palette image
    int32_t imagesize[TX_MAX_LEVELS];
    uint8_t* image[TX_MAX_LEVELS]; // each a separate tracked block; empty when not present
};

// A one-level record over `size` bytes of pixels that the caller owns, for IM's writers, which
// only read it. Not a tracked record: never hand it to txFree.
inline txBitmap txBitmapOver(int width, int height, int bpp, int type, int subtype, uint8_t* pixels,
                             size_t size) {
    txBitmap b{};
    b.type = type;
    b.subtype = subtype;
    b.width = width;
    b.height = height;
    b.bpp = bpp;
    b.mipmap = 1;
    b.imagesize[0] = static_cast<int32_t>(size);
    b.image[0] = pixels;
    return b;
}

typedef int (*tx_open_t)(const char* name);
typedef void* (*tx_read_t)(void);
typedef int (*tx_fsize_t)(void);
typedef int (*tx_close_t)(void);
typedef int (*tx_fexist_t)(const char* name);

// The five file callbacks every load reads through.
struct txFunctions {
    tx_open_t Open;   // 0, or non-zero with the Base error code set
    tx_read_t Read;   // whole file in a new tracked block; empty on failure
    tx_fsize_t FSize; // size of the open file
    tx_close_t Close;
    tx_fexist_t FExist; // kept, not called by IM
};

// One codec of the registry.
struct tx_register_t {
    int32_t type;
    const char* name;
    const char* type_name;
    int (*image_type)(const void* buffer);              // 0 when the data is of this format
    txBitmap* (*decoder)(const void* buffer, int size); // empty on failure
    int (*encoder)(const char* name, txBitmap* smp);    // 0 / -1, or no encoder
};

// The exported functions: X(return type, name, (parameters)). IM_PLAYER_FUNCTIONS are the sixteen
// the player binds, in its binding order; IM_FUNCTIONS is every exported tx function.
#define IM_PLAYER_FUNCTIONS(X)                                                                               \
    X(int, txGetResult, (void))                                                                              \
    X(int, txGetVersion, (void))                                                                             \
    X(int, txFree, (txBitmap * *smp))                                                                        \
    X(int, txGetDepth, (txBitmap * smp))                                                                     \
    X(txBitmap*, txDup, (txBitmap * smp))                                                                    \
    X(int, tx24to32, (txBitmap * bf))                                                                        \
    X(int, tx24to8, (txBitmap * bf, int type))                                                               \
    X(txBitmap*, txIntensity, (txBitmap * bf, int type))                                                     \
    X(int, txScale, (txBitmap * smp, int w, int h))                                                          \
    X(int, txOptions, (int opt, int param))                                                                  \
    X(int, txBGR2RGB, (txBitmap * bf))                                                                       \
    X(void*, txGetImage, (txBitmap * smp, int level))                                                        \
    X(int, txGetImageSize, (txBitmap * smp, int level))                                                      \
    X(int, txInit, (txFunctions * st))                                                                       \
    X(txBitmap*, txLoad, (const char* name))                                                                 \
    X(int, txSave, (int type, const char* name, txBitmap* smp))

#define IM_OTHER_FUNCTIONS(X)                                                                                \
    X(tx_register_t*, txImageType, (const void* buffer))                                                     \
    X(int, txAddAlphaChannel, (const char* name, txBitmap* smp))                                             \
    X(void, txPalette8toRBG24, (const uint8_t* src, uint8_t* dst, int num_pixels, const uint8_t* palette))   \
    X(int, txIOpen, (const char* name))                                                                      \
    X(void*, txIRead, (void))                                                                                \
    X(int, txIFSize, (void))                                                                                 \
    X(int, txIClose, (void))                                                                                 \
    X(int, txIFExist, (const char* name))

#define IM_FUNCTIONS(X) IM_PLAYER_FUNCTIONS(X) IM_OTHER_FUNCTIONS(X)

// The DXT block decoders: one level of blocks into width x height pixels of bpp/8 bytes (3 or 4),
// red first, rows top to bottom.
#define DXT_FUNCTIONS(X)                                                                                     \
    X(void, DecompressDXT1, (const void* compressed, void* data, int width, int height, int bpp))            \
    X(void, DecompressDXT3, (const void* compressed, void* data, int width, int height, int bpp))            \
    X(void, DecompressDXT5, (const void* compressed, void* data, int width, int height, int bpp))

// Settings for txOptions(opt, param).
enum {
    TX_OPT_DECOMPRESSION = 0,
    TX_OPT_LEVEL = 1,
    TX_OPT_QUALITY = 2,
    TX_OPT_BYTEORDER = 3,
    TX_OPT_FLIP = 4,
    TX_OPT_JPEG_BASELINE = 5,
    TX_OPT_JPEG_PROGRESSIVE = 6,
    TX_OPT_JPEG_OPTIMIZE = 7,
    TX_OPT_JPEG_SMOOTH = 8,
    TX_OPT_JPEG_QUALITY = 9,
    TX_OPT_PNG_ZCOMPRESSION = 11,
    TX_OPT_DDS_DXT1 = 33776,
    TX_OPT_DDS_DXT3 = 33778,
    TX_OPT_DDS_DXT5 = 33779,
};

// Exported data, by name: the registry and the module's settings.
//   X(type, name, array suffix)
#define IM_VARIABLES(X)                                                                                      \
    X(tx_register_t*, tx_modules, [6])                                                                       \
    X(tx_open_t, txOpen, )                                                                                   \
    X(tx_read_t, txRead, )                                                                                   \
    X(tx_fsize_t, txFSize, )                                                                                 \
    X(tx_close_t, txClose, )                                                                                 \
    X(tx_fexist_t, txFExist, )                                                                               \
    X(int32_t, txLevel, )                                                                                    \
    X(int32_t, txQuality, )                                                                                  \
    X(int32_t, txByteOrder, )                                                                                \
    X(int32_t, txFlip, )                                                                                     \
    X(int32_t, txDecompression, )                                                                            \
    X(int32_t, txCMDParam, )                                                                                 \
    X(const char*, txFileName, )                                                                             \
    X(const char*, comment, )

// The records a client binds IM into (glider/binding.h): the player's sixteen names, every
// function with the DXT decoders, and the exported data.
#define IM_ALL_FUNCTIONS(X) IM_FUNCTIONS(X) DXT_FUNCTIONS(X)
GLIDER_BINDING(tx_player_api_t, IM_PLAYER_FUNCTIONS)
GLIDER_BINDING(tx_api_t, IM_ALL_FUNCTIONS)
GLIDER_DATA_BINDING(tx_data_t, IM_VARIABLES)

#ifdef GLIDER_IM_INTERNAL
#define X(ret, name, params) GLIDER_API ret name params;
IM_FUNCTIONS(X)
DXT_FUNCTIONS(X)
#undef X
#define X(type, name, suffix) GLIDER_API type name suffix;
IM_VARIABLES(X)
#undef X
#endif

// Where the modules are linked into the program (the web build): IM as such a module, for the
// program to register with Base (SYS_DlAddLib) under the name "IM".
#ifdef GLIDER_LINKED_MODULES
struct SYS_LinkedModule_t;
GLIDER_API const SYS_LinkedModule_t IMLinkedModule;
#endif
