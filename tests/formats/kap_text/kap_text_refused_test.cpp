// Texts that are not projects are refused with the place of the fault (file, line, column), what
// was found there and what was expected: each case changes lines of one good text.
#include "kap/kap_text.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// The good text, line by line (line n is kGood[n - 1]).
const char* const kGood[] = {
    "name = 'p'",
    "start_ms = 0",
    "end_ms = 50000",
    "scenes = ['a.scx']",
    "interfaces = []",
    "[[operator]]",
    "type = 'clear'",
    "target = 0",
    "params = { r = 0, g = 0, b = 0, colour = 1, depth = 1, accum = 0, stencil = 0 }",
    "keys = [{ from_ms = 0, until_ms = 50000, curve = 'linear', values = [1000, 1000, 1000] }]",
};

// The good text with the given lines replaced (a replacement may hold several lines, or none).
std::string variant(const std::map<int, std::string>& lines) {
    // Rebuilds the whole text for each case, so that a case holds only the lines it changes and no
    // change carries over to the next one.
    std::string text;
    // n counts from 1, as the lines in the messages do, so a map key is also the line number where
    // the change begins. Keys outside 1..10 would match no line and leave the text unchanged.
    for (int n = 1; n <= static_cast<int>(std::size(kGood)); ++n) {
        // A line missing from the map stays as it is, while a line mapped to "" is emptied; find
        // keeps the two apart.
        const auto changed = lines.find(n);
        text += (changed == lines.end() ? std::string(kGood[n - 1]) : changed->second) + "\n";
    }
    return text;
}

std::string keyWith(const std::string& inside) {
    return "keys = [{ " + inside + " }]";
}

// One fault and the complaint it must produce. The cases share the file name "bad.kap.toml", so
// only the line and column are stored and the test puts the full prefix together.
struct Refused {
    const char* fault;
    std::map<int, std::string> lines;
    // Where the reader must point. A bad value is reported at the value and an unknown field at
    // its name. A missing field has no place of its own, so the table that lacks it is named: 1:1
    // for the project, 6:1 for the operator, and 10:9, the opening brace, for a key.
    int line, column;
    // Matched as a substring, so a case may stop before a long list of expected names or leave out
    // the part that says which record is meant.
    std::string message; // a part of what follows "bad.kap.toml:LINE:COLUMN: "
};

// The other test proves something only if the unchanged text reads without error; otherwise a case
// could be refused for a fault that was there before its change. The file name passed in serves
// for messages, as the text comes from memory.
TEST(KapTextRefused, TheGoodTextReads) {
    KapFile f;
    std::string why;
    ASSERT_EQ(KapFromText(variant({}), "bad.kap.toml", &f, &why), 0) << why;
    EXPECT_EQ(f.operators.size(), 1u);
}

// Each case must give the error code, a message that starts with the right place, and the right
// words in it. Many values sit just past a limit, so that a limit moved by one is noticed: 256 for
// an 8-bit parameter, 65536 for a 16-bit one, 2147483648 for a 32-bit integer, and 66 hex digits,
// which are 33 bytes, where 32 are allowed.
TEST(KapTextRefused, EachFaultIsNamedWithItsPlace) {
    // 256 is the first length that no longer fits the 255 bytes of a short string; 300 is clearly
    // over it.
    const std::string x256(256, 'x'), x300(300, 'x');
    // 253 zero bytes written as 506 hex digits. After the three bytes of 'abc' the name's field
    // has 255 - 3 = 252 left, so this is one byte too many.
    std::string zeros253;
    for (int i = 0; i < 253; ++i)
        zeros253 += "00";
    // Some cases also fix which fault is reported first: 'nmae' and 'taget' leave name and target
    // missing too, but the unknown field must be named. For key times, the window 0..50000 ms is
    // split into 1000 units of 50 ms, so from_ms = 20 falls inside unit 0. With end_ms = 1000 a
    // unit is 1 ms, and since until_ms is where the key's last unit ends, 2147483649 means unit
    // 2147483648, one more than 32 bits hold. Giving name and name_bytes together is refused even
    // though '70' is the same 'p'.
    const Refused cases[] = {
        // Not TOML at all.
        {"a value missing", {{2, "start_ms = "}}, 2, 12, "not TOML: "},
        {"a field twice", {{2, "start_ms = 0\nstart_ms = 1"}}, 3, 12, "not TOML: "},
        // toml++ 3.3 asserted on this one, or assumed it away with NDEBUG.
        {"a table header of three brackets",
         {{6, "[[[operator]]]"}},
         6,
         3,
         "not TOML: Error while parsing key: expected bare key starting character or string delimiter, saw "
         "'['"},
        // toml++ 3.3 asked a table with a hole about the character, undefined for U+00A1..U+0499.
        {"a letter after a number",
         {{2, "start_ms = 0\xc3\xa9"}},
         2,
         13,
         "not TOML: Error while parsing decimal integer: expected digit, saw '\xc3\xa9'"},
        {"bytes that are not UTF-8", {{1, "name = '\xff'"}}, 1, 8, "not TOML: "},
        // The project's own fields.
        {"an unknown field",
         {{1, "nmae = 'p'"}},
         1,
         1,
         "the project: found an unknown field 'nmae', expected one of: name,"},
        {"no name", {{1, ""}}, 1, 1, "the project: found no name, expected a string"},
        {"a window end of the wrong type",
         {{3, "end_ms = 50000.0"}},
         3,
         10,
         "the project: found the floating-point number 50000 for end_ms, expected an integer "
         "-2147483648..2147483647"},
        {"a window end wider than 32 bits",
         {{3, "end_ms = 2147483648"}},
         3,
         10,
         "found 2147483648 for end_ms"},
        {"no window end", {{3, ""}}, 1, 1, "the project: found no end_ms, expected a 32-bit integer"},
        {"a name longer than a short string",
         {{1, "name = '" + x256 + "'"}},
         1,
         8,
         "found a text of 256 bytes for name, expected at most 255 (the file's short string)"},
        {"a name twice",
         {{1, "name = 'p'\nname_bytes = '70'"}},
         2,
         14,
         "found both name and name_bytes, expected one"},
        {"a name in bytes that are not hex",
         {{1, "name_bytes = '7g'"}},
         1,
         14,
         "found the string '7g' for name_bytes, expected hex digits, two a byte, at most 255 bytes"},
        {"more bytes after the name than its field holds",
         {{1, "name = 'abc'\nname_after_text = '" + zeros253 + "'"}},
         2,
         19,
         "expected hex digits, two a byte, at most 252 bytes"},
        // The path lists.
        {"a path list that is a string",
         {{4, "scenes = 'a.scx'"}},
         4,
         10,
         "the project: found the string 'a.scx' for scenes, expected a list of paths"},
        {"a path table with an unknown field",
         {{4, "scenes = [{ path = 'a.scx', colour = 1 }]"}},
         4,
         29,
         "the scenes, entry 0: found an unknown field 'colour', expected one of: path, path_bytes, "
         "after_text"},
        {"a path that is a number", {{4, "scenes = [3]"}}, 4, 11, "the scenes: found 3 for a path"},
        {"no interface list", {{5, ""}}, 1, 1, "the project: found no interfaces"},
        // Operators.
        {"an operator list that is a number",
         {{6, "operator = 3"}, {7, ""}, {8, ""}, {9, ""}, {10, ""}},
         6,
         12,
         "the project: found 3 for operator, expected a list of operator tables"},
        {"an unknown operator type",
         {{7, "type = 'scen'"}},
         7,
         8,
         "operator 0: found the string 'scen' for type, expected one of 'viewport', 'object rotation',"},
        {"a type of the wrong type",
         {{7, "type = 1.5"}},
         7,
         8,
         "operator 0: found the floating-point number 1.5 for type, expected one of"},
        {"no type", {{7, ""}}, 6, 1, "operator 0: found no type, expected one of"},
        {"no target", {{8, ""}}, 6, 1, "operator 0 (clear): found no target, expected a 32-bit integer"},
        {"an unknown operator field",
         {{8, "taget = 0"}},
         8,
         1,
         "operator 0 (clear): found an unknown field 'taget'"},
        {"an opname longer than a short string",
         {{8, "target = 0\nopname = '" + x300 + "'"}},
         9,
         10,
         "found a text of 300 bytes for opname"},
        {"a key pointer wider than 4 bytes",
         {{8, "target = 0\nkey_pointer_bytes = '0102030405'"}},
         9,
         21,
         "found the string '0102030405' for key_pointer_bytes, expected hex digits, two a byte, at most 4 "
         "bytes"},
        // Parameters.
        {"an unknown parameter",
         {{9, "params = { r = 0, g = 0, b = 0, colour = 1, depth = 1, accum = 0, stencil = 0, alpha = 1 }"}},
         9,
         80,
         "operator 0 (clear): found an unknown parameter 'alpha', expected one of: r, g, b, colour, depth, "
         "accum, "
         "stencil"},
        {"a missing parameter",
         {{9, "params = { r = 0, g = 0, b = 0, colour = 1, depth = 1, accum = 0 }"}},
         9,
         10,
         "operator 0 (clear): found no parameter stencil, expected 8 bits, multiple of "
         "GL_STENCIL_BUFFER_BIT"},
        {"an 8-bit parameter too wide",
         {{9, "params = { r = 256, g = 0, b = 0, colour = 1, depth = 1, accum = 0, stencil = 0 }"}},
         9,
         16,
         "found 256 for parameter r, expected an integer 0..255 (8 bits, clear colour red, times v/1000)"},
        {"a negative parameter",
         {{9, "params = { r = -1, g = 0, b = 0, colour = 1, depth = 1, accum = 0, stencil = 0 }"}},
         9,
         16,
         "found -1 for parameter r, expected an integer 0..255"},
        {"a 16-bit parameter too wide",
         {{7, "type = 'grab'"}, {9, "params = { x = 0, y = 0, w = 65536, h = 768, buffer = 1 }"}},
         9,
         30,
         "operator 0 (grab): found 65536 for parameter w, expected an integer 0..65535 (16 bits"},
        {"parameters for a type without fields",
         {{7, "type = 'noise'"}},
         9,
         10,
         "operator 0 (noise): found a table for params, expected none: this type has no named parameters"},
        {"parameters for a type the table does not know",
         {{7, "type = 123"}},
         9,
         10,
         "operator 0 (type 123): found a table for params, expected none"},
        {"a named parameter's byte among the other bytes",
         {{9, std::string(kGood[8]) + "\nother_param_bytes = '0001'"}},
         10,
         21,
         "found byte 1 = 01 in other_param_bytes, expected 00: that byte is a named parameter"},
        {"more than 32 parameter bytes",
         {{9, std::string(kGood[8]) + "\nother_param_bytes = '" + std::string(66, '0') + "'"}},
         10,
         21,
         "at most 32 bytes"},
        // Keys.
        {"no keys", {{10, ""}}, 6, 1, "operator 0 (clear): found no keys, expected a list of keys"},
        {"a key that is a number",
         {{10, "keys = [1]"}},
         10,
         9,
         "operator 0 (clear), key 0: found 1 for a key"},
        {"a key without its start",
         {{10, keyWith("until_ms = 50000, curve = 'linear', values = [1, 2, 3]")}},
         10,
         9,
         "operator 0 (clear), key 0: found no start (project-time units) or from_ms (milliseconds of the "
         "show "
         "clock), expected one of them"},
        {"a key start twice",
         {{10, keyWith("start = 0, from_ms = 0, until_ms = 50000, curve = 'linear', values = [1, 2, 3]")}},
         10,
         32,
         "found both start and from_ms, expected one"},
        {"a key time inside a unit",
         {{10, keyWith("from_ms = 20, until_ms = 50000, curve = 'linear', values = [1, 2, 3]")}},
         10,
         21,
         "found from_ms = 20, which falls inside a project-time unit, expected a millisecond where one "
         "begins (a "
         "unit is 50 ms, from 0) or start in units"},
        {"a key time in milliseconds in an empty window",
         {{3, "end_ms = 0"}},
         10,
         21,
         "found from_ms in a window that is empty (0..0 ms), expected start in project-time units"},
        {"a key start of the wrong type",
         {{10, keyWith("start = 0.5, end = 9, curve = 'linear', values = [1, 2, 3]")}},
         10,
         19,
         "found the floating-point number 0.5 for start, expected an integer -2147483648..2147483647"},
        {"a key start wider than 32 bits",
         {{10, keyWith("start = 2147483648, end = 9, curve = 'linear', values = [1, 2, 3]")}},
         10,
         19,
         "found 2147483648 for start"},
        {"a key end whose unit is wider than 32 bits",
         {{3, "end_ms = 1000"},
          {10, keyWith("from_ms = 0, until_ms = 2147483649, curve = 'linear', values = [1, 2, 3]")}},
         10,
         35,
         "found until_ms = 2147483649, unit 2147483648, expected a time whose unit fits 32 bits"},
        {"an unknown curve",
         {{10, keyWith("from_ms = 0, until_ms = 50000, curve = 'wobbly', values = [1, 2, 3]")}},
         10,
         50,
         "found the string 'wobbly' for curve, expected one of 'linear', 'rounded peak', 'sharp peak', or a "
         "curve "
         "number 0..255"},
        {"a curve number too wide",
         {{10, keyWith("from_ms = 0, until_ms = 50000, curve = 256, values = [1, 2, 3]")}},
         10,
         50,
         "found 256 for curve"},
        {"no curve",
         {{10, keyWith("from_ms = 0, until_ms = 50000, values = [1, 2, 3]")}},
         10,
         9,
         "found no curve"},
        {"two values",
         {{10, keyWith("from_ms = 0, until_ms = 50000, curve = 'linear', values = [1, 2]")}},
         10,
         69,
         "found an array of 2 value(s) for values, expected three values"},
        {"flicker not first",
         {{10, keyWith("from_ms = 0, until_ms = 50000, curve = 'linear', values = [1, 'flicker', 3]")}},
         10,
         73,
         "found the string 'flicker' for value 2, expected an integer -2147483648..2147483647 (32 bits; only "
         "the "
         "first value may be 'flicker')"},
        {"a value wider than 32 bits",
         {{10, keyWith("from_ms = 0, until_ms = 50000, curve = 'linear', values = [2147483648, 0, 0]")}},
         10,
         70,
         "found 2147483648 for value 1"},
        {"no values",
         {{10, keyWith("from_ms = 0, until_ms = 50000, curve = 'linear'")}},
         10,
         9,
         "found no values"},
        {"key padding wider than 3 bytes",
         {{10, keyWith("from_ms = 0, until_ms = 50000, curve = 'linear', values = [1, 2, 3], padding_bytes = "
                       "'01020304'")}},
         10,
         96,
         "at most 3 bytes"},
        {"an unknown key field",
         {{10, keyWith("from_ms = 0, until_ms = 50000, curve = 'linear', values = [1, 2, 3], colour = 1")}},
         10,
         80,
         "operator 0 (clear), key 0: found an unknown field 'colour', expected one of: from_ms, until_ms, "
         "start, "
         "end, curve, values, padding_bytes"},
    };
    for (const Refused& c : cases) {
        // The result and the message are fresh for each case, so text left by an earlier one
        // cannot satisfy the checks below.
        KapFile f;
        std::string why;
        // The checks do not stop the loop, so one run shows every case that fails. They share the
        // same source lines, and only c.fault tells which case it was.
        EXPECT_EQ(KapFromText(variant(c.lines), "bad.kap.toml", &f, &why), KAP_TEXT_INVALID) << c.fault;
        std::ostringstream place;
        // The closing ": " belongs to the place: without it, an expected column 1 would also
        // accept a message that points at column 12.
        place << "bad.kap.toml:" << c.line << ":" << c.column << ": ";
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the place; a place quoted further on does not count.
        EXPECT_EQ(why.rfind(place.str(), 0), 0u) << c.fault << ": expected at " << place.str() << "\n" << why;
        // The whole message is printed on failure, because the difference is often just a word or
        // a number in a long sentence.
        EXPECT_NE(why.find(c.message), std::string::npos) << c.fault << ": expected " << c.message << "\n"
                                                          << why;
    }
}

} // namespace
