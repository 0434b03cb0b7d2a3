// Text helpers.
#include "base_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Strings : public testing::Test {
  protected:
    // The assertion is fatal, so a test body does not run on a library that failed to start.
    void SetUp() override { ASSERT_TRUE(run.start()); }
    // The leak report is checked after each test, so a test must free every text the library
    // allocated for it.
    void TearDown() override { EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos); }
    BaseRun run;
    // A reference to run.api, not a copy, so whatever start() puts there is visible through both
    // names.
    BaseApi& api = run.api;
};

TEST_F(Strings, Cut) {
    struct Case {
        const char* text;
        char sep;
        int n;
        const char* field;
    };
    const Case cases[] = {
        {"a=b=c", '=', 0, "a"},
        {"a=b=c", '=', 1, "b"},
        {"a=b=c", '=', 2, "c"},
        {"a=b=c", '=', 3, ""},
        {"a==c", '=', 1, ""},
        {"a==c", '=', 2, "c"},
        {"", '=', 0, ""},
        {"abc", '=', 0, "abc"},
        {"abc", '=', 1, ""},
        // A text that starts with the separator gives its next field as field 0.
        {" word rest", ' ', 0, "word"},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that a missing field must really be written as an empty text. Field
        // 3 of "a=b=c" has to replace "garbage" with "".
        char out[64] = "garbage";
        EXPECT_EQ(api.SYS_Cut(c.text, out, c.sep, c.n), out);
        EXPECT_STREQ(out, c.field) << c.text << " field " << c.n;
    }
    char out[8];
    // A null text, a null output or a zero separator is refused with null.
    EXPECT_EQ(api.SYS_Cut(nullptr, out, '=', 0), nullptr);
    EXPECT_EQ(api.SYS_Cut("a", nullptr, '=', 0), nullptr);
    EXPECT_EQ(api.SYS_Cut("a", out, 0, 0), nullptr);
}

TEST_F(Strings, CutNumbers) {
    EXPECT_EQ(api.SYS_Cuti("10,20,30", ',', 1), 20);
    // Reading stops at the first character that does not belong to the number, so "-20x" gives
    // -20. A field without a leading number, or one past the end, gives 0.
    EXPECT_EQ(api.SYS_Cuti("10,-20x,30", ',', 1), -20);
    EXPECT_EQ(api.SYS_Cuti("10,abc,30", ',', 1), 0);
    EXPECT_EQ(api.SYS_Cuti("10,20,30", ',', 7), 0);
    EXPECT_EQ(api.SYS_Cuti("", ',', 0), 0);
    // A zero separator is allowed here, unlike in SYS_Cut: the number is read from the start of
    // the whole text.
    EXPECT_EQ(api.SYS_Cuti("42 rest", 0, 0), 42);
    EXPECT_FLOAT_EQ(api.SYS_Cutf("1.5 2.5", ' ', 1), 2.5f);
    EXPECT_FLOAT_EQ(api.SYS_Cutf("1.5 -0.25", ' ', 1), -0.25f);
    EXPECT_FLOAT_EQ(api.SYS_Cutf("3.75", 0, 0), 3.75f);
    EXPECT_FLOAT_EQ(api.SYS_Cutf("", ' ', 0), 0.0f);
}

TEST_F(Strings, ReplaceTrimCaseAndCount) {
    struct Rep {
        const char *text, *what, *with, *result;
    };
    // Matches are taken from the left and do not overlap: in "aaa" the first two letters become
    // "b" and the last one stays, giving "ba". The result may outgrow its source, as "xx" does
    // from 2 to 8 characters.
    const Rep reps[] = {
        {"a,b", ",", ";", "a;b"},  {"aaa", "aa", "b", "ba"},        {"abc", "x", "yy", "abc"},
        {"a.b.c", ".", "", "abc"}, {"xx", "x", "long", "longlong"}, {"", "a", "b", ""},
    };
    for (const Rep& r : reps) {
        char* out = api.SYS_StrRep(r.text, r.what, r.with);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, r.result) << r.text;
        api.SYS_MemFree(&out);
    }
    // An empty search text would match everywhere, so it is an error and not a plain copy.
    EXPECT_EQ(api.SYS_StrRep("abc", "", "x"), nullptr);
    EXPECT_EQ(api.errGetLastError(), 10);
    EXPECT_EQ(api.SYS_StrRep(nullptr, "a", "x"), nullptr);
    EXPECT_EQ(api.errGetLastError(), 10);

    // These texts are writable arrays because the helpers may change them in place, which a string
    // literal does not allow. Trimming also drops spaces between words; only the one inside the
    // quotes survives.
    char t1[] = "  a b \"c d\" e  ";
    EXPECT_STREQ(api.SYS_Trim(t1), "ab\"c d\"e");
    char t2[] = "   left  x";
    EXPECT_STREQ(api.SYS_TrimLeft(t2), "left  x");
    char t3[] = "\tleft";
    EXPECT_STREQ(api.SYS_TrimLeft(t3), "\tleft"); // only spaces
    char t4[] = "a/b/c";
    EXPECT_STREQ(api.SYS_StrSwap(t4, '/', '\\'), "a\\b\\c");
    // Swapping for 0 ends the text at the first '#'.
    char t5[] = "name#comment#x";
    EXPECT_STREQ(api.SYS_StrSwap(t5, '#', 0), "name");
    // The byte above the ASCII range must pass through both case changes untouched.
    char t6[] = "MiXed 123 \xC4";
    EXPECT_STREQ(api.SYS_StrLwr(t6), "mixed 123 \xC4");
    EXPECT_STREQ(api.SYS_StrUpr(t6), "MIXED 123 \xC4");
    // Four fields but three items: the empty one between the two commas is not counted.
    EXPECT_EQ(api.SYS_Items("a,b,,c", ','), 3);
    EXPECT_EQ(api.SYS_Items("", ','), 0);
    EXPECT_EQ(api.SYS_Items(nullptr, ','), 0);
}

TEST_F(Strings, PercentEncoding) {
    char enc[64], dec[64];
    // An encoded byte takes three characters, so the 9 characters here become 13 plus the
    // terminator. The output needs room for three times the input plus one.
    EXPECT_STREQ(api.SYS_Str2Uri("a b/c.txt", enc), "a%20b%2Fc.txt");
    EXPECT_STREQ(api.SYS_Uri2Str(enc, dec), "a b/c.txt");
    EXPECT_STREQ(api.SYS_Str2Uri("\xFF\x01~", enc), "%FF%01%7E");
    EXPECT_STREQ(api.SYS_Uri2Str(enc, dec), "\xFF\x01~");
    // Escapes the encoder never writes: lower-case digits decode, broken ones stay as they are.
    EXPECT_STREQ(api.SYS_Uri2Str("%2f%", dec), "/%");
    EXPECT_STREQ(api.SYS_Uri2Str("x%4", dec), "x%4");
    EXPECT_STREQ(api.SYS_Uri2Str("%zz", dec), "%zz");
    // An empty text is handed back and the output is not written.
    char untouched[4] = "abc";
    const char* empty = "";
    // This compares addresses: the returned pointer is the input itself, not the output buffer.
    EXPECT_EQ(api.SYS_Str2Uri(empty, untouched), empty);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(api.SYS_Uri2Str(nullptr, untouched), nullptr);
}

TEST_F(Strings, DuplicateOfNothingIsEmpty) {
    EXPECT_EQ(api.SYS_StrDup(nullptr), nullptr);
    // Unlike null, an empty text gives a real allocation, which has to be freed.
    char* s = api.SYS_StrDup("");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    api.SYS_MemFree(&s);
}

} // namespace
