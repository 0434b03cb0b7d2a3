// Interface file writer and printer. The printer reads through the player's own parser of the
// format, so that it shows exactly what the player will load.
#include "ife_writer.h"

#include "../../player/interface/ife_format.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// Without a precision argument, std::to_chars gives the shortest text that reads back as the same
// float, whatever the locale: 0.5f becomes "0.5" and 1024 becomes "1024". A value written to a
// file therefore loses nothing on the way.
std::string num(float v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars does not end its text with a zero byte, so the string is built from the range up to
    // p.
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// The listing prints the number beside this text, so an out-of-range value such as 7 still shows
// as "7 unchanged".
const char* blendName(int blend) {
    switch (blend) {
    case 0:
        return "off";
    case 1:
        return "add (ONE, ONE)";
    case 2:
        return "alpha (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)";
    case 3:
        return "inverse alpha (ONE_MINUS_SRC_ALPHA, SRC_ALPHA)";
    case 4:
        return "colour (SRC_COLOR, ONE_MINUS_SRC_COLOR)";
    default:
        return "unchanged";
    }
}

const char* interpName(int interp) {
    switch (interp) {
    case 1:
        return "ease-out";
    case 2:
        return "ease-in";
    default:
        return "linear";
    }
}

// The order of the tests matters: "BUF3.JPG" passes the exact eight-character form, while
// "BUF9.JPG" or "BUF3.TGA" fails it and falls through to the plain BUF prefix. Letter case counts.
const char* textureKind(const std::string& name) {
    if (name == "RT" || name == "GLOW") return "engine slot, frame-buffer orientation";
    if (name.size() == 8 && name.compare(0, 3, "BUF") == 0 && name[3] >= '0' && name[3] <= '7' &&
        name.compare(4, 4, ".JPG") == 0)
        return "buffer texture";
    if (name.compare(0, 3, "BUF") == 0) return "no texture";
    if (name == "white.tga") return "file, drawn untextured";
    return "file";
}

} // namespace

// Field order is part of the format. A default key gives "0 512 384 0 0 1024 768 255 255 255 255".
std::string ifeKeyLine(const IfeKeySpec& k) {
    return num(k.time) + ' ' + num(k.x) + ' ' + num(k.y) + ' ' + num(k.interp) + ' ' + num(k.angle) + ' ' +
           num(k.width) + ' ' + num(k.height) + ' ' + num(k.r) + ' ' + num(k.g) + ' ' + num(k.b) + ' ' +
           num(k.a);
}

std::string ifeWrite(const IfeInterfaceSpec& iface) {
    std::string out;
    // A blank line inside the comment becomes a bare "#"; a line break at its very end adds no
    // further line.
    if (!iface.comment.empty()) {
        std::istringstream lines(iface.comment);
        for (std::string line; std::getline(lines, line);)
            out += "#" + line + "\n";
    }
    out += std::to_string(iface.layers.size()) + "\n";
    out += std::to_string(iface.headernumber) + "\n";
    for (const IfeLayerSpec& layer : iface.layers) {
        // Each string takes up exactly one line of the layout, so it must hold no line break, or
        // what follows would shift.
        out += layer.texture + "\n" + layer.info1 + "\n" + layer.info2 + "\n";
        // Zero also counts as an override. With an override of 5 and two keys, the count line says
        // 5 and two key lines follow.
        int32_t count =
            layer.keycountOverride >= 0 ? layer.keycountOverride : static_cast<int32_t>(layer.keys.size());
        out += std::to_string(count) + "\n" + std::to_string(layer.blend) + "\n";
        for (const IfeKeySpec& key : layer.keys)
            out += ifeKeyLine(key) + "\n";
    }
    return out;
}

bool ifeWriteFile(const IfeInterfaceSpec& iface, const std::string& osPath) {
    // Binary mode keeps the "\n" line ends as written; trunc replaces an existing file.
    std::ofstream file(osPath, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    std::string text = ifeWrite(iface);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file);
}

// The listing is built from the document whatever parse returned, so layers read before an error
// still appear. The text replaces what was in out.
bool ifePrint(std::string_view text, std::string_view name, std::string* out) {
    ife::Document doc;
    ife::Error err;
    bool ok = ife::parse(text, &doc, &err);
    std::ostringstream s;
    s << "interface " << name << ": " << doc.layers.size() << " layer(s), header number " << doc.headernumber
      << "\n";
    for (size_t i = 0; i < doc.layers.size(); ++i) {
        const ife::Layer& layer = doc.layers[i];
        s << "layer " << i << ": \"" << layer.texture << "\" (" << textureKind(layer.texture) << "), blend "
          << layer.blend << " " << blendName(layer.blend) << ", " << layer.keys.size() << " key(s)\n";
        s << "  info: \"" << layer.info1 << "\" \"" << layer.info2 << "\"\n";
        for (size_t k = 0; k < layer.keys.size(); ++k) {
            const ife_keys& key = layer.keys[k];
            s << "  key " << k << ": time " << key.time << ", centre (" << num(key.x) << ", " << num(key.y)
              << "), " << interpName(key.interp) << ", angle " << num(key.angle) << ", size "
              << num(key.width) << " x " << num(key.height) << ", rgba " << num(key.r) << " " << num(key.g)
              << " " << num(key.b) << " " << num(key.a) << "\n";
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
    // An empty file sets the fail bit on text, but str() is still an empty string, and the parser
    // decides what that means.
    text << file.rdbuf();
    return ifePrint(text.str(), osPath, out);
}
