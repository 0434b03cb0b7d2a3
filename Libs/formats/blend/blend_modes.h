// The blend modes the show files name: the blend code of an interface layer and the blend byte of
// the buffer overlay operator choose from the same modes, numbered differently. This table is the
// one place that says which code means which mode in each file; the player sets the mode's GL
// factors, the printers show its name.
#pragma once

#include <cstdint>

enum BlendMode : uint8_t {
    BLEND_OFF,           // blending disabled
    BLEND_ADD,           // (ONE, ONE)
    BLEND_ALPHA,         // (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)
    BLEND_INVERSE_ALPHA, // (ONE_MINUS_SRC_ALPHA, SRC_ALPHA)
    BLEND_COLOUR,        // (SRC_COLOR, ONE_MINUS_SRC_COLOR)
    BLEND_UNCHANGED,     // the blending in force stays as it is
};

struct BlendCodeRow {
    BlendMode mode;
    const char* name;
    int ifeCode;     // the layer's blend code in an interface file; -1: not offered
    int overlayCode; // the buffer overlay's blend byte in a project file; -1: not offered
};

// Codes that stand in no row leave blending unchanged, in both files.
inline constexpr BlendCodeRow BLEND_CODES[] = {
    {BLEND_OFF, "off", 0, 0},
    {BLEND_ADD, "add (ONE, ONE)", 1, 1},
    {BLEND_ALPHA, "alpha (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)", 2, -1},
    {BLEND_INVERSE_ALPHA, "inverse alpha (ONE_MINUS_SRC_ALPHA, SRC_ALPHA)", 3, -1},
    {BLEND_COLOUR, "colour (SRC_COLOR, ONE_MINUS_SRC_COLOR)", 4, 2},
};

// The mode of an interface layer's blend code.
constexpr BlendMode IfeBlendMode(int code) {
    if (code < 0) return BLEND_UNCHANGED; // -1 marks a mode the file does not offer
    for (const BlendCodeRow& row : BLEND_CODES)
        if (row.ifeCode == code) return row.mode;
    return BLEND_UNCHANGED;
}

// The mode of a buffer overlay's blend byte.
constexpr BlendMode OverlayBlendMode(int code) {
    if (code < 0) return BLEND_UNCHANGED; // -1 marks a mode the file does not offer
    for (const BlendCodeRow& row : BLEND_CODES)
        if (row.overlayCode == code) return row.mode;
    return BLEND_UNCHANGED;
}

// "off", "add (ONE, ONE)", ... "unchanged".
constexpr const char* BlendModeName(BlendMode mode) {
    for (const BlendCodeRow& row : BLEND_CODES)
        if (row.mode == mode) return row.name;
    return "unchanged";
}
