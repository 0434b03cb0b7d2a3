// The writer of the text form: the project's fields, then one [[operator]] table per operator in
// file order. The layout (which field stands where, one key a line) is ours; every string is
// written by toml++'s formatter, which quotes and escapes it as TOML requires.
#include "kap/kap_text.h"

#include "kap/kap_operators.h"
#include "kap/kap_text_fields.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>

namespace {

// Turns a parsed project into TOML by appending to the one string held in Out. KapToText writes
// the project's own fields first, then calls operatorTable for each operator, which hands its keys
// to keyEntry; Inline gathers the pairs of small tables. What has no readable form, such as text
// that is not UTF-8, bytes kept after a string or parameter bytes no field names, goes out as hex
// under a key of its own. The two converters at the end map project-time units to milliseconds and
// back, and refuse a value that would need rounding.
constexpr toml::format_flags kStringFlags =
    toml::format_flags::allow_literal_strings | toml::format_flags::allow_unicode_strings;

// The flags leave out multi-line strings, so a line break in the text becomes an escape and the
// value stays on one line.
std::string quoted(std::string_view s) {
    std::ostringstream o;
    o << toml::toml_formatter{toml::value<std::string>(std::string(s)), kStringFlags};
    return o.str();
}

std::string hexString(const uint8_t* bytes, size_t n) {
    return '"' + KapHex(bytes, n) + '"';
}

bool allZero(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (bytes[i]) return false;
    return true;
}

struct Out {
    std::string text;

    // The value goes in as it stands, so callers must pass finished TOML: quoted text, a number,
    // an array or an inline table.
    void line(std::string_view key, const std::string& value) {
        text.append(key).append(" = ").append(value).append("\n");
    }
    void number(std::string_view key, int64_t value) { line(key, std::to_string(value)); }
};

// "key = value" pairs of an inline table.
struct Inline {
    std::string text;

    // The first pair opens the brace and later ones bring the comma: a = 1, then b = 2, then
    // done() gives "{ a = 1, b = 2 }".
    void add(std::string_view key, const std::string& value) {
        text.append(text.empty() ? "{ " : ", ").append(key).append(" = ").append(value);
    }
    std::string done() const { return text.empty() ? "{}" : text + " }"; }
};

// Null both for a list shorter than i and for an empty entry, so pathEntry has one test for "no
// bytes to keep".
const std::vector<uint8_t>* entry(const std::vector<std::vector<uint8_t>>& list, size_t i) {
    return i < list.size() && !list[i].empty() ? &list[i] : nullptr;
}

// A short string's text as a TOML string, or as its bytes where it is not UTF-8.
void textField(Out& out, std::string_view key, std::string_view bytesKey, const std::string& text) {
    if (KapIsUtf8(text))
        out.line(key, quoted(text));
    else
        out.line(bytesKey, hexString(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// A plain string where that says everything; an inline table once the path is not UTF-8 or has
// bytes after it.
std::string pathEntry(const std::string& path, const std::vector<uint8_t>* after) {
    const bool utf8 = KapIsUtf8(path);
    if (utf8 && !after) return quoted(path);
    Inline t;
    if (utf8)
        t.add(KAP_T_PATH, quoted(path));
    else
        t.add(KAP_T_PATH_BYTES, hexString(reinterpret_cast<const uint8_t*>(path.data()), path.size()));
    if (after) t.add(KAP_T_PATH_AFTER, hexString(after->data(), after->size()));
    return t.done();
}

void pathList(Out& out, std::string_view key, const std::vector<std::string>& paths,
              const std::vector<std::vector<uint8_t>>& after) {
    if (paths.empty()) return out.line(key, "[]");
    std::string list = "[\n";
    for (size_t i = 0; i < paths.size(); ++i)
        list += "  " + pathEntry(paths[i], entry(after, i)) + ",\n";
    out.line(key, list + "]");
}

// One side of a key's span: milliseconds where they are whole, else the unit itself.
void keyTime(Inline& t, const KapFile& f, int64_t unit, std::string_view msKey, std::string_view unitKey,
             int64_t unitOffset) {
    int64_t ms;
    // The offset counts only towards the milliseconds; the fallback writes the bare unit. In a
    // window of 0 to 1500 ms unit 1 falls at 1.5 ms, so a start of 1 is written as the unit 1.
    if (KapUnitToMs(f.starttime, f.endtime, unit + unitOffset, &ms))
        t.add(msKey, std::to_string(ms));
    else
        t.add(unitKey, std::to_string(unit));
}

std::string keyEntry(const KapFile& f, const KAP_Key& k) {
    Inline t;
    // Each side picks its form alone, so one key can mix them: in a window of 0 to 1500 ms a key
    // from unit 1 to unit 1 gets its start in units, but its end as (1 + 1) * 1500 / 1000 = 3 ms.
    keyTime(t, f, k.keystart, KAP_T_FROM_MS, KAP_T_START, 0);
    keyTime(t, f, k.keyend, KAP_T_UNTIL_MS, KAP_T_END, 1); // until: where the last unit ends
    const char* curve = KapCurveName(k.curve);
    t.add(KAP_T_CURVE, curve ? quoted(curve) : std::to_string(k.curve));
    const std::string first =
        k.value1 == KAP_FLICKER_VALUE ? quoted(KAP_T_FLICKER) : std::to_string(k.value1);
    t.add(KAP_T_VALUES,
          "[" + first + ", " + std::to_string(k.value2) + ", " + std::to_string(k.value3) + "]");
    if (!allZero(k.padding, sizeof k.padding)) t.add(KAP_T_PADDING, hexString(k.padding, sizeof k.padding));
    return t.done();
}

void operatorTable(Out& out, const KapFile& f, size_t i) {
    const KAP_Operator& op = f.operators[i];
    const KapOperatorType* type = KapOperatorTypeOf(op.optype);
    out.text += "\n# layer " + std::to_string(i) + "\n[[operator]]\n";
    out.line(KAP_T_TYPE, type ? quoted(type->name) : std::to_string(op.optype));
    out.number(KAP_T_TARGET, op.target);

    // Without a byte record the name comes from the fixed array, where strnlen stops at the
    // array's end if no zero byte does so earlier.
    const KapOperatorBytes* own = KapOperatorBytesOf(f, i);
    const std::string opname =
        own ? own->opname : std::string(op.opname, strnlen(op.opname, sizeof op.opname));
    if (!opname.empty()) textField(out, KAP_T_OPNAME, KAP_T_OPNAME_BYTES, opname);
    if (own && !own->opnameAfter.empty())
        out.line(KAP_T_OPNAME_AFTER, hexString(own->opnameAfter.data(), own->opnameAfter.size()));

    // The named fields, then whatever the fields leave over.
    uint8_t other[KAP_PARAM_BYTES];
    // Works on a copy: bytes covered by a named field are zeroed below, so what is still non-zero
    // has no name. An unknown type has no fields and keeps its whole block here.
    std::copy(std::begin(op.params), std::end(op.params), other);
    if (type && !type->params.empty()) {
        Inline params;
        for (const KapParamField& field : type->params) {
            params.add(field.name, std::to_string(KapParam(op, field)));
            for (int b = 0; b < field.bits / 8; ++b)
                other[field.offset + b] = 0;
        }
        out.line(KAP_T_PARAMS, params.done());
    }
    // Only trailing zeros are cut. Leading ones stay because a byte's position is its offset: 0,
    // 0, 7, 0, 0 is written as the three bytes 0, 0, 7.
    size_t used = KAP_PARAM_BYTES;
    while (used > 0 && other[used - 1] == 0)
        --used;
    if (used) out.line(KAP_T_OTHER_PARAMS, hexString(other, used));
    if (own && !allZero(own->keyPointer, sizeof own->keyPointer))
        out.line(KAP_T_KEY_POINTER, hexString(own->keyPointer, sizeof own->keyPointer));

    // The key lists may be fewer than the operators; a missing list reads the same as an empty
    // one.
    const std::vector<KAP_Key>* keys = i < f.keys.size() ? &f.keys[i] : nullptr;
    if (!keys || keys->empty()) return out.line(KAP_T_KEYS, "[]");
    std::string list = "[\n";
    for (const KAP_Key& k : *keys)
        list += "  " + keyEntry(f, k) + ",\n";
    out.line(KAP_T_KEYS, list + "]");
}

} // namespace

std::string KapToText(const KapFile& f) {
    Out out;
    out.text = "# A glider project in text form: `glider-project build` makes the project file of it.\n"
               "# Operators draw in the order they stand here. Key times: from_ms and until_ms on the\n"
               "# show clock, or start and end in project-time units (1000 across the window).\n";
    textField(out, KAP_T_NAME, KAP_T_NAME_BYTES, f.name);
    if (!f.nameAfter.empty()) out.line(KAP_T_NAME_AFTER, hexString(f.nameAfter.data(), f.nameAfter.size()));
    out.number(KAP_T_START_MS, f.starttime);
    out.number(KAP_T_END_MS, f.endtime);
    if (f.reserved1) out.number(KAP_T_RESERVED1, f.reserved1);
    if (f.reserved2) out.number(KAP_T_RESERVED2, f.reserved2);
    pathList(out, KAP_T_SCENES, f.scenePaths, f.scenePathsAfter);
    pathList(out, KAP_T_INTERFACES, f.interfacePaths, f.interfacePathsAfter);
    if (!f.afterKeys.empty()) out.line(KAP_T_AFTER_KEYS, hexString(f.afterKeys.data(), f.afterKeys.size()));
    // Operators must come last: in TOML a "key = value" line after an [[operator]] header belongs
    // to that table, so a project field written later would land in the last operator.
    for (size_t i = 0; i < f.operators.size(); ++i)
        operatorTable(out, f, i);
    return out.text;
}

// Exact or not at all; on false *ms is left untouched. With a window of 5000 to 25000, unit 150
// gives 150 * 20000 / 1000 = 3000, plus the start 8000.
bool KapUnitToMs(int32_t start, int32_t end, int64_t unit, int64_t* ms) {
    // Widened before subtracting, since the distance between two 32-bit times may not fit 32 bits.
    const int64_t length = static_cast<int64_t>(end) - start;
    if (length <= 0) return false;
    // In 128 bits nothing overflows: a 64-bit unit times a length below 2^33.
    const __int128 scaled = static_cast<__int128>(unit) * length;
    if (scaled % 1000 != 0) return false;
    const __int128 at = start + scaled / 1000;
    if (at < INT64_MIN || at > INT64_MAX) return false;
    *ms = static_cast<int64_t>(at);
    return true;
}

// The inverse of KapUnitToMs: 8000 in the window 5000 to 25000 gives 3000 * 1000 / 20000 = 150. A
// unit that converted to milliseconds comes back unchanged, as its product divides evenly by the
// length.
bool KapMsToUnit(int32_t start, int32_t end, int64_t ms, int64_t* unit) {
    const int64_t length = static_cast<int64_t>(end) - start;
    if (length <= 0) return false;
    const __int128 scaled = (static_cast<__int128>(ms) - start) * 1000;
    if (scaled % length != 0) return false;
    const __int128 u = scaled / length;
    if (u < INT64_MIN || u > INT64_MAX) return false;
    *unit = static_cast<int64_t>(u);
    return true;
}
