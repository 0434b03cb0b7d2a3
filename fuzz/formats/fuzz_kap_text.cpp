// libFuzzer entry for the text form of projects: any bytes are either a project or a refusal that
// names its place in the text, never a crash or a hang. A text that reads makes bytes that KapParse
// accepts and that come back the same through the text again.
#include "kap/kap_text.h"
#include "kap/kap_write.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KapFile file;
    std::string why;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int code = KapFromText(text, "fuzz.kap.toml", &file, &why);
    if (code != 0) {
        if (code != KAP_TEXT_INVALID || why.rfind("fuzz.kap.toml:", 0) != 0) std::abort();
        return 0;
    }
    const std::vector<uint8_t> bytes = KapWrite(file);
    KapFile parsed, again;
    if (KapParse(bytes.data(), bytes.size(), &parsed, &why) != 0) std::abort();
    if (KapWrite(parsed) != bytes) std::abort();
    if (KapFromText(KapToText(parsed), "again.kap.toml", &again, &why) != 0) std::abort();
    if (KapWrite(again) != bytes) std::abort();
    return 0;
}
