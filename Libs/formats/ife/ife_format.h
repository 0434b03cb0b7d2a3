// The interface file (*.ife): its text format, the reader that checks it into a plain document,
// and its reserved texture names. No GL, textures or tracked memory: shared by the player's
// loader, the writer and printer (ife_write.h, ife_print.h) and the fuzz entry.
//
// Format: one item per line; a line whose first character is '#' is a comment wherever it stands.
// Layer count, header number, then per layer: texture name, info line 1, info line 2, key count,
// blend mode, and key-count lines of eleven fields separated by single spaces (time x y interp
// angle width height r g b a). Lines are trimmed of characters of code 32 and below and cut to 255
// characters. Count lines must be whole numbers; key fields that are not numbers read as 0.
#pragma once

#include "ife/ife_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Run-time error numbers the loader ends the process with.
enum { IFE_ERR_OPEN = 2, IFE_ERR_EOF = 100, IFE_ERR_NUMBER = 106 };

// Longest line kept; the rest of a longer line is cut.
inline constexpr size_t IFE_MAX_LINE = IFE_NAME_SIZE - 1;
// Lines before the first layer: layer count, header number.
inline constexpr int IFE_HEADER_LINES = 2;
// Lines of a layer before its keys: texture, two info lines, key count, blend mode.
inline constexpr int IFE_LAYER_HEADER_LINES = 5;

struct IfeLayer {
    std::string texture, info1, info2;
    int32_t blend = 0;
    std::vector<ife_keys> keys;
};

struct IfeDocument {
    int32_t headernumber = 0;
    std::vector<IfeLayer> layers;
};

struct IfeError {
    int code = 0; // IFE_ERR_EOF or IFE_ERR_NUMBER
    int line = 0; // 1-based line of the file where the item was expected
    std::string what;
};

// Parses a whole interface file. On failure `err` tells the line and what was wrong, and `doc`
// holds the layers read so far (the last one possibly incomplete).
bool IfeParse(std::string_view text, IfeDocument* doc, IfeError* err);

// One key line. Time and interp are rounded to the nearest integer, halves to even; an
// interpolation value outside 0..255 is kept as 255, which draws linearly. Fields that are not
// numbers read as 0.
ife_keys IfeParseKey(std::string_view line);

// The blend mode as the layer record keeps it (one byte): values outside 0..255 become 255, which
// leaves blending unchanged like every code without a mode.
uint8_t IfeBlendByte(int32_t blend);

// What a layer's texture name stands for. Comparisons are exact (case-sensitive).
enum class IfeTexture {
    File,        // a texture file below the texture folder
    White,       // "white.tga": loaded as a file, drawn untextured
    Buffer,      // "BUF0.JPG" ... "BUF7.JPG": the timeline's frame-buffer copies
    NoBuffer,    // any other name starting with "BUF": no texture
    Framebuffer, // "RT": the scene engine's frame-buffer slot
    Glow,        // "GLOW": the scene engine's glow slot
};
inline constexpr int IFE_BUFFERS = 8;
// The kind of texture `name` is; for IfeTexture::Buffer the buffer index in *buffer.
IfeTexture IfeTextureKindOf(std::string_view name, int* buffer = nullptr);
