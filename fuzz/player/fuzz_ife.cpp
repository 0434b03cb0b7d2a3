// libFuzzer entry for interface files: any bytes through the parser the loader uses. Checks that
// a successful parse holds no more layers or keys than the text has lines, and that a failed one
// names a line inside the file (or the one after its end).
#include "ife/ife_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;

    ife::Document doc;
    ife::Error err;
    if (ife::parse(text, &doc, &err)) {
        size_t used = ife::kHeaderLines;
        for (const ife::Layer& layer : doc.layers) {
            used += ife::kLayerHeaderLines + layer.keys.size();
            if (layer.texture.size() > ife::kMaxLine) std::abort();
        }
        if (used > lines) std::abort();
    } else {
        if (err.line < 1 || static_cast<size_t>(err.line) > lines + 1) std::abort();
        if (err.code != ife::ERR_EOF && err.code != ife::ERR_NUMBER) std::abort();
    }
    return 0;
}
