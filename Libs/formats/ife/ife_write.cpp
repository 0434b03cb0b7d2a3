// Interface file writer: the header lines, then per layer its five lines and its key lines.
#include "ife/ife_write.h"

#include <charconv>
#include <fstream>
#include <sstream>

std::string ifeNumber(float v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string ifeKeyLine(const IfeKeySpec& k) {
    return ifeNumber(k.time) + ' ' + ifeNumber(k.x) + ' ' + ifeNumber(k.y) + ' ' + ifeNumber(k.interp) + ' ' +
           ifeNumber(k.angle) + ' ' + ifeNumber(k.width) + ' ' + ifeNumber(k.height) + ' ' + ifeNumber(k.r) +
           ' ' + ifeNumber(k.g) + ' ' + ifeNumber(k.b) + ' ' + ifeNumber(k.a);
}

std::string ifeWrite(const IfeInterfaceSpec& iface) {
    std::string out;
    if (!iface.comment.empty()) {
        std::istringstream lines(iface.comment);
        for (std::string line; std::getline(lines, line);)
            out += "#" + line + "\n";
    }
    out += std::to_string(iface.layers.size()) + "\n";
    out += std::to_string(iface.headernumber) + "\n";
    for (const IfeLayerSpec& layer : iface.layers) {
        out += layer.texture + "\n" + layer.info1 + "\n" + layer.info2 + "\n";
        int32_t count =
            layer.keycountOverride >= 0 ? layer.keycountOverride : static_cast<int32_t>(layer.keys.size());
        out += std::to_string(count) + "\n" + std::to_string(layer.blend) + "\n";
        for (const IfeKeySpec& key : layer.keys)
            out += ifeKeyLine(key) + "\n";
    }
    return out;
}

bool ifeWriteFile(const IfeInterfaceSpec& iface, const std::string& osPath) {
    std::ofstream file(osPath, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    std::string text = ifeWrite(iface);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file);
}
