// libFuzzer entry for the project file reader: any bytes are either a checked project or a clear
// error, never a read past the end or an allocation beyond what the file holds.
#include "kap/kap_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KapFile file;
    std::string why;
    int code = KapParse(data, size, &file, &why);
    if (code != 0 && code != KAP_IO_READ_PAST_END) std::abort();
    if (code == 0) {
        // Every list fits in the bytes there are.
        size_t keys = 0;
        for (const auto& k : file.keys)
            keys += k.size();
        size_t need = KAP_HEADER_SIZE +
                      KAP_PATH_SIZE * (file.scenePaths.size() + file.interfacePaths.size()) +
                      KAP_OPERATOR_SIZE * file.operators.size() + KAP_KEY_SIZE * keys;
        if (need > size || file.keys.size() != file.operators.size()) std::abort();
        for (size_t i = 0; i < file.operators.size(); ++i)
            if (file.keys[i].size() != static_cast<size_t>(file.operators[i].keycount)) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
