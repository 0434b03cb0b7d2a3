// The operator types of the project file and the layout of their 32 parameter bytes, written down
// once: the player's operators read their parameters through KapParam, the writer fills them with
// KapSetParam, and the printer and the text form name them from KAP_OPERATOR_TYPES (and the key
// curves from KAP_CURVES). A 16-bit parameter at byte i is params[i] + 256 * params[i + 1].
#pragma once

#include "kap/kap_format.h"

#include <cstdint>
#include <span>

// Operator types.
enum : int32_t {
    KAP_OP_VIEWPORT = 1,
    KAP_OP_OBJECT_ROTATION = 6,
    KAP_OP_CAMERA_FOV = 7,
    KAP_OP_CLEAR = 1000,
    KAP_OP_SCENE = 1001,
    KAP_OP_INTERFACE = 1002,
    KAP_OP_NOISE = 1004,
    KAP_OP_BUFFER_OVERLAY = 1005,
    KAP_OP_SHADER_A = 2001,
    KAP_OP_SHADER_B = 2002,
    KAP_OP_BLUR = 2003,
    KAP_OP_GRAB = 3000,
    // The show effects: geometry, colours and targets built into the player.
    KAP_OP_EMITTER_FLICKER = 4001,
    KAP_OP_RING = 4002,
    KAP_OP_GRID = 4003,
    KAP_OP_LIGHTNING_TUNNEL = 4004,
    KAP_OP_POINT_CLOUD = 4005,
    KAP_OP_EMITTER_SWITCH = 4006,
};

// One parameter field: where it lies in the 32 bytes, its width, and what it means.
struct KapParamField {
    const char* name;
    uint8_t offset; // first byte in params
    uint8_t bits;   // 8, or 16 (little-endian over offset and offset + 1)
    const char* meaning;
};

// clang-format off
// Viewport (1): glViewport(x, y, w and h scaled by v/1000 and the render size).
inline constexpr KapParamField KAP_P_VIEWPORT_X{"x", 0, 16, "left edge in pixels, not scaled"};
inline constexpr KapParamField KAP_P_VIEWPORT_Y{"y", 2, 16, "bottom edge in pixels, not scaled"};
inline constexpr KapParamField KAP_P_VIEWPORT_W{"w", 4, 16, "width for 1024 x 768, scaled by v/1000"};
inline constexpr KapParamField KAP_P_VIEWPORT_H{"h", 6, 16, "height for 1024 x 768, scaled by v/1000"};
// Object rotation (6) of scene `target`.
inline constexpr KapParamField KAP_P_ROTATION_OBJECT{"object", 0, 16, "object whose rotation is set"};
inline constexpr KapParamField KAP_P_ROTATION_COMPONENT{"component", 2, 8, "0 x, 1 y, 2 z; others change nothing"};
inline constexpr KapParamField KAP_P_ROTATION_ALL{"all", 3, 8, "1: every object of the scene"};
// Clear (1000).
inline constexpr KapParamField KAP_P_CLEAR_R{"r", 0, 8, "clear colour red, times v/1000"};
inline constexpr KapParamField KAP_P_CLEAR_G{"g", 1, 8, "clear colour green, times v/1000"};
inline constexpr KapParamField KAP_P_CLEAR_B{"b", 2, 8, "clear colour blue, times v/1000"};
inline constexpr KapParamField KAP_P_CLEAR_COLOUR{"colour", 3, 8, "multiple of GL_COLOR_BUFFER_BIT"};
inline constexpr KapParamField KAP_P_CLEAR_DEPTH{"depth", 4, 8, "multiple of GL_DEPTH_BUFFER_BIT"};
inline constexpr KapParamField KAP_P_CLEAR_ACCUM{"accum", 5, 8, "multiple of GL_ACCUM_BUFFER_BIT"};
inline constexpr KapParamField KAP_P_CLEAR_STENCIL{"stencil", 6, 8, "multiple of GL_STENCIL_BUFFER_BIT"};
// Scene (1001): scene `target` at time v.
inline constexpr KapParamField KAP_P_SCENE_PARTICLES{"particles", 1, 8, "1: the scene's particles too"};
inline constexpr KapParamField KAP_P_SCENE_SHADOWED{"shadowed", 2, 8, "1: with the shadows of light 0"};
// Buffer overlay (1005).
inline constexpr KapParamField KAP_P_OVERLAY_R{"r", 0, 8, "colour red, times v/1000"};
inline constexpr KapParamField KAP_P_OVERLAY_G{"g", 1, 8, "colour green, times v/1000"};
inline constexpr KapParamField KAP_P_OVERLAY_B{"b", 2, 8, "colour blue, times v/1000"};
inline constexpr KapParamField KAP_P_OVERLAY_BUFFER{"buffer", 3, 8, "buffer texture drawn, 0..7"};
inline constexpr KapParamField KAP_P_OVERLAY_BLEND{"blend", 4, 8, "overlay blend mode (blend_modes.h)"};
// Shader passes (2001, 2002).
inline constexpr KapParamField KAP_P_SHADER_BUFFER{"buffer", 0, 8, "buffer texture drawn, 0..7"};
// Blur (2003).
inline constexpr KapParamField KAP_P_BLUR_VARIANT{"variant", 0, 8, "0: h_blur, others: h1_blur"};
// Grab (3000): a copy of the frame buffer into a buffer texture.
inline constexpr KapParamField KAP_P_GRAB_X{"x", 0, 16, "left edge in pixels, not scaled"};
inline constexpr KapParamField KAP_P_GRAB_Y{"y", 2, 16, "bottom edge in pixels, not scaled"};
inline constexpr KapParamField KAP_P_GRAB_W{"w", 4, 16, "width for 1024 x 768, scaled by v/1000"};
inline constexpr KapParamField KAP_P_GRAB_H{"h", 6, 16, "height for 1024 x 768, scaled by v/1000"};
inline constexpr KapParamField KAP_P_GRAB_BUFFER{"buffer", 8, 8, "buffer texture written, 0..7"};
// clang-format on

namespace kap_detail {
inline constexpr KapParamField viewport[] = {KAP_P_VIEWPORT_X, KAP_P_VIEWPORT_Y, KAP_P_VIEWPORT_W,
                                             KAP_P_VIEWPORT_H};
inline constexpr KapParamField rotation[] = {KAP_P_ROTATION_OBJECT, KAP_P_ROTATION_COMPONENT,
                                             KAP_P_ROTATION_ALL};
inline constexpr KapParamField clear[] = {KAP_P_CLEAR_R,      KAP_P_CLEAR_G,     KAP_P_CLEAR_B,
                                          KAP_P_CLEAR_COLOUR, KAP_P_CLEAR_DEPTH, KAP_P_CLEAR_ACCUM,
                                          KAP_P_CLEAR_STENCIL};
inline constexpr KapParamField scene[] = {KAP_P_SCENE_PARTICLES, KAP_P_SCENE_SHADOWED};
inline constexpr KapParamField overlay[] = {KAP_P_OVERLAY_R, KAP_P_OVERLAY_G, KAP_P_OVERLAY_B,
                                            KAP_P_OVERLAY_BUFFER, KAP_P_OVERLAY_BLEND};
inline constexpr KapParamField shader[] = {KAP_P_SHADER_BUFFER};
inline constexpr KapParamField blur[] = {KAP_P_BLUR_VARIANT};
inline constexpr KapParamField grab[] = {KAP_P_GRAB_X, KAP_P_GRAB_Y, KAP_P_GRAB_W, KAP_P_GRAB_H,
                                         KAP_P_GRAB_BUFFER};
} // namespace kap_detail

// One operator type: its number, its name, and its parameter fields (none for types that take
// their work from the target and the key value alone).
struct KapOperatorType {
    int32_t optype;
    const char* name;
    std::span<const KapParamField> params;
};

inline constexpr KapOperatorType KAP_OPERATOR_TYPES[] = {
    {KAP_OP_VIEWPORT, "viewport", kap_detail::viewport},
    {KAP_OP_OBJECT_ROTATION, "object rotation", kap_detail::rotation},
    {KAP_OP_CAMERA_FOV, "camera field of view", {}},
    {KAP_OP_CLEAR, "clear", kap_detail::clear},
    {KAP_OP_SCENE, "scene", kap_detail::scene},
    {KAP_OP_INTERFACE, "interface", {}},
    {KAP_OP_NOISE, "noise", {}},
    {KAP_OP_BUFFER_OVERLAY, "buffer overlay", kap_detail::overlay},
    {KAP_OP_SHADER_A, "shader pass A", kap_detail::shader},
    {KAP_OP_SHADER_B, "shader pass B", kap_detail::shader},
    {KAP_OP_BLUR, "blur", kap_detail::blur},
    {KAP_OP_GRAB, "grab", kap_detail::grab},
    {KAP_OP_EMITTER_FLICKER, "emitter flicker", {}},
    {KAP_OP_RING, "ring", {}},
    {KAP_OP_GRID, "grid", {}},
    {KAP_OP_LIGHTNING_TUNNEL, "lightning and tunnel", {}},
    {KAP_OP_POINT_CLOUD, "point cloud", {}},
    {KAP_OP_EMITTER_SWITCH, "emitter switch", {}},
};

// The entry of `optype`, or nullptr for a type the player does not know (it does nothing).
constexpr const KapOperatorType* KapOperatorTypeOf(int32_t optype) {
    for (const KapOperatorType& t : KAP_OPERATOR_TYPES)
        if (t.optype == optype) return &t;
    return nullptr;
}

// The name of an operator type ("clear", "grab", ...; "unknown (does nothing)" for others).
constexpr const char* KapOperatorName(int32_t optype) {
    const KapOperatorType* t = KapOperatorTypeOf(optype);
    return t ? t->name : "unknown (does nothing)";
}

// The names of the key curves (KAP_CURVE_ of kap_format.h); other curve numbers are drawn linear
// and have no name.
struct KapCurve {
    uint8_t curve;
    const char* name;
};
inline constexpr KapCurve KAP_CURVES[] = {
    {KAP_CURVE_LINEAR, "linear"},
    {KAP_CURVE_ROUNDED_PEAK, "rounded peak"},
    {KAP_CURVE_SHARP_PEAK, "sharp peak"},
};

// The name of a key curve, or nullptr for a curve that has none.
constexpr const char* KapCurveName(uint8_t curve) {
    for (const KapCurve& c : KAP_CURVES)
        if (c.curve == curve) return c.name;
    return nullptr;
}

// The value of parameter `field` in `params`.
constexpr int KapParam(const uint8_t (&params)[KAP_PARAM_BYTES], const KapParamField& field) {
    return field.bits == 16 ? params[field.offset] + 256 * params[field.offset + 1] : params[field.offset];
}
constexpr int KapParam(const KAP_Operator& op, const KapParamField& field) {
    return KapParam(op.params, field);
}

// Every field lies inside the 32 bytes, is 8 or 16 bits wide, and no two fields of a type share a
// byte: checked when the table is compiled.
constexpr bool KapLayoutIsSound() {
    for (const KapOperatorType& t : KAP_OPERATOR_TYPES) {
        bool used[KAP_PARAM_BYTES] = {};
        for (const KapParamField& f : t.params) {
            if (f.bits != 8 && f.bits != 16) return false;
            const int width = f.bits / 8;
            if (f.offset + width > static_cast<int>(KAP_PARAM_BYTES)) return false;
            for (int b = f.offset; b < f.offset + width; ++b) {
                if (used[b]) return false;
                used[b] = true;
            }
        }
    }
    return true;
}
// Each type number stands once in the table.
constexpr bool KapTypesAreDistinct() {
    for (const KapOperatorType& a : KAP_OPERATOR_TYPES)
        if (KapOperatorTypeOf(a.optype) != &a) return false;
    return true;
}
static_assert(KapTypesAreDistinct(), "an operator type stands twice in the table");
static_assert(KapLayoutIsSound(), "a parameter field lies outside the 32 bytes or over another one");
