// Option words and key/value files.
#include "base_run.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <string>

namespace {

// Checks how option words given at start are looked up, and how key/value files are read into and
// written from tables of typed variables. Each test starts its own Base through BaseRun, so no
// words or files carry over from one test to the next. The file tests describe their variables in
// a table of key, variable, type number and a fourth pointer, ended by an entry with a null key. A
// text that a load stores is a Base block owned by the caller, so it is released with SYS_MemFree
// before the leak report is checked.
std::string text(intptr_t v) {
    return v ? reinterpret_cast<const char*>(v) : "<empty>";
}

TEST(Options, MatchingAndTypes) {
    BaseRun run;
    // The order matters, because a value is the word right after its key: my.log belongs to
    // -debug-log and -640x to -width. -Verbose stands last so that it has no value at all.
    ASSERT_TRUE(run.start({"-c", "-debug-log", "my.log", "/DISABLE-SSE", "-width", "-640x", "-Verbose"}));
    auto get = run.api.SYS_CfgGet;
    struct Case {
        const char* key;
        int type;
        std::string expected; // text for type 1, number otherwise
    };
    const Case cases[] = {
        {"debug-log", 1, "my.log"},
        {"c", 0, "1"},
        {"disable-sse", 0, "1"}, // '/' and upper case
        {"DISABLE-sse", 0, "1"},
        {"disable-sse2", 0, "0"}, // longer than the word
        {"width", 2, "-640"},     // leading digits, signed
        {"width", 1, "-640x"},    // the next word, even an option word
        {"v", 0, "1"},            // a prefix of -Verbose
        {"verbose", 2, "0"},      // the last word: no value
        {"verbose", 1, "<empty>"},
        {"nothere", 0, "0"},
        {"nothere", 1, "<empty>"},
        {"c", 3, "0"}, // another type passes every match over
    };
    for (const Case& c : cases) {
        intptr_t v = get(c.key, c.type);
        // Type 1 returns a pointer carried in an intptr_t, with 0 for no value, so it goes through
        // text; for the other types the number itself is compared.
        std::string got = c.type == 1 ? text(v) : std::to_string(v);
        EXPECT_EQ(got, c.expected) << c.key << " type " << c.type;
    }
    // An empty key would be a prefix of every word, so it is refused like a null one. Reading the
    // code clears it, so the second 10 can only come from the null call.
    EXPECT_EQ(get("", 0), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    EXPECT_EQ(get(nullptr, 0), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
}

// -c adds no v word, so the lookup of v gives 0. As the last word, -debug-log still counts as a
// flag, but with no word after it its text is 0.
TEST(Options, VerboseIsNotSetByConsoleAndAnOptionAtTheEndHasNoValue) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-c", "-debug-log"}));
    EXPECT_EQ(run.api.SYS_CfgGet("v", SYS_CFG_FLAG), 0);
    EXPECT_EQ(run.api.SYS_CfgGet("debug-log", SYS_CFG_TEXT), 0);
    EXPECT_EQ(run.api.SYS_CfgGet("debug-log", SYS_CFG_FLAG), 1);
}

TEST(Options, AddedWordsAreVisibleAndReleasedAtTheEnd) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    // dlsym gives the address of a variable, so cfg_argv, itself a char**, is read as a char***.
    // Going through that address shows the current array even if an add puts it elsewhere.
    auto** argv = static_cast<char***>(dlsym(run.api.lib, "cfg_argv"));
    auto* argc = static_cast<int*>(dlsym(run.api.lib, "cfg_argc"));
    ASSERT_TRUE(argv && argc);
    int before = *argc;
    EXPECT_EQ(run.api.SYS_CfgGet("extra", SYS_CFG_INT), 0);
    // The two calls build a key and its value: -extra lands at index before and 12 at before + 1,
    // so the lookup that just gave 0 now gives 12.
    run.api.SYS_CfgAdd("-extra");
    run.api.SYS_CfgAdd("12");
    EXPECT_EQ(*argc, before + 2);
    EXPECT_STREQ((*argv)[before + 1], "12");
    EXPECT_EQ(run.api.SYS_CfgGet("extra", SYS_CFG_INT), 12);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(ConfigFile, LineForms) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    std::ofstream(run.dir + "/demo.cfg") << "  width = \"640\" # the width\n"
                                            "\n"
                                            "# only a comment\n"
                                            "\tflagYes=\"yes\"\n"
                                            "flagTrue = \"true\"\n"
                                            "flagCap = \"True\"\n"
                                            "title = \"a # b\"\n"
                                            "name = \"first\" = \"second\"\n"
                                            "noquotes = 5\n"
                                            "called = \"cb value\"\r\n";
    // The start values differ from the expected results, so a variable that the load skips is
    // noticed. flagCap goes from 1 to 0 because "True" with a capital does not count as true, and
    // noquotes goes from 9 to 0 because its 5 is not in quotes.
    int width = 0, flagYes = 0, flagTrue = 0, flagCap = 1, noquotes = 9;
    char *title = nullptr, *name = nullptr;
    // The callback is a plain function pointer and cannot capture a local, hence the static. It is
    // cleared first in case the test runs more than once in one process.
    static std::string seen;
    seen.clear();
    CFG_Func_t cb = [](const char* v) { seen += std::string(v) + ";"; };
    // Types 0, 1 and 2 store a flag, a text and a number; type 4 holds a function in place of the
    // variable, and it is called with the value.
    SYS_CFG_t table[] = {
        {"width", &width, 2, nullptr},
        {"flagYes", &flagYes, 0, nullptr},
        {"flagTrue", &flagTrue, 0, nullptr},
        {"flagCap", &flagCap, 0, nullptr},
        {"title", &title, 1, nullptr},
        {"name", &name, 1, nullptr},
        {"noquotes", &noquotes, 2, nullptr},
        {"called", reinterpret_cast<void*>(cb), 4, nullptr},
        {"called", reinterpret_cast<void*>(cb), 4, nullptr}, // every matching entry is visited
        {nullptr, nullptr, 0, nullptr},
    };
    ASSERT_EQ(run.api.SYS_CfgLoad("demo.cfg", table), 0);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(flagYes, 1);
    EXPECT_EQ(flagTrue, 1);
    EXPECT_EQ(flagCap, 0);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "a "); // a '#' starts a comment also inside quotes
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "first"); // the value ends before a second '='
    EXPECT_EQ(noquotes, 0);
    // The line ends in \r\n, yet the callback gets only what stands between the quotes.
    EXPECT_EQ(seen, "cb value;cb value;");
    std::string log = run.file("debug.log");
    EXPECT_NE(log.find("[cfg] load config file: demo.cfg...\n"), std::string::npos);
    // The file has 8 lines with a key, while 9 table entries match them; the logged number is 8.
    EXPECT_NE(log.find("[cfg] ...loaded 8 variable.\n"), std::string::npos) << log;
    run.api.SYS_MemFree(&title);
    run.api.SYS_MemFree(&name);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(ConfigFile, SaveThenLoadRestoresTheValues) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    int flag = 1, number = -42, hidden = 7, off = 0;
    char text[] = "hello world";
    char* textPtr = text;
    char* emptyPtr = nullptr;
    SYS_CFG_t table[] = {
        {"flag", &flag, 0, nullptr},      {"number", &number, 2, nullptr}, {"text", &textPtr, 1, nullptr},
        {"empty", &emptyPtr, 1, nullptr}, {"hidden", &hidden, 2, &off},    {nullptr, nullptr, 0, nullptr},
    };
    // Three of the five entries are written. empty has a null text, and the fourth field of hidden
    // points to off, which is 0, so neither reaches the file.
    ASSERT_EQ(run.api.SYS_CfgSave("saved.cfg", table), 0);
    EXPECT_EQ(run.file("saved.cfg"), "flag = \"true\"\nnumber = \"-42\"\ntext = \"hello world\"\n");
    EXPECT_NE(run.file("debug.log").find("[cfg] ... saved 3 variable.\n"), std::string::npos);

    // The second table starts from zeros and null, so the values checked below can only come from
    // the file.
    int flag2 = 0, number2 = 0;
    char* text2 = nullptr;
    SYS_CFG_t table2[] = {
        {"flag", &flag2, 0, nullptr},
        {"number", &number2, 2, nullptr},
        {"text", &text2, 1, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
    ASSERT_EQ(run.api.SYS_CfgLoad("saved.cfg", table2), 0);
    EXPECT_EQ(flag2, 1);
    EXPECT_EQ(number2, -42);
    ASSERT_NE(text2, nullptr);
    EXPECT_STREQ(text2, "hello world");
    run.api.SYS_MemFree(&text2);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(ConfigFile, ARepeatedTextKeepsTheLastValueAndLosesNoCopy) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    std::ofstream(run.dir + "/repeat.cfg") << "title = \"one\"\ntitle = \"two\"\ntitle = \"three\"\n";
    char fallback[] = "default"; // the caller's constant: never released by the load
    char* title = fallback;
    // Three lines write to one variable. The load has to tell the caller's array, which it must
    // not release, from its own copies of "one" and "two", which it must release when the next
    // value replaces them.
    SYS_CFG_t table[] = {{"title", &title, 1, nullptr}, {nullptr, nullptr, 0, nullptr}};
    ASSERT_EQ(run.api.SYS_CfgLoad("repeat.cfg", table), 0);
    ASSERT_NE(title, fallback);
    EXPECT_STREQ(title, "three");
    EXPECT_STREQ(fallback, "default");
    run.api.SYS_MemFree(&title);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos); // the first two copies were released
}

TEST(ConfigFile, MissingOrUncreatableFiles) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    int width = 3;
    SYS_CFG_t table[] = {{"width", &width, 2, nullptr}, {nullptr, nullptr, 0, nullptr}};
    EXPECT_EQ(run.api.SYS_CfgLoad("missing.cfg", table), 1);
    // The folders do not exist, so the file cannot be created. Both calls return 1, width keeps
    // its 3, and no [cfg] line is logged even with -v.
    EXPECT_EQ(run.api.SYS_CfgSave("no\\such\\folder.cfg", table), 1);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(run.file("debug.log").find("[cfg]"), std::string::npos);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

} // namespace
