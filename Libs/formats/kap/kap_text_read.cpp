// The reader of the text form: toml++ parses the text, then every table is walked once against
// the fields it may hold, and every value is checked against what the file can hold before it is
// taken. The first fault ends the read with its place in the text.
#include "kap/kap_text.h"

#include "glider/file_read.h"

#include "kap/kap_operators.h"
#include "kap/kap_text_fields.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

// Both range checks, for plain 32-bit fields and for key times, compare in 64 bits against these
// limits, so a TOML integer is tested before it is narrowed to int32_t.
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
// The longest text a name, opname or path may have, in bytes. It also sets the room for the bytes
// after a text, which is kTextMax minus the text's own length.
constexpr size_t kTextMax = KAP_SHORTSTRING - 1;

// What a value is, as a message names it.
std::string described(const toml::node& n) {
    if (const auto* s = n.as_string()) {
        std::string text = s->get();
        // Strings over 40 bytes keep their first 37 and get three dots, so one long path cannot
        // fill the message.
        if (text.size() > 40) text = text.substr(0, 37) + "...";
        return "the string '" + text + "'";
    }
    if (const auto* i = n.as_integer()) return std::to_string(i->get());
    if (const auto* f = n.as_floating_point()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", f->get());
        return std::string("the floating-point number ") + text;
    }
    if (const auto* b = n.as_boolean()) return b->get() ? "true" : "false";
    if (n.is_table()) return "a table";
    if (const auto* a = n.as_array()) return "an array of " + std::to_string(a->size()) + " value(s)";
    // The kinds tested above leave only the date, the time and the date-time of toml++.
    return "a date or time";
}

// Carries the name for messages and the one recorded fault through the whole walk. Its checks
// return true to go on and false once fail() has set `why`, so callers chain them with || and
// leave at the first false. Keep to that: a caller that went on after a false could overwrite
// `why` with a later fault.
struct Reader {
    std::string_view file;
    std::string why;

    // Records the fault at `at` and returns false.
    bool fail(const toml::source_region& at, const std::string& where, const std::string& message) {
        why = std::string(file) + ":" + std::to_string(at.begin.line) + ":" +
              std::to_string(at.begin.column) + ": " + where + ": " + message;
        return false;
    }
    bool wrong(const toml::node& n, const std::string& where, std::string_view field,
               const std::string& expected) {
        return fail(n.source(), where,
                    "found " + described(n) + " for " + std::string(field) + ", expected " + expected);
    }
    // With no value to point at, the message gives the place of the table that lacks the field. It
    // returns false as fail() does, so `!required || missing(...)` both records the fault and
    // yields the result.
    bool missing(const toml::node& table, const std::string& where, std::string_view field,
                 const std::string& expected) {
        return fail(table.source(), where, "found no " + std::string(field) + ", expected " + expected);
    }

    // Every field of `t` must be one of `known`.
    bool onlyKnown(const toml::table& t, const std::string& where,
                   std::initializer_list<std::string_view> known) {
        // toml++ keeps a table sorted by key, so with several unknown fields the one reported is
        // first in that order, not first in the text. The place is that of the key rather than of
        // its value.
        for (const auto& [key, value] : t) {
            bool ok = false;
            for (std::string_view k : known)
                ok = ok || key.str() == k;
            if (ok) continue;
            std::string list;
            for (std::string_view k : known)
                list += (list.empty() ? "" : ", ") + std::string(k);
            return fail(key.source(), where,
                        "found an unknown field '" + std::string(key.str()) + "', expected one of: " + list);
        }
        return true;
    }

    // An integer in lo..hi; `meaning` says what it is.
    bool integer(const toml::node& n, const std::string& where, std::string_view field, int64_t lo,
                 int64_t hi, const std::string& meaning, int64_t* out) {
        // as_integer() gives null for anything but a TOML integer, so 5.0 is refused even where 5
        // would do. *out is written only on success.
        const auto* i = n.as_integer();
        if (!i || i->get() < lo || i->get() > hi)
            return wrong(n, where, field,
                         "an integer " + std::to_string(lo) + ".." + std::to_string(hi) + " (" + meaning +
                             ")");
        *out = i->get();
        return true;
    }
    bool int32Field(const toml::table& t, const std::string& where, std::string_view field, bool required,
                    int32_t* out) {
        // An absent optional field leaves *out untouched. The reserved integers then keep what
        // KapFile{} gave them in KapFromText.
        const toml::node* n = t.get(field);
        if (!n) return !required || missing(t, where, field, "a 32-bit integer");
        int64_t v;
        if (!integer(*n, where, field, kI32Min, kI32Max, "32 bits", &v)) return false;
        *out = static_cast<int32_t>(v);
        return true;
    }

    // Hex digits of at most `most` bytes.
    bool hex(const toml::node& n, const std::string& where, std::string_view field, size_t most,
             std::vector<uint8_t>* out) {
        const auto* s = n.as_string();
        const std::string expected = "hex digits, two a byte, at most " + std::to_string(most) + " bytes";
        // An odd number of digits or any other character fails in KapUnhex, which may already have
        // resized *out by then. After a false, the contents of *out mean nothing.
        if (!s || !KapUnhex(s->get(), out)) return wrong(n, where, field, expected);
        if (out->size() > most) return wrong(n, where, field, expected);
        return true;
    }

    // A short string's text: `key` as a TOML string or `bytesKey` as hex, one of them, at most 255
    // bytes; empty when neither is there and it is not required.
    bool text(const toml::table& t, const std::string& where, std::string_view key, std::string_view bytesKey,
              bool required, std::string* out) {
        // Both spellings are looked up before either is read, so a table holding both is refused
        // instead of one silently winning. The hex spelling is the way in for bytes that are not
        // UTF-8, which a TOML string cannot carry.
        const toml::node* plain = t.get(key);
        const toml::node* bytes = t.get(bytesKey);
        out->clear();
        if (plain && bytes)
            return fail(bytes->source(), where,
                        "found both " + std::string(key) + " and " + std::string(bytesKey) +
                            ", expected one");
        if (bytes) {
            std::vector<uint8_t> b;
            if (!hex(*bytes, where, bytesKey, kTextMax, &b)) return false;
            out->assign(b.begin(), b.end());
            return true;
        }
        if (!plain)
            return !required || missing(t, where, key, "a string (or " + std::string(bytesKey) + " in hex)");
        return string(*plain, where, key, out);
    }
    // A TOML string of at most 255 bytes.
    bool string(const toml::node& n, const std::string& where, std::string_view field, std::string* out) {
        const auto* s = n.as_string();
        if (!s) return wrong(n, where, field, "a string");
        // The limit counts bytes, not characters: 128 letters of two UTF-8 bytes each make 256 and
        // are refused.
        if (s->get().size() > kTextMax)
            return fail(n.source(), where,
                        "found a text of " + std::to_string(s->get().size()) + " bytes for " +
                            std::string(field) + ", expected at most " + std::to_string(kTextMax) +
                            " (the file's short string)");
        *out = s->get();
        return true;
    }

    // The bytes after a text in its 256-byte field, ending at the last one that is not zero.
    bool afterText(const toml::table& t, const std::string& where, std::string_view key, size_t textSize,
                   std::vector<uint8_t>* out) {
        // The text has to be read first, because its size decides how much room is left: after the
        // 13 bytes of 'glider part 3', at most 255 - 13 = 242 bytes may follow.
        out->clear();
        const toml::node* n = t.get(key);
        if (!n) return true;
        if (!hex(*n, where, key, kTextMax - textSize, out)) return false;
        // Trailing zeros are dropped to reach the one stored form, which ends at a non-zero byte:
        // '0a0000' becomes the single byte 0a. The size limit was applied before this, so surplus
        // zeros still count against it.
        while (!out->empty() && out->back() == 0)
            out->pop_back();
        return true;
    }
};

// Where a fault lies, as messages name it.
std::string operatorWhere(size_t i, const KAP_Operator& op) {
    // A type number without an entry in KAP_OPERATOR_TYPES has no name to show, so the message
    // gives the number instead.
    const KapOperatorType* type = KapOperatorTypeOf(op.optype);
    return "operator " + std::to_string(i) + " (" +
           (type ? type->name : "type " + std::to_string(op.optype)) + ")";
}

// Fills two parallel lists: (*afters)[i] belongs to (*paths)[i], and is empty for a path written
// as a plain string. The list itself is required even when there are no paths, in which case it is
// written as [].
bool readPaths(Reader& r, const toml::table& root, std::string_view key, std::vector<std::string>* paths,
               std::vector<std::vector<uint8_t>>* afters) {
    const std::string where = "the " + std::string(key);
    const toml::node* n = root.get(key);
    const std::string expected = "a list of paths (strings, or { path = ..., after_text = ... })";
    if (!n) return r.missing(root, "the project", key, expected);
    const auto* list = n->as_array();
    if (!list) return r.wrong(*n, "the project", key, expected);
    paths->resize(list->size());
    afters->resize(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const toml::node& e = *list->get(i);
        const std::string at = where + ", entry " + std::to_string(i);
        if (e.is_string()) {
            if (!r.string(e, at, KAP_T_PATH, &(*paths)[i])) return false;
            continue;
        }
        const auto* t = e.as_table();
        if (!t) return r.wrong(e, where, "a path", expected);
        // The order of this chain matters: afterText needs the length of the path that text() has
        // just stored.
        if (!r.onlyKnown(*t, at, {KAP_T_PATH, KAP_T_PATH_BYTES, KAP_T_PATH_AFTER}) ||
            !r.text(*t, at, KAP_T_PATH, KAP_T_PATH_BYTES, true, &(*paths)[i]) ||
            !r.afterText(*t, at, KAP_T_PATH_AFTER, (*paths)[i].size(), &(*afters)[i]))
            return false;
    }
    return true;
}

// Accepts a name, matched exactly including case, or any 32-bit number. The number need not be
// missing from the table: a listed type given by its number is the same type. The names in the
// message come from KAP_OPERATOR_TYPES, so a new entry there shows up by itself.
bool readType(Reader& r, const toml::table& t, const std::string& where, int32_t* optype) {
    const toml::node* n = t.get(KAP_T_TYPE);
    std::string names;
    for (const KapOperatorType& type : KAP_OPERATOR_TYPES)
        names += std::string(names.empty() ? "" : ", ") + "'" + type.name + "'";
    const std::string expected = "one of " + names + ", or a type number";
    if (!n) return r.missing(t, where, KAP_T_TYPE, expected);
    // A string is only ever compared with the names. A number put in quotes is not converted, so
    // it ends in the refusal below.
    if (const auto* s = n->as_string()) {
        for (const KapOperatorType& type : KAP_OPERATOR_TYPES)
            if (s->get() == type.name) {
                *optype = type.optype;
                return true;
            }
        return r.wrong(*n, where, KAP_T_TYPE, expected);
    }
    const auto* number = n->as_integer();
    if (!number || number->get() < kI32Min || number->get() > kI32Max)
        return r.wrong(*n, where, KAP_T_TYPE, expected);
    *optype = static_cast<int32_t>(number->get());
    return true;
}

// The parameter bytes: the type's named fields, and the other bytes.
bool readParams(Reader& r, const toml::table& t, const std::string& where, KAP_Operator* op) {
    // Needs op->optype to be set already, since the type decides which bytes have names. The
    // unnamed bytes are laid down first and the named fields written over them. The check on
    // `named` keeps the two from claiming the same byte with different values.
    const KapOperatorType* type = KapOperatorTypeOf(op->optype);
    const std::span<const KapParamField> fields = type ? type->params : std::span<const KapParamField>{};
    bool named[KAP_PARAM_BYTES] = {};
    // Marks each byte a field covers: a 16-bit field at offset 4 marks bytes 4 and 5, an 8-bit one
    // only byte 4.
    for (const KapParamField& f : fields)
        for (int b = 0; b < f.bits / 8; ++b)
            named[f.offset + b] = true;

    // Bytes that neither source names must end up as zero, including those past the end of a
    // shortened hex string.
    std::memset(op->params, 0, sizeof op->params);
    if (const toml::node* n = t.get(KAP_T_OTHER_PARAMS)) {
        std::vector<uint8_t> other;
        if (!r.hex(*n, where, KAP_T_OTHER_PARAMS, KAP_PARAM_BYTES, &other)) return false;
        for (size_t b = 0; b < other.size(); ++b) {
            // Positions in the hex string count from parameter byte 0, so bytes of named fields
            // appear in it as 00 placeholders. If bytes 0 and 1 are named and byte 2 is 07, the
            // string is '000007'. A non-zero placeholder is refused, because the named field would
            // overwrite it and the value would be lost without notice.
            if (other[b] && named[b])
                return r.fail(n->source(), where,
                              "found byte " + std::to_string(b) + " = " + KapHex(&other[b], 1) + " in " +
                                  std::string(KAP_T_OTHER_PARAMS) +
                                  ", expected 00: that byte is a named parameter");
            op->params[b] = other[b];
        }
    }

    const toml::node* n = t.get(KAP_T_PARAMS);
    std::string list;
    for (const KapParamField& f : fields)
        list += (list.empty() ? "" : ", ") + std::string(f.name);
    // Covers both a listed type without fields and a type number that is not listed. `params` may
    // then be absent or an empty table, but nothing may stand in it.
    if (fields.empty()) {
        const auto* p = n ? n->as_table() : nullptr;
        if (n && (!p || !p->empty()))
            return r.wrong(*n, where, KAP_T_PARAMS,
                           "none: this type has no named parameters (its bytes go in " +
                               std::string(KAP_T_OTHER_PARAMS) + ")");
        return true;
    }
    const std::string expected = "a table of " + list;
    if (!n) return r.missing(t, where, KAP_T_PARAMS, expected);
    const auto* p = n->as_table();
    if (!p) return r.wrong(*n, where, KAP_T_PARAMS, expected);
    // Unknown names are looked for before missing ones, so a misspelt parameter is reported under
    // the spelling in the text rather than as the absence of the right one.
    for (const auto& [key, value] : *p) {
        bool known = false;
        for (const KapParamField& f : fields)
            known = known || key.str() == f.name;
        if (!known)
            return r.fail(key.source(), where,
                          "found an unknown parameter '" + std::string(key.str()) +
                              "', expected one of: " + list);
    }
    for (const KapParamField& f : fields) {
        const toml::node* v = p->get(f.name);
        const std::string meaning = std::to_string(f.bits) + " bits, " + f.meaning;
        if (!v) return r.missing(*p, where, "parameter " + std::string(f.name), meaning);
        int64_t value;
        // The upper end follows from the field's width: 255 for 8 bits, 65535 for 16. The lower
        // end of 0 refuses negative numbers.
        if (!r.integer(*v, where, "parameter " + std::string(f.name), 0, (int64_t{1} << f.bits) - 1, meaning,
                       &value))
            return false;
        // The low byte goes first: 700 is 0x02BC, stored as BC at the offset and 02 after it. For
        // an 8-bit field the range check has already ensured that the low byte is the whole value.
        op->params[f.offset] = static_cast<uint8_t>(value & 0xFF);
        if (f.bits == 16) op->params[f.offset + 1] = static_cast<uint8_t>(value >> 8);
    }
    return true;
}

// One side of a key's span: the unit itself, or the show-clock millisecond where it begins (from)
// or where the last unit ends (until: one unit on).
bool readKeyTime(Reader& r, const KapFile& f, const toml::table& t, const std::string& where,
                 std::string_view unitKey, std::string_view msKey, int64_t unitOffset, int32_t* out) {
    // Milliseconds are converted through the project's window, so starttime and endtime must be
    // read before any key. unitOffset is 0 for the start and 1 for the end, because until_ms names
    // the moment after the last unit while the stored end is inclusive. In the window
    // 100000..125000 a unit is 25 ms: from_ms = 100000 gives unit 0, and until_ms = 124000 gives
    // 960 - 1 = 959.
    const toml::node* unit = t.get(unitKey);
    const toml::node* ms = t.get(msKey);
    const std::string either = std::string(unitKey) + " (project-time units) or " + std::string(msKey) +
                               " (milliseconds of the show clock)";
    if (unit && ms)
        return r.fail(ms->source(), where,
                      "found both " + std::string(unitKey) + " and " + std::string(msKey) + ", expected one");
    if (!unit && !ms) return r.missing(t, where, either, "one of them");
    // Units are stored as written and do not depend on the window, so this form also works where
    // the window is empty.
    if (unit) {
        int64_t v;
        if (!r.integer(*unit, where, unitKey, kI32Min, kI32Max, "a project-time unit, 32 bits", &v))
            return false;
        *out = static_cast<int32_t>(v);
        return true;
    }
    const auto* i = ms->as_integer();
    if (!i) return r.wrong(*ms, where, msKey, "an integer number of milliseconds");
    // Widened before subtracting, because the distance between two 32-bit times can be up to
    // 4294967295, more than int32_t holds.
    const int64_t length = static_cast<int64_t>(f.endtime) - f.starttime;
    // KapMsToUnit refuses an empty window too, but its false could not be told apart from a time
    // inside a unit. Testing here gives the reader of the message the real reason.
    if (length <= 0)
        return r.fail(ms->source(), where,
                      "found " + std::string(msKey) + " in a window that is empty (" +
                          std::to_string(f.starttime) + ".." + std::to_string(f.endtime) + " ms), expected " +
                          std::string(unitKey) + " in project-time units");
    int64_t u;
    // With 25 ms units from 100000, the time 100010 lies inside unit 0 and is refused instead of
    // rounded, since rounding would move the key without a word.
    if (!KapMsToUnit(f.starttime, f.endtime, i->get(), &u)) {
        char unitMs[32];
        // The length of a unit need not be whole: a window of 1234 ms has units of 1.234 ms.
        std::snprintf(unitMs, sizeof unitMs, "%.6g", static_cast<double>(length) / 1000.0);
        return r.fail(
            ms->source(), where,
            "found " + std::string(msKey) + " = " + std::to_string(i->get()) +
                ", which falls inside a project-time unit, expected a millisecond where one begins (a "
                "unit is " +
                unitMs + " ms, from " + std::to_string(f.starttime) + ") or " + std::string(unitKey) +
                " in units");
    }
    // The offset comes off before the range check, so the number tested is the one stored: an
    // until_ms that leads to unit 2147483648 still fits as the inclusive end 2147483647. Only the
    // 32 bits are checked here, so a unit may lie outside the window.
    u -= unitOffset;
    if (u < kI32Min || u > kI32Max)
        return r.fail(ms->source(), where,
                      "found " + std::string(msKey) + " = " + std::to_string(i->get()) + ", unit " +
                          std::to_string(u) + ", expected a time whose unit fits 32 bits");
    *out = static_cast<int32_t>(u);
    return true;
}

bool readKey(Reader& r, const KapFile& f, const toml::node& n, const std::string& where, KAP_Key* k) {
    const auto* t = n.as_table();
    if (!t) return r.wrong(n, where, "a key", "a table { from_ms, until_ms, curve, values }");
    *k = KAP_Key{};
    // The two calls differ in their last offset, 0 for the start and 1 for the end. Each side
    // picks its form on its own, so a key may mix `start` with `until_ms`.
    if (!r.onlyKnown(*t, where,
                     {KAP_T_FROM_MS, KAP_T_UNTIL_MS, KAP_T_START, KAP_T_END, KAP_T_CURVE, KAP_T_VALUES,
                      KAP_T_PADDING}) ||
        !readKeyTime(r, f, *t, where, KAP_T_START, KAP_T_FROM_MS, 0, &k->keystart) ||
        !readKeyTime(r, f, *t, where, KAP_T_END, KAP_T_UNTIL_MS, 1, &k->keyend))
        return false;

    std::string curves;
    for (const KapCurve& c : KAP_CURVES)
        curves += "'" + std::string(c.name) + "', ";
    const std::string curveExpected = "one of " + curves + "or a curve number 0..255";
    const toml::node* curve = t->get(KAP_T_CURVE);
    if (!curve) return r.missing(*t, where, KAP_T_CURVE, curveExpected);
    if (const auto* s = curve->as_string()) {
        bool known = false;
        for (const KapCurve& c : KAP_CURVES)
            if (s->get() == c.name) known = true, k->curve = c.curve;
        if (!known) return r.wrong(*curve, where, KAP_T_CURVE, curveExpected);
    } else {
        const auto* number = curve->as_integer();
        // The curve is held in one byte, so 0..255 is the whole range. A number without a name in
        // KAP_CURVES is kept as it is.
        if (!number || number->get() < 0 || number->get() > 255)
            return r.wrong(*curve, where, KAP_T_CURVE, curveExpected);
        k->curve = static_cast<uint8_t>(number->get());
    }

    const toml::node* values = t->get(KAP_T_VALUES);
    const std::string valuesExpected = "three values [at start, at the middle, at end] (32-bit integers; the "
                                       "first may be '" +
                                       std::string(KAP_T_FLICKER) + "')";
    if (!values) return r.missing(*t, where, KAP_T_VALUES, valuesExpected);
    const auto* list = values->as_array();
    if (!list || list->size() != 3) return r.wrong(*values, where, KAP_T_VALUES, valuesExpected);
    // Lets the loop treat the three separate fields as one list, in the order start, middle, end.
    int32_t* slots[3] = {&k->value1, &k->value2, &k->value3};
    for (size_t v = 0; v < 3; ++v) {
        const toml::node& e = *list->get(v);
        const std::string field = "value " + std::to_string(v + 1);
        // The word counts only in the first place. Anywhere else it falls through to integer(),
        // which refuses a string and says that only the first value may be it.
        if (const auto* s = e.as_string(); s && v == 0 && s->get() == KAP_T_FLICKER) {
            *slots[v] = KAP_FLICKER_VALUE;
            continue;
        }
        int64_t value;
        if (!r.integer(e, where, field, kI32Min, kI32Max,
                       v == 0 ? "32 bits, or '" + std::string(KAP_T_FLICKER) + "'"
                              : "32 bits; only the first value may be '" + std::string(KAP_T_FLICKER) + "'",
                       &value))
            return false;
        *slots[v] = static_cast<int32_t>(value);
    }

    if (const toml::node* p = t->get(KAP_T_PADDING)) {
        std::vector<uint8_t> padding;
        // Fewer bytes than the field holds are allowed: '0005' sets the first two, and the third
        // keeps what KAP_Key{} gave it.
        if (!r.hex(*p, where, KAP_T_PADDING, sizeof k->padding, &padding)) return false;
        std::copy(padding.begin(), padding.end(), k->padding);
    }
    return true;
}

// Fills entry i of three parallel lists: the record, its extra bytes and its keys. readProject
// must have sized all three beforehand. The references taken below rely on operators and
// operatorBytes not being resized while they are in use.
bool readOperator(Reader& r, KapFile& f, size_t i, const toml::node& n) {
    std::string where = "operator " + std::to_string(i);
    const auto* t = n.as_table();
    if (!t) return r.wrong(n, where, "an operator", "a table ([[operator]])");
    KAP_Operator& op = f.operators[i];
    KapOperatorBytes& own = f.operatorBytes[i];
    op = KAP_Operator{};
    // The type first: the messages about the rest name it.
    if (!readType(r, *t, where, &op.optype)) return false;
    where = operatorWhere(i, op);
    // opname is read before the bytes after it, whose limit depends on its length, and readParams
    // relies on the type stored above.
    if (!r.onlyKnown(*t, where,
                     {KAP_T_TYPE, KAP_T_TARGET, KAP_T_OPNAME, KAP_T_OPNAME_BYTES, KAP_T_OPNAME_AFTER,
                      KAP_T_PARAMS, KAP_T_OTHER_PARAMS, KAP_T_KEY_POINTER, KAP_T_KEYS}) ||
        !r.int32Field(*t, where, KAP_T_TARGET, true, &op.target) ||
        !r.text(*t, where, KAP_T_OPNAME, KAP_T_OPNAME_BYTES, false, &own.opname) ||
        !r.afterText(*t, where, KAP_T_OPNAME_AFTER, own.opname.size(), &own.opnameAfter) ||
        !readParams(r, *t, where, &op))
        return false;
    // The name is kept twice: own.opname knows its exact length, even where opname_bytes contains
    // zeros, and op.opname is the fixed field of the record. The bytes after the text go only into
    // own.opnameAfter.
    std::memcpy(op.opname, own.opname.data(), own.opname.size()); // at most 255 bytes: checked
    if (const toml::node* p = t->get(KAP_T_KEY_POINTER)) {
        std::vector<uint8_t> pointer;
        if (!r.hex(*p, where, KAP_T_KEY_POINTER, sizeof own.keyPointer, &pointer)) return false;
        std::copy(pointer.begin(), pointer.end(), own.keyPointer);
    }

    const toml::node* keys = t->get(KAP_T_KEYS);
    const std::string expected = "a list of keys (tables)";
    if (!keys) return r.missing(*t, where, KAP_T_KEYS, expected);
    const auto* list = keys->as_array();
    if (!list) return r.wrong(*keys, where, KAP_T_KEYS, expected);
    // The count has to fit the 32-bit keycount set below.
    if (list->size() > static_cast<size_t>(kI32Max)) return r.wrong(*keys, where, KAP_T_KEYS, "fewer keys");
    f.keys[i].resize(list->size());
    for (size_t k = 0; k < list->size(); ++k)
        if (!readKey(r, f, *list->get(k), where + ", key " + std::to_string(k), &f.keys[i][k])) return false;
    // The text has no field for the number of keys. It is taken from the list, so the two cannot
    // disagree.
    op.keycount = static_cast<int32_t>(list->size());
    return true;
}

// The window is read ahead of the operators because their key times in milliseconds are converted
// with it.
bool readProject(Reader& r, const toml::table& root, KapFile* f) {
    const std::string where = "the project";
    if (!r.onlyKnown(root, where,
                     {KAP_T_NAME, KAP_T_NAME_BYTES, KAP_T_NAME_AFTER, KAP_T_START_MS, KAP_T_END_MS,
                      KAP_T_RESERVED1, KAP_T_RESERVED2, KAP_T_SCENES, KAP_T_INTERFACES, KAP_T_AFTER_KEYS,
                      KAP_T_OPERATOR}) ||
        !r.text(root, where, KAP_T_NAME, KAP_T_NAME_BYTES, true, &f->name) ||
        !r.afterText(root, where, KAP_T_NAME_AFTER, f->name.size(), &f->nameAfter) ||
        !r.int32Field(root, where, KAP_T_START_MS, true, &f->starttime) ||
        !r.int32Field(root, where, KAP_T_END_MS, true, &f->endtime) ||
        !r.int32Field(root, where, KAP_T_RESERVED1, false, &f->reserved1) ||
        !r.int32Field(root, where, KAP_T_RESERVED2, false, &f->reserved2) ||
        !readPaths(r, root, KAP_T_SCENES, &f->scenePaths, &f->scenePathsAfter) ||
        !readPaths(r, root, KAP_T_INTERFACES, &f->interfacePaths, &f->interfacePathsAfter))
        return false;
    // No size limit applies here, and unlike the bytes after a text these are not trimmed:
    // trailing zeros are part of what follows the last key and have to survive.
    if (const toml::node* n = root.get(KAP_T_AFTER_KEYS))
        if (!r.hex(*n, where, KAP_T_AFTER_KEYS, std::numeric_limits<size_t>::max(), &f->afterKeys))
            return false;

    const toml::node* ops = root.get(KAP_T_OPERATOR);
    // A project without operators is valid and leaves the three operator lists empty.
    if (!ops) return true;
    const auto* list = ops->as_array();
    if (!list) return r.wrong(*ops, where, KAP_T_OPERATOR, "a list of operator tables ([[operator]])");
    // All three lists get their full size before the first operator is read, since readOperator
    // reaches into each by index. Entry i is the i-th [[operator]] of the text, which preserves
    // the drawing order.
    f->operators.resize(list->size());
    f->operatorBytes.resize(list->size());
    f->keys.resize(list->size());
    for (size_t i = 0; i < list->size(); ++i)
        if (!readOperator(r, *f, i, *list->get(i))) return false;
    return true;
}

} // namespace

// *out is reset first, so nothing of an earlier project remains. On a refusal it holds whatever
// was read up to the fault and must not be used. *why is written only on failure.
int KapFromText(std::string_view text, std::string_view fileName, KapFile* out, std::string* why) {
    *out = KapFile{};
    Reader r{fileName, {}};
    toml::parse_result parsed = toml::parse(text, fileName);
    // Syntax errors arrive as a value in the parse result, not as an exception. They have no
    // operator or key to name, so the message goes straight from the place to "not TOML".
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        *why = std::string(fileName) + ":" + std::to_string(e.source().begin.line) + ":" +
               std::to_string(e.source().begin.column) + ": not TOML: " + std::string(e.description());
        return KAP_TEXT_INVALID;
    }
    // The tree belongs to `parsed`, which lives until the return. What goes into *out is copied
    // from it, so the project does not depend on the tree afterwards.
    if (!readProject(r, parsed.table(), out)) {
        *why = r.why;
        return KAP_TEXT_INVALID;
    }
    return 0;
}

// The return value tells two stages apart: a number from readFile means the bytes could not be
// had, KAP_TEXT_INVALID means they were read but are not a project.
int KapReadTextFile(std::string_view path, KapFile* out, std::string* why) {
    std::vector<uint8_t> bytes;
    // readFile leaves its reason in *why, and the path is put in front of it here. Messages from
    // KapFromText already begin with the path, because it is passed on as the file name.
    if (int code = glider::readFile(path, &bytes, why)) {
        *why = std::string(path) + ": " + *why;
        return code;
    }
    // The text is a view of `bytes` with an explicit length, so no terminating zero is needed.
    // `bytes` outlives the call.
    return KapFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path, out,
                       why);
}
