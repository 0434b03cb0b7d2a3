// Interface file listing: header, layers, keys, and the error of a damaged file.
#include "ife/ife_print.h"

#include "blend/blend_modes.h"
#include "ife/ife_format.h"
#include "ife/ife_write.h"

#include <fstream>
#include <sstream>

namespace {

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
    switch (ife::textureKind(name)) {
    case ife::TextureKind::Framebuffer:
    case ife::TextureKind::Glow:
        return "engine slot, frame-buffer orientation";
    case ife::TextureKind::Buffer:
        return "buffer texture";
    case ife::TextureKind::NoBuffer:
        return "no texture";
    case ife::TextureKind::White:
        return "file, drawn untextured";
    case ife::TextureKind::File:
        break;
    }
    return "file";
}

} // namespace

bool ifePrint(std::string_view text, std::string_view name, std::string* out) {
    ife::Document doc;
    ife::Error err;
    bool ok = ife::parse(text, &doc, &err);
    std::ostringstream s;
    s << "interface " << name << ": " << doc.layers.size() << " layer(s), header number " << doc.headernumber
      << "\n";
    for (size_t i = 0; i < doc.layers.size(); ++i) {
        const ife::Layer& layer = doc.layers[i];
        s << "layer " << i << ": \"" << layer.texture << "\" (" << textureKindName(layer.texture)
          << "), blend " << layer.blend << " " << BlendModeName(IfeBlendMode(layer.blend)) << ", "
          << layer.keys.size() << " key(s)\n";
        s << "  info: \"" << layer.info1 << "\" \"" << layer.info2 << "\"\n";
        for (size_t k = 0; k < layer.keys.size(); ++k) {
            const ife_keys& key = layer.keys[k];
            s << "  key " << k << ": time " << key.time << ", centre (" << ifeNumber(key.x) << ", "
              << ifeNumber(key.y) << "), " << interpName(key.interp) << ", angle " << ifeNumber(key.angle)
              << ", size " << ifeNumber(key.width) << " x " << ifeNumber(key.height) << ", rgba "
              << ifeNumber(key.r) << " " << ifeNumber(key.g) << " " << ifeNumber(key.b) << " "
              << ifeNumber(key.a) << "\n";
        }
    }
    if (!ok) s << "error " << err.code << " at line " << err.line << ": " << err.what << "\n";
    *out = s.str();
    return ok;
}

bool ifePrintFile(const std::string& osPath, std::string* out) {
    std::ifstream file(osPath, std::ios::binary);
    if (!file) {
        *out = "interface " + osPath + ": cannot be read\n";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ifePrint(text.str(), osPath, out);
}
