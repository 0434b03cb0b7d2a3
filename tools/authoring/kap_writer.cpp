// Writing project files: header, path lists, operator records, then every operator's keys.
#include "kap_writer.h"

#include <glider/bytes.h>

#include <cstdio>

// Counts come before what they count, and the records of all operators come before the first key.
// Operators with one and three keys thus give two records back to back, then four keys of 24 bytes
// each. Nothing separates one operator's keys from the next, so only the counts in the records
// tell them apart.
std::vector<uint8_t> kapWrite(const KapProjectSpec& p) {
    glider::ByteWriter w;
    w.writeShortString(p.name);
    w.writeI32LE(p.starttime);
    w.writeI32LE(p.endtime);
    w.writeI32LE(p.reserved1);
    w.writeI32LE(p.reserved2);
    w.writeI32LE(static_cast<int32_t>(p.scenes.size()));
    w.writeI32LE(static_cast<int32_t>(p.interfaces.size()));
    w.writeI32LE(static_cast<int32_t>(p.operators.size()));
    for (const std::string& s : p.scenes) w.writeShortString(s);
    for (const std::string& s : p.interfaces) w.writeShortString(s);
    for (const KapOperatorSpec& op : p.operators) {
        w.writeI32LE(op.optype);
        w.writeI32LE(op.target);
        // All 32 bytes go out whatever the type; those an operator does not set are zero.
        w.writeBytes(op.params, sizeof op.params);
        w.writeU32LE(0); // the key pointer: meaningless in the file
        // Only the number changes with an override; the loop below still writes the keys that are
        // really there.
        w.writeI32LE(op.keycountOverride >= 0 ? op.keycountOverride
                                              : static_cast<int32_t>(op.keys.size()));
        w.writeShortString(op.opname);
    }
    for (const KapOperatorSpec& op : p.operators) {
        for (const KapKeySpec& k : op.keys) {
            w.writeI32LE(k.keystart);
            w.writeI32LE(k.keyend);
            w.writeU8(k.curve);
            // Pads the single curve byte to four, so that value1 starts at byte 12 of the key.
            w.writeZeros(3);
            w.writeI32LE(k.value1);
            w.writeI32LE(k.value2);
            w.writeI32LE(k.value3);
        }
    }
    return w.data;
}

bool kapWriteFile(const KapProjectSpec& project, const std::string& osPath) {
    std::vector<uint8_t> bytes = kapWrite(project);
    FILE* f = std::fopen(osPath.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result counts too, because buffered bytes may only reach the disk here.
    return std::fclose(f) == 0 && ok;
}

// Low byte first: 1024 (0x0400) is stored as 0x00, 0x04. Only the low 16 bits are kept, so -1
// becomes 0xFF, 0xFF and 65536 becomes 0. index may be at most 30, as params has 32 bytes.
void kapSetParam16(KapOperatorSpec* op, int index, int value) {
    op->params[index] = static_cast<uint8_t>(value & 0xFF);
    op->params[index + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

namespace {
// Everything but type and name keeps its default: target 0, zeroed parameters, no keys and no
// count override. The public builders then fill in what their type needs.
KapOperatorSpec make(int32_t optype, const char* name) {
    KapOperatorSpec op;
    op.optype = optype;
    op.opname = name;
    return op;
}
// Takes up bytes 0 to 7 as four 16-bit values; further parameters of a type with a rectangle start
// at byte 8.
void setRect(KapOperatorSpec* op, int x, int y, int w, int h) {
    kapSetParam16(op, 0, x);
    kapSetParam16(op, 2, y);
    kapSetParam16(op, 4, w);
    kapSetParam16(op, 6, h);
}
} // namespace

KapOperatorSpec kapViewport(int x, int y, int w, int h) {
    KapOperatorSpec op = make(1, "viewport");
    setRect(&op, x, y, w, h);
    return op;
}

KapOperatorSpec kapClear(uint8_t r, uint8_t g, uint8_t b, bool color, bool depth, bool accum,
                         bool stencil) {
    KapOperatorSpec op = make(1000, "clear");
    op.params[0] = r;
    op.params[1] = g;
    op.params[2] = b;
    // The four switches are stored as one byte each, 0 or 1.
    op.params[3] = color;
    op.params[4] = depth;
    op.params[5] = accum;
    op.params[6] = stencil;
    return op;
}

KapOperatorSpec kapInterface(int32_t target) {
    KapOperatorSpec op = make(1002, "interface");
    op.target = target;
    return op;
}

KapOperatorSpec kapNoise() { return make(1004, "noise"); }

KapOperatorSpec kapBufferOverlay(uint8_t r, uint8_t g, uint8_t b, uint8_t buffer, uint8_t blend) {
    KapOperatorSpec op = make(1005, "buffer overlay");
    op.params[0] = r;
    op.params[1] = g;
    op.params[2] = b;
    op.params[3] = buffer;
    op.params[4] = blend;
    return op;
}

// The type is passed through unchecked, since the types served here share one layout.
KapOperatorSpec kapShaderPass(int32_t optype, uint8_t buffer) {
    KapOperatorSpec op = make(optype, "shader pass");
    op.params[0] = buffer;
    return op;
}

KapOperatorSpec kapBlur(uint8_t variant) {
    KapOperatorSpec op = make(2003, "blur");
    op.params[0] = variant;
    return op;
}

KapOperatorSpec kapGrab(int x, int y, int w, int h, uint8_t buffer) {
    KapOperatorSpec op = make(3000, "grab");
    setRect(&op, x, y, w, h);
    // The first byte after the rectangle.
    op.params[8] = buffer;
    return op;
}

// curve comes last here so that it can have a default, although the file stores it before the
// three values.
KapKeySpec kapKey(int32_t keystart, int32_t keyend, int32_t value1, int32_t value2, int32_t value3,
                  uint8_t curve) {
    KapKeySpec k;
    k.keystart = keystart;
    k.keyend = keyend;
    k.curve = curve;
    k.value1 = value1;
    k.value2 = value2;
    k.value3 = value3;
    return k;
}
