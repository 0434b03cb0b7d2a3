// The text form gives every project file back byte for byte: the show's three projects (made by
// the show generator here), every file of the fuzz corpus that KapParse accepts, and files with
// each kind of byte that no record names. Key times are milliseconds where they are whole and
// units otherwise; a text written by hand reads as the writer's own.
#include "kap/kap_text.h"
#include "kap/kap_write.h"

#include "base_api.h"
#include "show.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// bytes -> text -> bytes must give the bytes, and text -> bytes -> text the text. Returns what
// went wrong ("" when nothing did); *text receives the text form.
std::string roundTrip(const std::vector<uint8_t>& bytes, std::string* text) {
    KapFile parsed, again;
    std::string why;
    if (KapParse(bytes.data(), bytes.size(), &parsed, &why) != 0) return "KapParse: " + why;
    *text = KapToText(parsed);
    if (KapFromText(*text, "round.kap.toml", &again, &why) != 0) return "KapFromText: " + why;
    const std::vector<uint8_t> back = KapWrite(again);
    if (back != bytes) {
        size_t at = 0;
        while (at < back.size() && at < bytes.size() && back[at] == bytes[at])
            ++at;
        return "the bytes differ from offset " + std::to_string(at) + " (" + std::to_string(back.size()) +
               " against " + std::to_string(bytes.size()) + " bytes)";
    }
    KapFile reparsed;
    if (KapParse(back.data(), back.size(), &reparsed, &why) != 0)
        return "KapParse of the bytes written: " + why;
    if (KapToText(reparsed) != *text) return "the text of the bytes written differs";
    return "";
}

// The show's projects, as the show generator writes them.
class ShowProjects : public ::testing::TestWithParam<const char*> {
  protected:
    static void SetUpTestSuite() {
        folder = makeTempDir("show_projects", false);
        ASSERT_FALSE(folder.empty());
        fs::create_directories(folder + "/data");
        std::string why;
        ASSERT_TRUE(showgen::writeProjects(folder, &why)) << why;
    }
    static std::string folder;
};
std::string ShowProjects::folder;

TEST_P(ShowProjects, RoundTripExactlyAndReadClean) {
    const std::vector<uint8_t> bytes = fileBytes(folder + "/data/" + GetParam());
    ASSERT_GT(bytes.size(), KAP_HEADER_SIZE);
    std::string text;
    ASSERT_EQ(roundTrip(bytes, &text), "");
    // The generator's files carry no stray bytes, and every key lies on whole milliseconds.
    for (const char* extra : {"_bytes", "after_text", "reserved", "{ start =", ", end ="})
        EXPECT_EQ(text.find(extra), std::string::npos) << extra << "\n" << text;
    EXPECT_NE(text.find("[[operator]]"), std::string::npos);
    EXPECT_NE(text.find("from_ms = "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(KapText, ShowProjects, ::testing::Values("part1.kap", "part2.kap", "part3.kap"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

TEST(KapText, EveryCorpusFileThatParsesRoundTripsExactly) {
    std::vector<std::string> folders;
    std::string list = GLIDER_KAP_CORPUS;
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find(';', at), list.size());
        if (end > at) folders.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_FALSE(folders.empty()) << "no fuzz corpus of project files (fuzz/*/corpus/kap)";
    int files = 0, parsed = 0;
    for (const std::string& folder : folders)
        for (const auto& entry : fs::directory_iterator(folder)) {
            ++files;
            const std::vector<uint8_t> bytes = fileBytes(entry.path());
            KapFile f;
            std::string why, text;
            if (KapParse(bytes.data(), bytes.size(), &f, &why) != 0) continue;
            ++parsed;
            EXPECT_EQ(roundTrip(bytes, &text), "") << entry.path();
        }
    EXPECT_GT(parsed, 0) << "none of the " << files << " corpus files parses";
    std::printf("%d of %d corpus files parse, each checked for the round trip\n", parsed, files);
}

// A small project: one scene, one interface, a grab and a noise with a key each.
KapProjectSpec smallProject() {
    KapProjectSpec p;
    p.name = "p";
    p.starttime = 0;
    p.endtime = 50000;
    p.scenes = {"a.scx"};
    p.interfaces = {"b.ife"};
    KapOperatorSpec grab = KapGrab(1, 2, 3, 4, 5);
    grab.keys = {KapKey(0, 99, 1, 2, 3)};
    KapOperatorSpec noise = KapNoise();
    noise.keys = {KapKey(100, 199, 4, 5, 6, 1)};
    p.operators = {grab, noise};
    return p;
}

// Where the parts of smallProject's file lie.
constexpr size_t kScenePath = KAP_HEADER_SIZE, kInterfacePath = kScenePath + KAP_PATH_SIZE;
constexpr size_t kGrab = kInterfacePath + KAP_PATH_SIZE, kNoise = kGrab + KAP_OPERATOR_SIZE;
constexpr size_t kFirstKey = kNoise + KAP_OPERATOR_SIZE;
constexpr size_t kParams = 8, kKeyPointer = 40, kOpname = 48; // within an operator record

struct Stray {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    std::string field; // what the text shows of it
};

TEST(KapText, BytesNoRecordNamesComeBackAndShowAsTheirFields) {
    const Stray cases[] = {
        {"a byte after the name's text", [](auto& b) { b[1 + 1 + 7] = 0x41; },
         "name_after_text = \"" + std::string(2 * 7, '0') + "41\""},
        {"a name that is not UTF-8", [](auto& b) { b[1] = 0xFF; }, "name_bytes = \"ff\""},
        {"reserved integers", [](auto& b) { b[264] = 7, b[268 + 3] = 0x80; }, "reserved2 = -2147483648"},
        {"a byte after a scene path", [](auto& b) { b[kScenePath + 1 + 5] = 9; },
         "{ path = 'a.scx', after_text = \"09\" }"},
        {"an interface path that is not UTF-8",
         [](auto& b) { b[kInterfacePath + 1] = 0xC3, b[kInterfacePath + 2] = 0x28; },
         "{ path_bytes = \"c328696665\" }"},
        {"a parameter byte outside the grab's fields", [](auto& b) { b[kGrab + kParams + 31] = 0xEE; },
         "other_param_bytes = \"" + std::string(2 * 31, '0') + "ee\""},
        {"a type the table does not know", [](auto& b) { b[kGrab] = 0x09, b[kGrab + 1] = 0x03; },
         "type = 777\ntarget = 0\nopname = 'grab'\nother_param_bytes = \"010002000300040005\"\nkeys"},
        {"a key pointer", [](auto& b) { b[kNoise + kKeyPointer] = 0xDE, b[kNoise + kKeyPointer + 3] = 0xAD; },
         "key_pointer_bytes = \"de0000ad\""},
        {"a byte after the opname", [](auto& b) { b[kNoise + kOpname + 1 + 5 + 1] = 3; },
         "opname_after_text = \"0003\""},
        {"an opname that is not UTF-8", [](auto& b) { b[kNoise + kOpname + 2] = 0x80; },
         "opname_bytes = \"6e80697365\""},
        {"a zero byte inside the opname", [](auto& b) { b[kNoise + kOpname + 3] = 0; },
         R"(opname = "no\u0000se")"},
        {"key padding", [](auto& b) { b[kFirstKey + 9] = 1, b[kFirstKey + 11] = 0xFF; },
         "padding_bytes = \"0100ff\""},
        {"a curve without a name", [](auto& b) { b[kFirstKey + 24 + 8] = 200; }, "curve = 200"},
        {"bytes after the last key",
         [](auto& b) {
             b.insert(b.end(), {0, 0, 0x10});
         },
         "bytes_after_keys = \"000010\""},
    };
    const std::vector<uint8_t> clean = KapWrite(smallProject());
    std::string cleanText;
    ASSERT_EQ(roundTrip(clean, &cleanText), "");
    for (const Stray& c : cases) {
        std::vector<uint8_t> bytes = clean;
        c.change(bytes);
        std::string text;
        EXPECT_EQ(roundTrip(bytes, &text), "") << c.what;
        EXPECT_NE(text.find(c.field), std::string::npos) << c.what << ": " << c.field << "\n" << text;
        EXPECT_EQ(cleanText.find(c.field), std::string::npos) << c.what;
    }
}

// Code that edits a parsed file (the editor) moves, adds and deletes operators and keys and may
// leave the kept bytes where they were: every operator keeps its own name in the bytes and the text,
// and kept bytes go with their own operator only (an operator out of step with them loses them).
TEST(KapText, EditedOperatorsKeepTheirOwnNames) {
    std::vector<uint8_t> bytes = KapWrite(smallProject());
    bytes[kGrab + kKeyPointer] = 0xAB;          // the grab's key pointer
    bytes[kNoise + kOpname + 1 + 5 + 1] = 0x0C; // a byte after the noise's name
    KapFile parsed;
    std::string why;
    ASSERT_EQ(KapParse(bytes.data(), bytes.size(), &parsed, &why), 0) << why;
    auto names = [](const KapFile& f) {
        const std::vector<uint8_t> b = KapWrite(f);
        KapFile back;
        std::string why;
        std::string list;
        if (KapParse(b.data(), b.size(), &back, &why) != 0) return "KapParse: " + why;
        for (size_t i = 0; i < back.operators.size(); ++i)
            list += std::string(back.operators[i].opname) + (back.operatorBytes[i].keyPointer[0] ? "*" : "") +
                    (back.operatorBytes[i].opnameAfter.empty() ? "" : "+") + " ";
        return list;
    };
    EXPECT_EQ(names(parsed), "grab* noise+ ");
    KapFile deleted = parsed; // the grab deleted
    deleted.operators.erase(deleted.operators.begin());
    deleted.keys.erase(deleted.keys.begin());
    EXPECT_EQ(names(deleted), "noise ");
    KapFile swapped = parsed;
    std::swap(swapped.operators[0], swapped.operators[1]);
    std::swap(swapped.keys[0], swapped.keys[1]);
    EXPECT_EQ(names(swapped), "noise grab ");
    KapFile added = parsed;
    added.operators.insert(added.operators.begin(), parsed.operators[1]);
    added.keys.insert(added.keys.begin(), parsed.keys[1]);
    EXPECT_EQ(names(added), "noise grab noise ") << "shifted, they lose their kept bytes, never their names";
    KapFile renamed = parsed;
    std::snprintf(renamed.operators[1].opname, sizeof renamed.operators[1].opname, "hiss");
    EXPECT_EQ(names(renamed), "grab* hiss ");
    EXPECT_NE(KapToText(renamed).find("opname = 'hiss'"), std::string::npos) << KapToText(renamed);
}

TEST(KapText, NamesAndValuesComeFromTheOneTable) {
    KapProjectSpec p = smallProject();
    p.operators[1].keys[0].value1 = KAP_FLICKER_VALUE;
    p.operators[1].keys[0].value3 = KAP_FLICKER_VALUE; // flicker only means something first
    std::string text;
    const std::vector<uint8_t> bytes = KapWrite(p);
    ASSERT_EQ(roundTrip(bytes, &text), "");
    for (const char* part :
         {"type = 'grab'", "params = { x = 1, y = 2, w = 3, h = 4, buffer = 5 }", "type = 'noise'",
          "{ from_ms = 0, until_ms = 5000, curve = 'linear', values = [1, 2, 3] }",
          "{ from_ms = 5000, until_ms = 10000, curve = 'rounded peak', values = ['flicker', 5, -303] }",
          "scenes = [\n  'a.scx',\n]", "interfaces = [\n  'b.ife',\n]"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The noise has no parameter fields: no params line of its own.
    EXPECT_EQ(text.find("params", text.find("type = 'noise'")), std::string::npos) << text;
}

TEST(KapText, MillisecondsWhereTheyAreWholeUnitsOtherwise) {
    struct Case {
        int32_t start, end, keystart, keyend;
        const char* times;
    } cases[] = {
        {0, 50000, 20, 39, "from_ms = 1000, until_ms = 2000"},
        {100000, 125000, 0, 959, "from_ms = 100000, until_ms = 124000"},
        {100000, 125000, -1, 1000, "from_ms = 99975, until_ms = 125025"}, // outside the window too
        {0, 1001, 1, 999, "start = 1, until_ms = 1001"},                  // a unit of 1.001 ms
        {0, 1001, 0, 998, "from_ms = 0, end = 998"},
        {5000, 5000, 0, 1000, "start = 0, end = 1000"}, // an empty window has no milliseconds
        {9000, 1000, 3, 4, "start = 3, end = 4"},
        {0, 1000, 2147483647, 2147483647, "from_ms = 2147483647, until_ms = 2147483648"},
    };
    for (const Case& c : cases) {
        KapProjectSpec p;
        p.name = "w";
        p.starttime = c.start;
        p.endtime = c.end;
        KapOperatorSpec op = KapNoise();
        op.keys = {KapKey(c.keystart, c.keyend, 1, 2, 3)};
        p.operators = {op};
        std::string text;
        EXPECT_EQ(roundTrip(KapWrite(p), &text), "") << c.times;
        EXPECT_NE(text.find(std::string("{ ") + c.times + ", curve"), std::string::npos) << c.times << "\n"
                                                                                         << text;
    }
}

TEST(KapText, UnitsAndMillisecondsConvert) {
    struct Case {
        int32_t start, end;
        int64_t unit, ms;
        bool whole;
    } cases[] = {
        {0, 50000, 20, 1000, true},
        {100000, 125000, 960, 124000, true},
        {100000, 125000, -4, 99900, true},
        {0, 1001, 1000, 1001, true},
        {0, 1001, 1, 0, false},
        {0, 1, 999, 0, false},
        {0, 3, 1000, 3, true},
        {7, 7, 0, 0, false},
        {10, 0, 0, 0, false},
        {INT32_MIN, INT32_MAX, 1000, INT32_MAX, true},
    };
    for (const Case& c : cases) {
        int64_t ms = -1, unit = -1;
        EXPECT_EQ(KapUnitToMs(c.start, c.end, c.unit, &ms), c.whole)
            << c.start << ".." << c.end << " unit " << c.unit;
        if (!c.whole) continue;
        EXPECT_EQ(ms, c.ms);
        ASSERT_TRUE(KapMsToUnit(c.start, c.end, c.ms, &unit));
        EXPECT_EQ(unit, c.unit);
    }
    int64_t unit;
    EXPECT_FALSE(KapMsToUnit(0, 50000, 1020, &unit)) << "inside a unit of 50 ms";
    EXPECT_FALSE(KapMsToUnit(0, 0, 0, &unit)) << "an empty window";
    // Far outside 32 bits, and no overflow on the way (the file's limit is the reader's to check).
    ASSERT_TRUE(KapMsToUnit(0, 50000, 9223372036854775800, &unit));
    EXPECT_EQ(unit, 184467440737095516);
}

TEST(KapText, AHandWrittenTextReadsAsTheFileItDescribes) {
    const char* text = R"(# written by hand
name = 'by hand'   # the project
start_ms = 1000
end_ms = 41000
scenes = ['data\fan.scx', "C:\\show\\data\\city.scx"]
interfaces = []

# the scene, shadowed
[[operator]]
type = 'scene'
target = 1
params = { shadowed = 1, particles = 0 }   # in any order
keys = [
  { from_ms = 1000, until_ms = 21000, curve = 'sharp peak', values = ['flicker', 2, 3] },
  { start = 500, end = 999, curve = 7, values = [4, 5, -6] },   # units
  { until_ms = 3000, curve = 1, start = 0, values = [0, 0, 0] },
]

[[operator]]
type = 4003
target = 0
keys = []
)";
    KapProjectSpec p;
    p.name = "by hand";
    p.starttime = 1000;
    p.endtime = 41000;
    p.scenes = {"data\\fan.scx", "C:\\show\\data\\city.scx"};
    KapOperatorSpec scene = KapScene(1, false, true);
    scene.opname.clear();
    scene.keys = {KapKey(0, 499, KAP_FLICKER_VALUE, 2, 3, 2), KapKey(500, 999, 4, 5, -6, 7),
                  KapKey(0, 49, 0, 0, 0, 1)};
    KapOperatorSpec grid = KapEffect(KAP_OP_GRID);
    grid.opname.clear();
    p.operators = {scene, grid};

    KapFile f;
    std::string why;
    ASSERT_EQ(KapFromText(text, "hand.kap.toml", &f, &why), 0) << why;
    EXPECT_EQ(KapWrite(f), KapWrite(p));
    // What the reader gives is what KapParse gives for the same bytes, records and all.
    const std::vector<uint8_t> bytes = KapWrite(f);
    KapFile parsed;
    ASSERT_EQ(KapParse(bytes.data(), bytes.size(), &parsed, &why), 0) << why;
    EXPECT_EQ(KapToText(parsed), KapToText(f));
    ASSERT_EQ(f.operators.size(), 2u);
    EXPECT_EQ(f.operators[0].keycount, 3);
    EXPECT_STREQ(f.operators[0].opname, "");
}

// A multi-line string that goes on after a line-ending backslash with a letter outside ASCII:
// toml++ 3.3 asked a table with a hole whether the letter is whitespace (undefined behaviour for
// U+00A1..U+0499, which the sanitizer builds report).
TEST(KapText, AMultiLineStringGoesOnWithAnyLetter) {
    const char* text = "name = \"\"\"\\\n   \xc3\xa9t\xc3\xa9\"\"\"\n"
                       "start_ms = 0\nend_ms = 1000\nscenes = []\ninterfaces = []\n";
    KapFile f;
    std::string why;
    ASSERT_EQ(KapFromText(text, "letters.kap.toml", &f, &why), 0) << why;
    EXPECT_EQ(f.name, "\xc3\xa9t\xc3\xa9");
}

TEST(KapText, ReadsATextFileAndNamesItInItsMessages) {
    const std::string dir = makeTempDir("kap_text_file", false);
    ASSERT_FALSE(dir.empty());
    KapFile f;
    std::string why;
    EXPECT_EQ(KapReadTextFile(dir + "/missing.kap.toml", &f, &why), 2);
    EXPECT_EQ(why.rfind(dir + "/missing.kap.toml: cannot open the file", 0), 0u) << why;
    KapFile written;
    const std::vector<uint8_t> bytes = KapWrite(smallProject());
    ASSERT_EQ(KapParse(bytes.data(), bytes.size(), &written, &why), 0);
    std::ofstream(dir + "/p.kap.toml") << KapToText(written);
    ASSERT_EQ(KapReadTextFile(dir + "/p.kap.toml", &f, &why), 0) << why;
    EXPECT_EQ(KapWrite(f), bytes);
    std::ofstream(dir + "/p.kap.toml") << "name = 'p'\nstart_ms = 'soon'\n";
    EXPECT_EQ(KapReadTextFile(dir + "/p.kap.toml", &f, &why), KAP_TEXT_INVALID);
    EXPECT_EQ(why.rfind(dir + "/p.kap.toml:2:12: the project: found the string 'soon' for start_ms", 0), 0u)
        << why;
}

} // namespace
