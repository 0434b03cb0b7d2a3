// The tempo map's text through toml++: every field checked for its type and range, with the place
// of what was found.
#include "tempo/tempo.h"

#include "toml/toml.h"

#include <algorithm>
#include <sstream>

#include "glider/file_read.h"

namespace {

std::string place(std::string_view name, const toml::source_region& where) {
    return std::string(name) + ":" + std::to_string(where.begin.line) + ":" +
           std::to_string(where.begin.column);
}

// Returns the error code so that a caller can fill *why and leave in one return statement.
int refuse(std::string* why, std::string_view name, const toml::node& node, const std::string& what) {
    *why = place(name, node.source()) + ": " + what;
    return TEMPO_INVALID;
}

// TOML keeps integers and floats apart and value_exact does not convert, so both are tried: bpm =
// 120 and bpm = 120.0 are accepted, a string or boolean is not. On false *out keeps its value.
bool number(const toml::node& node, double* out) {
    if (auto v = node.value_exact<double>()) return *out = *v, true;
    if (auto v = node.value_exact<int64_t>()) return *out = static_cast<double>(*v), true;
    return false;
}

} // namespace

// Fills a local map and moves it into *out only after the last check, which is what leaves *out
// untouched on a refusal. A key that is absent keeps its default, so an empty text gives the
// default map.
int TempoFromText(std::string_view text, std::string_view name, TempoMap* out, std::string* why) {
    toml::parse_result parsed = toml::parse(text, name);
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        *why = place(name, e.source()) + ": " + std::string(e.description());
        return TEMPO_INVALID;
    }
    const toml::table& root = parsed.table();
    TempoMap map;
    for (const auto& [key, node] : root) {
        if (key == "bpm") {
            // The range is tested as a negated "inside" so that nan, which TOML can express and
            // which fails every comparison, is refused too.
            if (!number(node, &map.bpm) || !(map.bpm > 0 && map.bpm <= 1000))
                return refuse(why, name, node,
                              "found a bad tempo, expected beats per minute above 0, at most 1000");
        } else if (key == "first_beat_ms") {
            if (!number(node, &map.firstBeatMs) || !(map.firstBeatMs >= 0 && map.firstBeatMs < 2147483648.0))
                return refuse(why, name, node, "found a bad first beat, expected milliseconds from 0");
        } else if (key == "marker") {
            // A plain value or a single [marker] table is not an array and gives null here; an
            // empty array passes and adds no markers.
            const toml::array* markers = node.as_array();
            if (!markers) return refuse(why, name, node, "found a single value, expected [[marker]] tables");
            for (const toml::node& m : *markers) {
                const toml::table* t = m.as_table();
                if (!t) return refuse(why, name, m, "found a value, expected a marker table");
                TempoMarker marker;
                // Flags are needed because the defaults are valid values themselves: ms = 0 or an
                // empty name counts as given.
                bool named = false, timed = false;
                for (const auto& [field, value] : *t) {
                    if (field == "name" && value.is_string()) {
                        marker.name = *value.value<std::string>();
                        named = true;
                    } else if (field == "ms" && value.value_exact<int64_t>() &&
                               *value.value_exact<int64_t>() >= 0 &&
                               *value.value_exact<int64_t>() <= 2147483647) {
                        // The checks above make the narrowing lossless. A float such as 5.0 fails
                        // them, as ms must be a TOML integer.
                        marker.ms = static_cast<uint32_t>(*value.value_exact<int64_t>());
                        timed = true;
                    } else {
                        // Also reached by a known field with a bad value: ms = -1 is reported as
                        // found 'ms'.
                        return refuse(why, name, value,
                                      "found '" + std::string(field.str()) +
                                          "', expected name = 'text' or ms = a whole number from 0");
                    }
                }
                // Fields come in any order, so completeness is known only after the loop; the
                // place reported is the marker's own.
                if (!named || !timed) return refuse(why, name, m, "found a marker without its name or ms");
                map.markers.push_back(std::move(marker));
            }
        } else {
            return refuse(why, name, node,
                          "found '" + std::string(key.str()) + "', expected bpm, first_beat_ms or marker");
        }
    }
    // Stable, so markers with equal times keep their order in the text.
    std::stable_sort(map.markers.begin(), map.markers.end(),
                     [](const TempoMarker& a, const TempoMarker& b) { return a.ms < b.ms; });
    *out = std::move(map);
    return 0;
}

int TempoReadFile(std::string_view path, TempoMap* out, std::string* why) {
    std::vector<uint8_t> bytes;
    std::string reason;
    // A missing file is the one failure that writes *out, resetting it to the defaults; the others
    // leave it alone and pass the reader's code on.
    if (const int code = glider::readFile(path, &bytes, &reason)) {
        if (code == glider::kReadNotFound) {
            *out = TempoMap{};
            return 0;
        }
        *why = std::string(path) + ": " + reason;
        return code;
    }
    // The view borrows bytes, which outlives the call.
    return TempoFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path,
                         out, why);
}

std::string TempoToText(const TempoMap& map) {
    toml::table root;
    root.insert("bpm", map.bpm);
    root.insert("first_beat_ms", map.firstBeatMs);
    // Sorts a copy, since the caller's map is const and may hold markers in any order.
    std::vector<TempoMarker> markers = map.markers;
    std::stable_sort(markers.begin(), markers.end(),
                     [](const TempoMarker& a, const TempoMarker& b) { return a.ms < b.ms; });
    // Without markers the key is left out, which reads back as an empty list.
    if (!markers.empty()) {
        toml::array list;
        for (const TempoMarker& m : markers)
            list.push_back(toml::table{{"name", m.name}, {"ms", static_cast<int64_t>(m.ms)}});
        root.insert("marker", std::move(list));
    }
    std::ostringstream text;
    text << toml::toml_formatter(root) << "\n";
    return text.str();
}
