// Writing project files: header, path lists, operator records, then every operator's keys.
#include "kap/kap_write.h"

#include <glider/bytes.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Lays a project out as little-endian bytes, either from hand-made records or from a parsed file
// whose kept bytes are put back in their places. Both overloads write in the same order: header
// with the three counts, paths, operator records, and only then the keys of all operators in one
// run, so a record's key count is what ties keys to their operator. KapWriteFile stores the result
// of the first overload. The builders further down fill operator records through make and
// KapSetParam, and leave the keys for the caller to add.
std::vector<uint8_t> KapWrite(const KapProjectSpec& p) {
    glider::ByteWriter w;
    w.writeShortString(p.name);
    w.writeI32LE(p.starttime);
    w.writeI32LE(p.endtime);
    w.writeI32LE(p.reserved1);
    w.writeI32LE(p.reserved2);
    w.writeI32LE(static_cast<int32_t>(p.scenes.size()));
    w.writeI32LE(static_cast<int32_t>(p.interfaces.size()));
    w.writeI32LE(static_cast<int32_t>(p.operators.size()));
    for (const std::string& s : p.scenes)
        w.writeShortString(s);
    for (const std::string& s : p.interfaces)
        w.writeShortString(s);
    for (const KapOperatorSpec& op : p.operators) {
        w.writeI32LE(op.optype);
        w.writeI32LE(op.target);
        w.writeBytes(op.params, sizeof op.params);
        w.writeU32LE(0); // the key pointer: meaningless in the file
        // An override of 0 counts too; only a negative one means the real number. The key loop
        // below ignores it and still writes every key in op.keys.
        w.writeI32LE(op.keycountOverride >= 0 ? op.keycountOverride : static_cast<int32_t>(op.keys.size()));
        w.writeShortString(op.opname);
    }
    for (const KapOperatorSpec& op : p.operators) {
        for (const KapKeySpec& k : op.keys) {
            w.writeI32LE(k.keystart);
            w.writeI32LE(k.keyend);
            w.writeU8(k.curve);
            // Fills the curve byte up to four, so the values start at byte 12 of a 24-byte key.
            w.writeZeros(3);
            w.writeI32LE(k.value1);
            w.writeI32LE(k.value2);
            w.writeI32LE(k.value3);
        }
    }
    return w.data;
}

namespace {

// A 256-byte short string: the text (cut to 255 bytes), the bytes kept after it, zeros to the end.
void writeShortField(glider::ByteWriter& w, const std::string& text, const std::vector<uint8_t>* after) {
    // The offset is taken before the append, because the kept bytes are patched into the field
    // afterwards.
    const size_t start = w.data.size();
    w.writeShortString(text);
    if (!after) return;
    // One length byte, then the text. With start 100 and a 5-byte text the kept bytes begin at 106
    // and may run to 355; a text of 255 bytes or more leaves no room and the loop writes nothing.
    const size_t from = start + 1 + (text.size() < KAP_SHORTSTRING - 1 ? text.size() : KAP_SHORTSTRING - 1);
    for (size_t i = 0; i < after->size() && from + i < start + KAP_SHORTSTRING; ++i)
        w.data[from + i] = (*after)[i];
}

template <typename T> const T* at(const std::vector<T>& list, size_t i) {
    return i < list.size() ? &list[i] : nullptr;
}

} // namespace

std::vector<uint8_t> KapWrite(const KapFile& f) {
    glider::ByteWriter w;
    writeShortField(w, f.name, &f.nameAfter);
    w.writeI32LE(f.starttime);
    w.writeI32LE(f.endtime);
    w.writeI32LE(f.reserved1);
    w.writeI32LE(f.reserved2);
    w.writeI32LE(static_cast<int32_t>(f.scenePaths.size()));
    w.writeI32LE(static_cast<int32_t>(f.interfacePaths.size()));
    w.writeI32LE(static_cast<int32_t>(f.operators.size()));
    for (size_t i = 0; i < f.scenePaths.size(); ++i)
        writeShortField(w, f.scenePaths[i], at(f.scenePathsAfter, i));
    for (size_t i = 0; i < f.interfacePaths.size(); ++i)
        writeShortField(w, f.interfacePaths[i], at(f.interfacePathsAfter, i));
    for (size_t i = 0; i < f.operators.size(); ++i) {
        const KAP_Operator& op = f.operators[i];
        const KapOperatorBytes* own = KapOperatorBytesOf(f, i);
        // Null when there are fewer key lists than operators; the record then says 0 keys.
        const std::vector<KAP_Key>* keys = at(f.keys, i);
        w.writeI32LE(op.optype);
        w.writeI32LE(op.target);
        w.writeBytes(op.params, sizeof op.params);
        if (own)
            w.writeBytes(own->keyPointer, sizeof own->keyPointer);
        else
            w.writeU32LE(0);
        // Counted from the list itself, so the record agrees with the keys written by the loop
        // below.
        w.writeI32LE(keys ? static_cast<int32_t>(keys->size()) : 0);
        if (own)
            writeShortField(w, own->opname, &own->opnameAfter);
        else
            writeShortField(w, std::string(op.opname, strnlen(op.opname, sizeof op.opname)), nullptr);
    }
    // Both bounds matter: operators without a list have nothing to write, and lists beyond the
    // last operator have no record to count them.
    for (size_t i = 0; i < f.operators.size() && i < f.keys.size(); ++i) {
        for (const KAP_Key& k : f.keys[i]) {
            w.writeI32LE(k.keystart);
            w.writeI32LE(k.keyend);
            w.writeU8(k.curve);
            // The padding goes back as it was read, where the other overload writes zeros.
            w.writeBytes(k.padding, sizeof k.padding);
            w.writeI32LE(k.value1);
            w.writeI32LE(k.value2);
            w.writeI32LE(k.value3);
        }
    }
    w.writeBytes(f.afterKeys.data(), f.afterKeys.size());
    return w.data;
}

bool KapWriteFile(const KapProjectSpec& project, const std::string& osPath) {
    std::vector<uint8_t> bytes = KapWrite(project);
    // Opening with "wb" empties an existing file at once, so a write that fails later has already
    // lost the old content.
    FILE* f = std::fopen(osPath.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first in the test so that it happens even after a short write. Its result
    // counts because buffered bytes may reach the disk only here.
    return std::fclose(f) == 0 && ok;
}

// Low byte first, with higher bits dropped: 4660 (0x1234) in a 16-bit field stores 0x34 and then
// 0x12, while 300 in an 8-bit field stores 44. The offset is not checked against the size of
// params.
void KapSetParam(KapOperatorSpec* op, const KapParamField& field, int value) {
    op->params[field.offset] = static_cast<uint8_t>(value & 0xFF);
    if (field.bits == 16) op->params[field.offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

namespace {

// Holds a reference, so the field must outlive the call to make.
struct ParamValue {
    const KapParamField& field;
    int value;
};

// An operator of `optype` named after its type, on `target`, with the given parameter values.
KapOperatorSpec make(int32_t optype, int32_t target, std::initializer_list<ParamValue> values) {
    KapOperatorSpec op;
    op.optype = optype;
    op.target = target;
    op.opname = KapOperatorName(optype);
    // Parameters not listed keep the zero that KapOperatorSpec starts with.
    for (const ParamValue& p : values)
        KapSetParam(&op, p.field, p.value);
    return op;
}

} // namespace

KapOperatorSpec KapViewport(int x, int y, int w, int h) {
    return make(KAP_OP_VIEWPORT, 0,
                {{KAP_P_VIEWPORT_X, x}, {KAP_P_VIEWPORT_Y, y}, {KAP_P_VIEWPORT_W, w}, {KAP_P_VIEWPORT_H, h}});
}

// The object number is stored even when allObjects is set; the flag goes in as 0 or 1.
KapOperatorSpec KapObjectRotation(int32_t scene, int object, uint8_t component, bool allObjects) {
    return make(KAP_OP_OBJECT_ROTATION, scene,
                {{KAP_P_ROTATION_OBJECT, object},
                 {KAP_P_ROTATION_COMPONENT, component},
                 {KAP_P_ROTATION_ALL, allObjects}});
}

KapOperatorSpec KapCameraFov(int32_t scene) {
    return make(KAP_OP_CAMERA_FOV, scene, {});
}

KapOperatorSpec KapClear(uint8_t r, uint8_t g, uint8_t b, bool color, bool depth, bool accum, bool stencil) {
    return make(KAP_OP_CLEAR, 0,
                {{KAP_P_CLEAR_R, r},
                 {KAP_P_CLEAR_G, g},
                 {KAP_P_CLEAR_B, b},
                 {KAP_P_CLEAR_COLOUR, color},
                 {KAP_P_CLEAR_DEPTH, depth},
                 {KAP_P_CLEAR_ACCUM, accum},
                 {KAP_P_CLEAR_STENCIL, stencil}});
}

KapOperatorSpec KapScene(int32_t target, bool particles, bool shadowed) {
    return make(KAP_OP_SCENE, target, {{KAP_P_SCENE_PARTICLES, particles}, {KAP_P_SCENE_SHADOWED, shadowed}});
}

KapOperatorSpec KapInterface(int32_t target) {
    return make(KAP_OP_INTERFACE, target, {});
}

KapOperatorSpec KapNoise() {
    return make(KAP_OP_NOISE, 0, {});
}

KapOperatorSpec KapBufferOverlay(uint8_t r, uint8_t g, uint8_t b, uint8_t buffer, uint8_t blend) {
    return make(KAP_OP_BUFFER_OVERLAY, 0,
                {{KAP_P_OVERLAY_R, r},
                 {KAP_P_OVERLAY_G, g},
                 {KAP_P_OVERLAY_B, b},
                 {KAP_P_OVERLAY_BUFFER, buffer},
                 {KAP_P_OVERLAY_BLEND, blend}});
}

// The type is taken as given, and the buffer is placed by the same field whichever type is passed.
KapOperatorSpec KapShaderPass(int32_t optype, uint8_t buffer) {
    return make(optype, 0, {{KAP_P_SHADER_BUFFER, buffer}});
}

KapOperatorSpec KapBlur(uint8_t variant) {
    return make(KAP_OP_BLUR, 0, {{KAP_P_BLUR_VARIANT, variant}});
}

KapOperatorSpec KapGrab(int x, int y, int w, int h, uint8_t buffer) {
    return make(KAP_OP_GRAB, 0,
                {{KAP_P_GRAB_X, x},
                 {KAP_P_GRAB_Y, y},
                 {KAP_P_GRAB_W, w},
                 {KAP_P_GRAB_H, h},
                 {KAP_P_GRAB_BUFFER, buffer}});
}

KapOperatorSpec KapEffect(int32_t optype) {
    return make(optype, 0, {});
}

// Nothing is checked or reordered. The text writer treats keyend as the last unit covered, so 100
// to 149 spans 50 units.
KapKeySpec KapKey(int32_t keystart, int32_t keyend, int32_t value1, int32_t value2, int32_t value3,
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
