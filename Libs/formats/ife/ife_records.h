// The interface records: one interface file in memory, its layers and their keys. The loader of
// the interface layers fills them from what the reader of ife_format.h has checked; the draw code
// reads them.
#pragma once

#include <cstdint>

// Names are zero-terminated, at most IFE_NAME_SIZE - 1 characters.
constexpr int IFE_NAME_SIZE = 256;

// Interpolation from a key to the next. Other values interpolate linearly.
enum : uint8_t {
    IFE_INTERP_LINEAR = 0,
    IFE_INTERP_EASE_OUT = 1,
    IFE_INTERP_EASE_IN = 2,
};

// One key of a layer (44 bytes in memory).
struct ife_keys {
    int32_t time;   // in the unit of the time the layer is drawn at
    float x, y;     // centre of the quad, interface units (origin bottom left, y up)
    uint8_t interp; // to the next key: IFE_INTERP_; other values draw linearly
    float angle;    // degrees, counter-clockwise about the quad's centre
    float width, height;
    float r, g, b, a; // 0..255
};
static_assert(sizeof(ife_keys) == 44, "ife_keys keeps its 44-byte layout");

// One layer: a quad with its texture and keys.
struct ife_layer {
    char texture[IFE_NAME_SIZE]; // file name, or "BUF0.JPG".."BUF7.JPG", "RT", "GLOW"; "white.tga" =
                                 // untextured
    char info1[IFE_NAME_SIZE];   // stored, no effect
    char info2[IFE_NAME_SIZE];   // stored, no effect
    int32_t handle;              // GL texture name drawn with (0 = none)
    int32_t keycount;
    uint8_t blend;  // interface blend code of blend_modes.h; codes outside it leave blending unchanged
    ife_keys* keys; // keycount keys in file order (tracked memory)
};

// One interface file.
struct ife_interface {
    int32_t layercount;
    int32_t headernumber; // stored, no effect
    ife_layer* layers;    // layercount layers, drawn in order (tracked memory)
};
