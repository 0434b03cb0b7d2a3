// Interface file writer: the header lines, then per layer its five lines and its key lines.
#include "ife/ife_write.h"

#include "glider/float_text.h"

#include <fstream>
#include <sstream>

// Builds the whole interface text in memory from the plain records, each number going through
// IfeNumber, and IfeWriteFile then puts that text on disk in one write. Values are not checked
// here, so a damaged description yields a damaged file.
std::string IfeNumber(float v) {
    return glider::FloatText(v);
}

std::string IfeKeyLine(const IfeKeySpec& k) {
    // Exactly one space between fields: the reader takes two in a row as an empty field, which
    // would shift all later ones.
    return IfeNumber(k.time) + ' ' + IfeNumber(k.x) + ' ' + IfeNumber(k.y) + ' ' + IfeNumber(k.interp) + ' ' +
           IfeNumber(k.angle) + ' ' + IfeNumber(k.width) + ' ' + IfeNumber(k.height) + ' ' + IfeNumber(k.r) +
           ' ' + IfeNumber(k.g) + ' ' + IfeNumber(k.b) + ' ' + IfeNumber(k.a);
}

std::string IfeWrite(const IfeInterfaceSpec& iface) {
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
        // Only the count line changes: with an override of 5 and two keys, "5" is written but two
        // key lines follow. 0 counts as an override too.
        int32_t count =
            layer.keycountOverride >= 0 ? layer.keycountOverride : static_cast<int32_t>(layer.keys.size());
        out += std::to_string(count) + "\n" + std::to_string(layer.blend) + "\n";
        for (const IfeKeySpec& key : layer.keys)
            out += IfeKeyLine(key) + "\n";
    }
    return out;
}

bool IfeWriteFile(const IfeInterfaceSpec& iface, const std::string& osPath) {
    std::ofstream file(osPath, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    std::string text = IfeWrite(iface);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file);
}
