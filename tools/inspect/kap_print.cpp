// Project file listing: header, lists, operators decoded by type, keys.
#include "kap_print.h"

#include "timeline/kap.h"
#include "timeline/timeline.h"

#include <cstdio>
#include <sstream>

namespace {

// Turns a parsed project into a text listing: kapPrintFile loads the bytes, and kapPrint parses
// them, writes the header and path lists, then walks the operators with their keys. For each
// operator, decode reads the parameter bytes by the layout that goes with its type, helped by
// small functions that word buffers, rectangles, colours and blend modes. The raw bytes follow as
// hex, so a type without a decoded line still shows its data. The helpers share no state; the text
// gathers in one stream that replaces the caller's string at the end.
int param16(const KAP_Operator& op, int i) { return op.params[i] + 256 * op.params[i + 1]; }

const char* curveName(uint8_t curve) {
    switch (curve) {
    case 0: return "linear";
    case 1: return "rounded peak";
    case 2: return "sharp peak";
    default: return "unknown curve, drawn linear";
    }
}

const char* overlayBlendName(uint8_t blend) {
    switch (blend) {
    case 0: return "no blending";
    case 1: return "additive (ONE, ONE)";
    case 2: return "colour (SRC_COLOR, ONE_MINUS_SRC_COLOR)";
    default: return "blending unchanged";
    }
}

// Parameter bytes arrive here unchecked, so 8 to 255 must give a text too: 3 is a render-size
// buffer, 4 a 256 x 256 one, 8 no buffer.
std::string bufferName(int b) {
    if (b >= 0 && b < 8) return "buffer " + std::to_string(b) + (b < 4 ? " (render size)" : " (256 x 256)");
    return "buffer " + std::to_string(b) + " (no such buffer: the operator does nothing)";
}

// Takes params 0 to 7 as four unsigned 16-bit numbers, low byte first: the bytes 0, 4 for the
// width give 0 + 256 * 4 = 1024. Further parameters of such an operator start at index 8, as the
// buffer of OP_GRAB does.
std::string rect(const KAP_Operator& op) {
    return "x " + std::to_string(param16(op, 0)) + ", y " + std::to_string(param16(op, 2)) +
           ", size " + std::to_string(param16(op, 4)) + " x " + std::to_string(param16(op, 6)) +
           " (authored for 1024 x 768, size scaled by v/1000)";
}

std::string colour(const KAP_Operator& op) {
    return "colour (" + std::to_string(op.params[0]) + ", " + std::to_string(op.params[1]) + ", " +
           std::to_string(op.params[2]) + ") x v/1000";
}

// What the parameters of one operator mean.
std::string decode(const KAP_Operator& op, const KapFile& f) {
    const uint8_t* p = op.params;
    switch (op.optype) {
    case OP_VIEWPORT: return rect(op);
    case OP_OBJECT_ROTATION: {
        const char* axis = p[2] == 0 ? "x" : p[2] == 1 ? "y" : p[2] == 2 ? "z" : "none (no change)";
        // At 1, byte 3 makes the object number in bytes 0 and 1 irrelevant, so it is left out of
        // the text.
        std::string objects = p[3] == 1 ? "every object" : "object " + std::to_string(param16(op, 0));
        return "scene " + std::to_string(op.target) + ", " + objects + ", rotation " + axis + " := v";
    }
    case OP_CAMERA_FOV: return "scene " + std::to_string(op.target) + ", field of view := v degrees";
    case OP_CLEAR: {
        std::string mask;
        const char* bits[4] = {"colour", "depth", "accum", "stencil"};
        // Bytes 3 to 6 each switch one buffer. A nonzero byte counts as set, and a value other
        // than 1 is kept in the text: 1, 2, 0, 0 give "colour depth(x2)".
        for (int i = 0; i < 4; ++i)
            if (p[3 + i]) mask += std::string(mask.empty() ? "" : " ") + bits[i] + (p[3 + i] != 1 ? "(x" + std::to_string(p[3 + i]) + ")" : "");
        return colour(op) + ", alpha v/1000; clears " + (mask.empty() ? "nothing" : mask);
    }
    // Both flags hold only at exactly 1; a byte of 2 adds no word here and shows only in the hex
    // line.
    case OP_SCENE:
        return "scene " + std::to_string(op.target) + (p[2] == 1 ? ", shadowed" : "") +
               (p[1] == 1 ? ", with particles" : "");
    case OP_INTERFACE: {
        std::string s = "interface " + std::to_string(op.target);
        // The target comes from the file and indexes interfacePaths, so it is checked against the
        // list before use.
        if (op.target >= 0 && static_cast<size_t>(op.target) < f.interfacePaths.size())
            return s + " (" + FileNamePart(f.interfacePaths[static_cast<size_t>(op.target)]) + ") at time v";
        return s + " (not in the list: the operator does nothing)";
    }
    case OP_NOISE: return "additive noise of strength v/1000";
    case OP_BUFFER_OVERLAY:
        return colour(op) + ", " + bufferName(p[3]) + ", " + overlayBlendName(p[4]);
    case OP_SHADER_A:
    case OP_SHADER_B: return bufferName(p[0]) + " drawn full screen (no shader program)";
    case OP_BLUR: return std::string(p[0] == 0 ? "h_blur" : "h1_blur") + " then v_blur at time v";
    case OP_GRAB: return rect(op) + ", into " + bufferName(p[8]);
    // The empty text makes kapPrint leave out the meaning line. Types 4001 to 4006 end here: they
    // have a name in kapOperatorName but no decoded parameters.
    default: return "";
    }
}

std::string hex(const uint8_t* p, size_t n) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += (i ? " " : "") + std::string(b);
    }
    return s;
}

} // namespace

const char* kapOperatorName(int32_t optype) {
    switch (optype) {
    case OP_VIEWPORT: return "viewport";
    case OP_OBJECT_ROTATION: return "object rotation";
    case OP_CAMERA_FOV: return "camera field of view";
    case OP_CLEAR: return "clear";
    case OP_SCENE: return "scene";
    case OP_INTERFACE: return "interface";
    case OP_NOISE: return "noise";
    case OP_BUFFER_OVERLAY: return "buffer overlay";
    case OP_SHADER_A: return "shader pass A";
    case OP_SHADER_B: return "shader pass B";
    case OP_BLUR: return "blur";
    case OP_GRAB: return "grab";
    case 4001: return "emitter flicker";
    case 4002: return "ring";
    case 4003: return "grid";
    case 4004: return "lightning and tunnel";
    case 4005: return "point cloud";
    case 4006: return "emitter switch";
    default: return "unknown (does nothing)";
    }
}

// Overwrites *out in both outcomes: a failed parse leaves the title line and the error there and
// returns false, so the caller has text to show either way.
bool kapPrint(const uint8_t* data, size_t size, std::string_view name, std::string* out) {
    KapFile f;
    std::string why;
    std::ostringstream s;
    s << "project " << name << ": " << size << " bytes\n";
    if (int code = KapParse(data, size, &f, &why)) {
        s << "error " << code << ": " << why << "\n";
        *out = s.str();
        return false;
    }
    s << "name: \"" << f.name << "\"\n";
    s << "window: " << f.starttime << " .. " << f.endtime << " ms of show time (end exclusive)\n";
    s << "reserved: " << f.reserved1 << " " << f.reserved2 << "\n";
    s << f.scenePaths.size() << " scene(s)\n";
    for (size_t i = 0; i < f.scenePaths.size(); ++i)
        s << "scene " << i << ": \"" << f.scenePaths[i] << "\" -> data\\" << FileNamePart(f.scenePaths[i]) << "\n";
    s << f.interfacePaths.size() << " interface(s)\n";
    for (size_t i = 0; i < f.interfacePaths.size(); ++i)
        s << "interface " << i << ": \"" << f.interfacePaths[i] << "\" -> data\\"
          << FileNamePart(f.interfacePaths[i]) << "\n";
    s << f.operators.size() << " operator(s)\n";
    for (size_t i = 0; i < f.operators.size(); ++i) {
        const KAP_Operator& op = f.operators[i];
        s << "operator " << i << ": type " << op.optype << " " << kapOperatorName(op.optype)
          << ", \"" << op.opname << "\", target " << op.target << ", " << op.keycount << " key(s)\n";
        std::string meaning = decode(op, f);
        if (!meaning.empty()) s << "  " << meaning << "\n";
        s << "  params: " << hex(op.params, sizeof op.params) << "\n";
        // The loop follows the parsed list, not op.keycount. keys[i] belongs to operators[i], so
        // both vectors must keep the same length and order.
        for (size_t k = 0; k < f.keys[i].size(); ++k) {
            const KAP_Key& key = f.keys[i][k];
            // The curve is a uint8_t, which a stream would write as a character; the cast makes it
            // print as a number.
            s << "  key " << k << ": " << key.keystart << " .. " << key.keyend << ", "
              << static_cast<int>(key.curve) << " " << curveName(key.curve) << ", values "
              << key.value1 << " / " << key.value2 << " / " << key.value3
              << (key.value1 == -303 ? " (flicker: random 0..999)" : "") << "\n";
        }
    }
    *out = s.str();
    return true;
}

bool kapPrintFile(const std::string& osPath, std::string* out) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (int code = KapReadFile(osPath, &bytes, &why)) {
        *out = "project " + osPath + ": error " + std::to_string(code) + ": " + why + "\n";
        return false;
    }
    return kapPrint(bytes.data(), bytes.size(), osPath, out);
}
