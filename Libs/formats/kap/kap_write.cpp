// Writing project files: header, path lists, operator records, then every operator's keys.
#include "kap/kap_write.h"

#include <glider/bytes.h>

#include <cstdio>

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
    for (const std::string& s : p.scenes)
        w.writeShortString(s);
    for (const std::string& s : p.interfaces)
        w.writeShortString(s);
    for (const KapOperatorSpec& op : p.operators) {
        w.writeI32LE(op.optype);
        w.writeI32LE(op.target);
        w.writeBytes(op.params, sizeof op.params);
        w.writeU32LE(0); // the key pointer: meaningless in the file
        w.writeI32LE(op.keycountOverride >= 0 ? op.keycountOverride : static_cast<int32_t>(op.keys.size()));
        w.writeShortString(op.opname);
    }
    for (const KapOperatorSpec& op : p.operators) {
        for (const KapKeySpec& k : op.keys) {
            w.writeI32LE(k.keystart);
            w.writeI32LE(k.keyend);
            w.writeU8(k.curve);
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
    return std::fclose(f) == 0 && ok;
}

void kapSetParam(KapOperatorSpec* op, const KapParamField& field, int value) {
    op->params[field.offset] = static_cast<uint8_t>(value & 0xFF);
    if (field.bits == 16) op->params[field.offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

namespace {

KapOperatorSpec make(int32_t optype) {
    KapOperatorSpec op;
    op.optype = optype;
    op.opname = KapOperatorName(optype);
    return op;
}

} // namespace

KapOperatorSpec kapViewport(int x, int y, int w, int h) {
    KapOperatorSpec op = make(KAP_OP_VIEWPORT);
    kapSetParam(&op, KAP_P_VIEWPORT_X, x);
    kapSetParam(&op, KAP_P_VIEWPORT_Y, y);
    kapSetParam(&op, KAP_P_VIEWPORT_W, w);
    kapSetParam(&op, KAP_P_VIEWPORT_H, h);
    return op;
}

KapOperatorSpec kapObjectRotation(int32_t scene, int object, uint8_t component, bool allObjects) {
    KapOperatorSpec op = make(KAP_OP_OBJECT_ROTATION);
    op.target = scene;
    kapSetParam(&op, KAP_P_ROTATION_OBJECT, object);
    kapSetParam(&op, KAP_P_ROTATION_COMPONENT, component);
    kapSetParam(&op, KAP_P_ROTATION_ALL, allObjects);
    return op;
}

KapOperatorSpec kapCameraFov(int32_t scene) {
    KapOperatorSpec op = make(KAP_OP_CAMERA_FOV);
    op.target = scene;
    return op;
}

KapOperatorSpec kapClear(uint8_t r, uint8_t g, uint8_t b, bool color, bool depth, bool accum, bool stencil) {
    KapOperatorSpec op = make(KAP_OP_CLEAR);
    kapSetParam(&op, KAP_P_CLEAR_R, r);
    kapSetParam(&op, KAP_P_CLEAR_G, g);
    kapSetParam(&op, KAP_P_CLEAR_B, b);
    kapSetParam(&op, KAP_P_CLEAR_COLOUR, color);
    kapSetParam(&op, KAP_P_CLEAR_DEPTH, depth);
    kapSetParam(&op, KAP_P_CLEAR_ACCUM, accum);
    kapSetParam(&op, KAP_P_CLEAR_STENCIL, stencil);
    return op;
}

KapOperatorSpec kapScene(int32_t target, bool particles, bool shadowed) {
    KapOperatorSpec op = make(KAP_OP_SCENE);
    op.target = target;
    kapSetParam(&op, KAP_P_SCENE_PARTICLES, particles);
    kapSetParam(&op, KAP_P_SCENE_SHADOWED, shadowed);
    return op;
}

KapOperatorSpec kapInterface(int32_t target) {
    KapOperatorSpec op = make(KAP_OP_INTERFACE);
    op.target = target;
    return op;
}

KapOperatorSpec kapNoise() {
    return make(KAP_OP_NOISE);
}

KapOperatorSpec kapBufferOverlay(uint8_t r, uint8_t g, uint8_t b, uint8_t buffer, uint8_t blend) {
    KapOperatorSpec op = make(KAP_OP_BUFFER_OVERLAY);
    kapSetParam(&op, KAP_P_OVERLAY_R, r);
    kapSetParam(&op, KAP_P_OVERLAY_G, g);
    kapSetParam(&op, KAP_P_OVERLAY_B, b);
    kapSetParam(&op, KAP_P_OVERLAY_BUFFER, buffer);
    kapSetParam(&op, KAP_P_OVERLAY_BLEND, blend);
    return op;
}

KapOperatorSpec kapShaderPass(int32_t optype, uint8_t buffer) {
    KapOperatorSpec op = make(optype);
    kapSetParam(&op, KAP_P_SHADER_BUFFER, buffer);
    return op;
}

KapOperatorSpec kapBlur(uint8_t variant) {
    KapOperatorSpec op = make(KAP_OP_BLUR);
    kapSetParam(&op, KAP_P_BLUR_VARIANT, variant);
    return op;
}

KapOperatorSpec kapGrab(int x, int y, int w, int h, uint8_t buffer) {
    KapOperatorSpec op = make(KAP_OP_GRAB);
    kapSetParam(&op, KAP_P_GRAB_X, x);
    kapSetParam(&op, KAP_P_GRAB_Y, y);
    kapSetParam(&op, KAP_P_GRAB_W, w);
    kapSetParam(&op, KAP_P_GRAB_H, h);
    kapSetParam(&op, KAP_P_GRAB_BUFFER, buffer);
    return op;
}

KapOperatorSpec kapEffect(int32_t optype) {
    return make(optype);
}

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
