// libFuzzer entry for the tempo map's text (data/tempo.toml): any bytes are either a tempo map or a
// refusal that names its place, never a crash or a hang; a map that reads writes a text that reads
// back to the same text.
#include "tempo/tempo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TempoMap map;
    std::string why;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int code = TempoFromText(text, "fuzz.toml", &map, &why);
    if (code != 0) {
        if (code != TEMPO_INVALID || why.rfind("fuzz.toml:", 0) != 0) std::abort();
        return 0;
    }
    if (!(map.bpm > 0 && map.bpm <= 1000) || !(map.firstBeatMs >= 0)) std::abort();
    const std::string written = TempoToText(map);
    TempoMap again;
    if (TempoFromText(written, "again.toml", &again, &why) != 0) std::abort();
    if (TempoToText(again) != written) std::abort();
    return 0;
}
