// Writing project files (*.kap): a project described in plain records, turned into the file's
// little-endian bytes. Paths are written as given (the player uses only their last component).
// Used by the tests, by the show generator and by anyone who authors a project by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KapKeySpec {
    int32_t keystart = 0;
    int32_t keyend = 0;
    uint8_t curve = 0;
    int32_t value1 = 0, value2 = 0, value3 = 0;
};

struct KapOperatorSpec {
    int32_t optype = 0;
    int32_t target = 0;
    uint8_t params[32] = {};
    std::string opname;
    std::vector<KapKeySpec> keys;
    // Overrides the key count written in the record (-1: the number of keys). For damaged files.
    int32_t keycountOverride = -1;
};

struct KapProjectSpec {
    std::string name;
    int32_t starttime = 0;
    int32_t endtime = 0;
    int32_t reserved1 = 0, reserved2 = 0;
    std::vector<std::string> scenes;
    std::vector<std::string> interfaces;
    std::vector<KapOperatorSpec> operators;
};

// The bytes of the project file.
std::vector<uint8_t> kapWrite(const KapProjectSpec& project);
// Writes the project file to `osPath` (a Linux path). False when it cannot be written.
bool kapWriteFile(const KapProjectSpec& project, const std::string& osPath);

// Operators of the general types, parameters laid out as the player reads them. Sizes are in the
// authored 1024 x 768 space; 16-bit parameters are written little-endian.
KapOperatorSpec kapViewport(int x, int y, int w, int h);
KapOperatorSpec kapClear(uint8_t r, uint8_t g, uint8_t b, bool color, bool depth, bool accum,
                         bool stencil);
KapOperatorSpec kapInterface(int32_t target);
KapOperatorSpec kapNoise();
// blend: 0 off, 1 additive (ONE, ONE), 2 colour (SRC_COLOR, ONE_MINUS_SRC_COLOR).
KapOperatorSpec kapBufferOverlay(uint8_t r, uint8_t g, uint8_t b, uint8_t buffer, uint8_t blend);
// optype 2001 or 2002.
KapOperatorSpec kapShaderPass(int32_t optype, uint8_t buffer);
// variant 0 draws h_blur, any other h1_blur, before the vertical pass.
KapOperatorSpec kapBlur(uint8_t variant);
KapOperatorSpec kapGrab(int x, int y, int w, int h, uint8_t buffer);
// Sets the 16-bit parameter at bytes index, index + 1.
void kapSetParam16(KapOperatorSpec* op, int index, int value);
// One key.
KapKeySpec kapKey(int32_t keystart, int32_t keyend, int32_t value1, int32_t value2, int32_t value3,
                  uint8_t curve = 0);
