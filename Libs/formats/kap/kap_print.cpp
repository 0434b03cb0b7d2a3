// Project file listing: header, lists, operators with their fields and meaning, keys.
#include "kap/kap_print.h"

#include "glider/file_read.h"

#include "blend/blend_modes.h"
#include "ife/ife_format.h"
#include "kap/kap_operators.h"

#include <cstdio>
#include <sstream>

namespace {

// The buffer parameters name the timeline's frame-buffer copies, which interfaces know as
// BUF0.JPG ... BUF7.JPG: 0..3 at the render size, the others at 256 x 256.
constexpr int kScreenBuffers = 4;

// Never returns null, unlike KapCurveName, so KapPrint can stream the result directly. Curve 7,
// for example, gives the fallback text.
const char* curveName(uint8_t curve) {
    const char* name = KapCurveName(curve);
    return name ? name : "unknown curve, drawn linear";
}

// Takes the raw parameter byte, so numbers past the last buffer do reach it and get the last text.
// 3 gives "buffer 3 (render size)", 4 gives "buffer 4 (256 x 256)".
std::string bufferName(int b) {
    if (b >= 0 && b < IFE_BUFFERS)
        return "buffer " + std::to_string(b) + (b < kScreenBuffers ? " (render size)" : " (256 x 256)");
    return "buffer " + std::to_string(b) + " (no such buffer: the operator does nothing)";
}

// Shared by viewport and grab: the caller passes its own type's fields, so the offsets come from
// the layout table. The numbers are printed as stored; v changes with the keys, so no scaled size
// can be given here.
std::string rect(const KAP_Operator& op, const KapParamField& x, const KapParamField& y,
                 const KapParamField& w, const KapParamField& h) {
    return "x " + std::to_string(KapParam(op, x)) + ", y " + std::to_string(KapParam(op, y)) + ", size " +
           std::to_string(KapParam(op, w)) + " x " + std::to_string(KapParam(op, h)) +
           " (authored for 1024 x 768, size scaled by v/1000)";
}

std::string colour(const KAP_Operator& op, const KapParamField& r, const KapParamField& g,
                   const KapParamField& b) {
    return "colour (" + std::to_string(KapParam(op, r)) + ", " + std::to_string(KapParam(op, g)) + ", " +
           std::to_string(KapParam(op, b)) + ") x v/1000";
}

// Each of these bytes is a multiplier of its buffer bit, not a flag, so a value other than 1 is
// shown with its factor. Colour 1, depth 2 and the rest 0 give "colour depth(x2)"; all four 0 give
// "nothing".
std::string clearMask(const KAP_Operator& op) {
    std::string mask;
    for (const KapParamField* f :
         {&KAP_P_CLEAR_COLOUR, &KAP_P_CLEAR_DEPTH, &KAP_P_CLEAR_ACCUM, &KAP_P_CLEAR_STENCIL}) {
        const int times = KapParam(op, *f);
        if (times == 0) continue;
        mask += std::string(mask.empty() ? "" : " ") + f->name;
        if (times != 1) mask += "(x" + std::to_string(times) + ")";
    }
    return mask.empty() ? "nothing" : mask;
}

// What the parameters of one operator mean together.
std::string decode(const KAP_Operator& op, const KapFile& f) {
    // In these texts v stands for the operator's key value, which varies over time. Scene numbers
    // are printed without a check against the scene list.
    switch (op.optype) {
    case KAP_OP_VIEWPORT:
        return rect(op, KAP_P_VIEWPORT_X, KAP_P_VIEWPORT_Y, KAP_P_VIEWPORT_W, KAP_P_VIEWPORT_H);
    case KAP_OP_OBJECT_ROTATION: {
        const int c = KapParam(op, KAP_P_ROTATION_COMPONENT);
        const char* axis = c == 0 ? "x" : c == 1 ? "y" : c == 2 ? "z" : "none (no change)";
        // Only the exact value 1 selects all objects; any other value, 2 included, leaves the
        // object number in force.
        std::string objects = KapParam(op, KAP_P_ROTATION_ALL) == 1
                                  ? "every object"
                                  : "object " + std::to_string(KapParam(op, KAP_P_ROTATION_OBJECT));
        return "scene " + std::to_string(op.target) + ", " + objects + ", rotation " + axis + " := v";
    }
    case KAP_OP_CAMERA_FOV:
        return "scene " + std::to_string(op.target) + ", field of view := v degrees";
    case KAP_OP_CLEAR:
        return colour(op, KAP_P_CLEAR_R, KAP_P_CLEAR_G, KAP_P_CLEAR_B) + ", alpha v/1000; clears " +
               clearMask(op);
    case KAP_OP_SCENE:
        return "scene " + std::to_string(op.target) +
               (KapParam(op, KAP_P_SCENE_SHADOWED) == 1 ? ", shadowed" : "") +
               (KapParam(op, KAP_P_SCENE_PARTICLES) == 1 ? ", with particles" : "");
    case KAP_OP_INTERFACE: {
        std::string s = "interface " + std::to_string(op.target);
        // KapParse does not check targets against the lists, so the index must be tested here
        // before the path is taken.
        if (op.target >= 0 && static_cast<size_t>(op.target) < f.interfacePaths.size())
            return s + " (" + FileNamePart(f.interfacePaths[static_cast<size_t>(op.target)]) + ") at time v";
        return s + " (not in the list: the operator does nothing)";
    }
    case KAP_OP_NOISE:
        return "additive noise of strength v/1000";
    case KAP_OP_BUFFER_OVERLAY:
        return colour(op, KAP_P_OVERLAY_R, KAP_P_OVERLAY_G, KAP_P_OVERLAY_B) + ", " +
               bufferName(KapParam(op, KAP_P_OVERLAY_BUFFER)) + ", blend " +
               BlendModeName(OverlayBlendMode(KapParam(op, KAP_P_OVERLAY_BLEND)));
    case KAP_OP_SHADER_A:
    case KAP_OP_SHADER_B:
        return bufferName(KapParam(op, KAP_P_SHADER_BUFFER)) + " drawn full screen (no shader program)";
    case KAP_OP_BLUR:
        return std::string(KapParam(op, KAP_P_BLUR_VARIANT) == 0 ? "h_blur" : "h1_blur") +
               " then v_blur at time v";
    case KAP_OP_GRAB:
        return rect(op, KAP_P_GRAB_X, KAP_P_GRAB_Y, KAP_P_GRAB_W, KAP_P_GRAB_H) + ", into " +
               bufferName(KapParam(op, KAP_P_GRAB_BUFFER));
    // Types without a text of their own, known or unknown, give an empty string, and KapPrint then
    // leaves the meaning line out.
    default:
        return "";
    }
}

// The operator's parameter fields as the layout table names them: "p[0..1] x 0 (left edge ...)".
std::string fields(const KAP_Operator& op) {
    const KapOperatorType* type = KapOperatorTypeOf(op.optype);
    std::string s;
    // An unknown type has no layout to name its bytes by; they still appear in the hex line that
    // KapPrint adds.
    if (!type) return s;
    for (const KapParamField& f : type->params) {
        std::string bytes = std::to_string(f.offset);
        // A 16-bit field covers two bytes: offset 4 is shown as "p[4..5]".
        if (f.bits == 16) bytes += ".." + std::to_string(f.offset + 1);
        s += "  p[" + bytes + "] " + f.name + " " + std::to_string(KapParam(op, f)) + ": " + f.meaning + "\n";
    }
    return s;
}

std::string hex(const uint8_t* p, size_t n) {
    std::string s;
    // Room for two hex digits and the closing zero; a byte never needs more than two.
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += (i ? " " : "") + std::string(b);
    }
    return s;
}

} // namespace

// The text is gathered in a stream and replaces *out on both ways out, so earlier contents of *out
// are lost.
bool KapPrint(const uint8_t* data, size_t size, std::string_view name, std::string* out) {
    KapFile f;
    std::string why;
    std::ostringstream s;
    s << "project " << name << ": " << size << " bytes\n";
    // After a failure f is unspecified, so nothing from it is listed. A file of 100 bytes gives
    // "error 100: the file ends inside the header (at offset 0: 284 bytes needed, 100 left)".
    if (int code = KapParse(data, size, &f, &why)) {
        s << "error " << code << ": " << why << "\n";
        *out = s.str();
        return false;
    }
    s << "name: \"" << f.name << "\"\n";
    s << "window: " << f.starttime << " .. " << f.endtime << " ms of show time (end exclusive)\n";
    s << "reserved: " << f.reserved1 << " " << f.reserved2 << "\n";
    s << f.scenePaths.size() << " scene(s)\n";
    // The authoring machine's folders are dropped: a path ending in "\a.scx" is shown as
    // "data\a.scx".
    for (size_t i = 0; i < f.scenePaths.size(); ++i)
        s << "scene " << i << ": \"" << f.scenePaths[i] << "\" -> data\\" << FileNamePart(f.scenePaths[i])
          << "\n";
    s << f.interfacePaths.size() << " interface(s)\n";
    for (size_t i = 0; i < f.interfacePaths.size(); ++i)
        s << "interface " << i << ": \"" << f.interfacePaths[i] << "\" -> data\\"
          << FileNamePart(f.interfacePaths[i]) << "\n";
    s << f.operators.size() << " operator(s)\n";
    for (size_t i = 0; i < f.operators.size(); ++i) {
        const KAP_Operator& op = f.operators[i];
        // opname was cut at 255 characters and zero-terminated by KapParse, so it can be streamed
        // as text; it ends at its first zero byte.
        s << "operator " << i << ": type " << op.optype << " " << KapOperatorName(op.optype) << ", \""
          << op.opname << "\", target " << op.target << ", " << op.keycount << " key(s)\n";
        std::string meaning = decode(op, f);
        if (!meaning.empty()) s << "  " << meaning << "\n";
        s << fields(op);
        // All 32 bytes, so that values in bytes no field names are visible too.
        s << "  params: " << hex(op.params, sizeof op.params) << "\n";
        // KapParse makes keys as long as operators and keys[i] as long as keycount, so index i
        // fits both lists.
        for (size_t k = 0; k < f.keys[i].size(); ++k) {
            const KAP_Key& key = f.keys[i][k];
            // The curve is cast because a uint8_t would be streamed as a character. The flicker
            // remark depends on value1 alone; value2 and value3 are printed whatever they hold.
            s << "  key " << k << ": " << key.keystart << " .. " << key.keyend << ", "
              << static_cast<int>(key.curve) << " " << curveName(key.curve) << ", values " << key.value1
              << " / " << key.value2 << " / " << key.value3
              << (key.value1 == KAP_FLICKER_VALUE ? " (flicker: random 0..999)" : "") << "\n";
        }
    }
    *out = s.str();
    return true;
}

bool KapPrintFile(const std::string& osPath, std::string* out) {
    std::vector<uint8_t> bytes;
    std::string why;
    // A file that cannot be read gives a one-line listing with the reader's code and reason, and
    // parsing is not tried.
    if (int code = glider::readFile(osPath, &bytes, &why)) {
        *out = "project " + osPath + ": error " + std::to_string(code) + ": " + why + "\n";
        return false;
    }
    // The path serves as the listing's heading. With zero bytes, KapParse stops at its size check
    // and the listing reports a short header.
    return KapPrint(bytes.data(), bytes.size(), osPath, out);
}
