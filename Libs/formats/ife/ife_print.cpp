// Interface file listing: header, layers, keys, and the error of a damaged file.
#include "ife/ife_print.h"
#include "glider/file_read.h"

#include "blend/blend_modes.h"
#include "ife/ife_format.h"
#include "ife/ife_write.h"

#include <fstream>
#include <sstream>

namespace {

// Turns interface text into a listing by running it through IfeParse and formatting the resulting
// document, with the two helpers above IfePrint putting words to interpolation codes and texture
// names. IfePrintFile only loads the bytes and hands them on. Both replace *out on success and
// failure alike, so the caller has something to show either way.
const char* interpName(int interp) {
    switch (interp) {
    case IFE_INTERP_EASE_OUT:
        return "ease-out";
    case IFE_INTERP_EASE_IN:
        return "ease-in";
    default:
        return "linear";
    }
}

const char* textureKindName(const std::string& name) {
    // No default case: File leaves the switch and shares the final return, which also serves a
    // value outside the enumeration.
    switch (IfeTextureKindOf(name)) {
    case IfeTexture::Framebuffer:
    case IfeTexture::Glow:
        return "engine slot, frame-buffer orientation";
    case IfeTexture::Buffer:
        return "buffer texture";
    case IfeTexture::NoBuffer:
        return "no texture";
    case IfeTexture::White:
        return "file, drawn untextured";
    case IfeTexture::File:
        break;
    }
    return "file";
}

} // namespace

bool IfePrint(std::string_view text, std::string_view name, std::string* out) {
    IfeDocument doc;
    IfeError err;
    // A failed parse does not stop the listing, because doc still holds the layers read before the
    // error. The layer count printed is therefore the number read: a file that breaks off inside
    // its second layer shows 2, even if its count line says 3.
    bool ok = IfeParse(text, &doc, &err);
    std::ostringstream s;
    s << "interface " << name << ": " << doc.layers.size() << " layer(s), header number " << doc.headernumber
      << "\n";
    for (size_t i = 0; i < doc.layers.size(); ++i) {
        const IfeLayer& layer = doc.layers[i];
        // The raw code stands beside the mode's name, so a code without a table row stays visible:
        // 7 prints as "7 unchanged".
        s << "layer " << i << ": \"" << layer.texture << "\" (" << textureKindName(layer.texture)
          << "), blend " << layer.blend << " " << BlendModeName(IfeBlendMode(layer.blend)) << ", "
          << layer.keys.size() << " key(s)\n";
        s << "  info: \"" << layer.info1 << "\" \"" << layer.info2 << "\"\n";
        for (size_t k = 0; k < layer.keys.size(); ++k) {
            const ife_keys& key = layer.keys[k];
            s << "  key " << k << ": time " << key.time << ", centre (" << IfeNumber(key.x) << ", "
              << IfeNumber(key.y) << "), " << interpName(key.interp) << ", angle " << IfeNumber(key.angle)
              << ", size " << IfeNumber(key.width) << " x " << IfeNumber(key.height) << ", rgba "
              << IfeNumber(key.r) << " " << IfeNumber(key.g) << " " << IfeNumber(key.b) << " "
              << IfeNumber(key.a) << "\n";
        }
    }
    if (!ok) s << "error " << err.code << " at line " << err.line << ": " << err.what << "\n";
    *out = s.str();
    return ok;
}

bool IfePrintFile(const std::string& osPath, std::string* out) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (glider::readFile(osPath, &bytes, &why) != 0) {
        *out = "interface " + osPath + ": cannot be read: " + why + "\n";
        return false;
    }
    // The view borrows the bytes without copying; the vector lives until IfePrint has returned.
    return IfePrint(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), osPath, out);
}
