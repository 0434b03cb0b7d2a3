// Paths below the home directory and beside the program, and the recursive directory maker.
#include "base_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// Sets or clears the home variables for one test and puts them back afterwards.
struct HomeEnv {
    // The position in this list is also the index into saved, so the 4 in saved and in both loops
    // must grow with it.
    static constexpr const char* kVars[] = {"HOME", "HOMEDRIVE", "HOMEPATH", "USERPROFILE"};
    std::optional<std::string> saved[4];
    HomeEnv() {
        for (int i = 0; i < 4; ++i) {
            // The value is copied into a string before unsetenv, because the pointer from getenv
            // need not stay valid after a change to the environment. A variable that was not set
            // leaves its slot without a value, which the destructor tells apart from one set to an
            // empty text.
            if (const char* v = getenv(kVars[i])) saved[i] = v;
            unsetenv(kVars[i]);
        }
    }
    ~HomeEnv() {
        for (int i = 0; i < 4; ++i) {
            if (saved[i])
                setenv(kVars[i], saved[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
    }
};

// Copies the text first and then frees it through the API, so a test can compare the result in one
// expression without leaking it. A null result becomes "<empty>", which fails the comparison
// readably.
std::string take(BaseApi& api, char* p) {
    std::string s = p ? p : "<empty>";
    api.SYS_MemFree(&p);
    return s;
}

// The expected paths use '\', so the build's folder is converted once here: "/a/b" would become
// "\a\b".
const std::string kProgramFolder = [] {
    std::string s = std::string(GLIDER_SHOW_DIR);
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}();

TEST(Paths, KindsAndHomeVariables) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    HomeEnv env;
    struct Case {
        const char* var;
        const char* value;
        int kind;
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"HOMEDRIVE", "C:", SYS_PATH_HOME_CONFIG, "demo.cfg", "C:\\.zelin\\config\\demo.cfg"},
        {"HOME", "/home/u", SYS_PATH_HOME, "save/game.dat", "\\home\\u\\.zelin\\save\\game.dat"},
        {"HOME", "/home/u", SYS_PATH_HOME, "", "\\home\\u\\.zelin\\"},
        {"USERPROFILE", "D:\\Users\\u", SYS_PATH_HOME_CONFIG, "", "D:\\Users\\u\\.zelin\\config\\"},
        {"HOME", "\\", SYS_PATH_HOME, "x",
         kProgramFolder + "\\.zelin\\x"}, // the bare root: the program folder
        {"HOME", "/", SYS_PATH_HOME, "x", kProgramFolder + "\\.zelin\\x"},
        {nullptr, nullptr, SYS_PATH_HOME, "x", kProgramFolder + "\\.zelin\\x"}, // nothing set
        {nullptr, nullptr, SYS_PATH_SYSTEM, "", kProgramFolder + "\\"},
        {nullptr, nullptr, SYS_PATH_SYSTEM, "data/part1.kap", kProgramFolder + "\\data\\part1.kap"},
    };
    for (const Case& c : cases) {
        // Each row starts with none of the variables set. Otherwise HOME from an earlier row would
        // still win over the USERPROFILE row.
        for (const char* v : HomeEnv::kVars)
            unsetenv(v);
        if (c.var) setenv(c.var, c.value, 1);
        EXPECT_EQ(take(run.api, run.api.SYS_PathGet(c.kind, c.name)), c.expected) << c.name;
    }
    // HOME wins over the others.
    setenv("HOME", "/h", 1);
    setenv("HOMEDRIVE", "C:", 1);
    EXPECT_EQ(take(run.api, run.api.SYS_PathGet(SYS_PATH_HOME, "")), "\\h\\.zelin\\");
    // Another folder name below home; the text is used as given.
    static const char base[] = ".other";
    run.api.SYS_PathSetHomeBase(base);
    EXPECT_EQ(take(run.api, run.api.SYS_PathGet(SYS_PATH_HOME_CONFIG, "a")), "\\h\\.other\\config\\a");
    run.api.SYS_PathSetHomeBase(".zelin");

    // An unknown kind gives null and an argument error.
    EXPECT_EQ(run.api.SYS_PathGet(7, "x"), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), SYS_ERR_ARGUMENT);
    // A non-zero code is planted first, so the 0 read below shows that SYS_PATH_NONE clears the
    // error although it also returns null.
    run.api.errSetLastError(3);
    EXPECT_EQ(run.api.SYS_PathGet(SYS_PATH_NONE, "x"), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 0);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Paths, ProgramPathWithoutFolderMeansTheCurrentFolder) {
    BaseApi api;
    std::string why;
    ASSERT_TRUE(baseLoad(&api, &why)) << why;
    // A name without any separator has no folder part, so the expected paths begin with ".". The
    // library is loaded directly here because the test needs its own argument list.
    char prog[] = "glider";
    char* argv[] = {prog, nullptr};
    api.SYS_BaseInit(nullptr, 1, argv, &api.cpu);
    EXPECT_EQ(take(api, api.SYS_PathGet(SYS_PATH_SYSTEM, "data")), ".\\data");
    api.SYS_BaseDone();
    // No words at all.
    api.SYS_BaseInit(nullptr, 0, nullptr, &api.cpu);
    EXPECT_EQ(take(api, api.SYS_PathGet(SYS_PATH_SYSTEM, "")), ".\\");
    api.SYS_BaseDone();
    // The library is closed only after the last call through api, since its code may be unmapped
    // here.
    dlclose(api.lib);
}

bool isDir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(Paths, MkDirMakesEveryMissingLevel) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    // Planted so that a successful call can be seen to leave the last error alone.
    run.api.errSetLastError(6);
    // The relative path lands below run.dir, as the check two lines down shows. A result of 0
    // means the folder was made, 1 that it was not.
    EXPECT_EQ(run.api.SYS_MkDir("a\\b\\c"), 0);
    EXPECT_EQ(run.api.errGetLastError(), 6); // the code is not touched
    EXPECT_TRUE(isDir(run.dir + "/a/b/c"));
    EXPECT_EQ(run.api.SYS_MkDir("a\\b\\c"), 1); // exists already
    EXPECT_EQ(run.api.SYS_MkDir("x"), 0);
    // An absolute path in the system's form.
    std::string abs = run.dir + "/p/q";
    for (char& c : abs)
        if (c == '/') c = '\\';
    EXPECT_EQ(run.api.SYS_MkDir(abs.c_str()), 0);
    EXPECT_TRUE(isDir(run.dir + "/p/q"));
    // Only '\' separates levels: a missing parent named with '/' is not made.
    EXPECT_EQ(run.api.SYS_MkDir("m/n"), 1);
    EXPECT_EQ(run.api.SYS_MkDir(""), 1);
    EXPECT_EQ(run.api.SYS_MkDir(nullptr), 1);
}

} // namespace
