// Writing project files (*.kap): a project described in plain records, turned into the file's
// little-endian bytes. Paths are written as given (the player uses only their last component).
// Parameters are laid out by the table of kap_operators.h. Used by the tests, by the show generator
// and by anyone who authors a project by hand.
#pragma once

#include "kap/kap_operators.h"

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
    uint8_t params[KAP_PARAM_BYTES] = {};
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
std::vector<uint8_t> KapWrite(const KapProjectSpec& project);
// The bytes of a parsed file: for every file KapParse accepts, KapWrite of what it read gives the
// same bytes back (the bytes no record names come from the file's last group of fields).
std::vector<uint8_t> KapWrite(const KapFile& file);
// Writes the project file to `osPath` (a Linux path). False when it cannot be written.
bool KapWriteFile(const KapProjectSpec& project, const std::string& osPath);

// Sets parameter `field` of `op` to `value` (its low 8 or 16 bits, as the field is wide).
void KapSetParam(KapOperatorSpec* op, const KapParamField& field, int value);

// Operators of every type, parameters laid out as the player reads them, named after their type.
// Sizes are in the authored 1024 x 768 space.
KapOperatorSpec KapViewport(int x, int y, int w, int h);
// component: 0 x, 1 y, 2 z. allObjects: every object of the scene instead of `object`.
KapOperatorSpec KapObjectRotation(int32_t scene, int object, uint8_t component, bool allObjects);
KapOperatorSpec KapCameraFov(int32_t scene);
KapOperatorSpec KapClear(uint8_t r, uint8_t g, uint8_t b, bool color, bool depth, bool accum, bool stencil);
KapOperatorSpec KapScene(int32_t target, bool particles, bool shadowed);
KapOperatorSpec KapInterface(int32_t target);
KapOperatorSpec KapNoise();
// blend: an overlay blend code of blend_modes.h (0 off, 1 add, 2 colour).
KapOperatorSpec KapBufferOverlay(uint8_t r, uint8_t g, uint8_t b, uint8_t buffer, uint8_t blend);
// optype KAP_OP_SHADER_A or KAP_OP_SHADER_B.
KapOperatorSpec KapShaderPass(int32_t optype, uint8_t buffer);
// variant 0 draws h_blur, any other h1_blur, before the vertical pass.
KapOperatorSpec KapBlur(uint8_t variant);
KapOperatorSpec KapGrab(int x, int y, int w, int h, uint8_t buffer);
// A show effect, KAP_OP_EMITTER_FLICKER ... KAP_OP_EMITTER_SWITCH: no parameters.
KapOperatorSpec KapEffect(int32_t optype);
// One key.
KapKeySpec KapKey(int32_t keystart, int32_t keyend, int32_t value1, int32_t value2, int32_t value3,
                  uint8_t curve = 0);
