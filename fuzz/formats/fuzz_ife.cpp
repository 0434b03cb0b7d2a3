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

    IfeDocument doc;
    IfeError err;
    if (IfeParse(text, &doc, &err)) {
        size_t used = IFE_HEADER_LINES;
        for (const IfeLayer& layer : doc.layers) {
            used += IFE_LAYER_HEADER_LINES + layer.keys.size();
            if (layer.texture.size() > IFE_MAX_LINE) std::abort();
        }
        if (used > lines) std::abort();
    } else {
        if (err.line < 1 || static_cast<size_t>(err.line) > lines + 1) std::abort();
        if (err.code != IFE_ERR_EOF && err.code != IFE_ERR_NUMBER) std::abort();
    }
    return 0;
}
