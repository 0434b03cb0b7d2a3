// File-name globbing.
#include "base_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Checks that SYS_Glob turns a pattern into a list of names without their folder, and that
// SYS_GlobFree releases the list and empties the caller's variable. names copies the list into a
// sorted vector, because the order in which a folder gives its entries is not fixed. Patterns are
// tried with slashes and with backslashes.
std::vector<std::string> names(const SYS_Glob_t* g) {
    std::vector<std::string> v(g->list, g->list + g->nr);
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Glob, BareNamesOfTheMatches) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    ASSERT_EQ(mkdir((run.dir + "/data").c_str(), 0755), 0);
    // x.IFE is there to show that case matters: *.ife must find the two blur files only.
    for (const char* n : {"h_blur.ife", "v_blur.ife", "part1.kap", "x.IFE"})
        std::ofstream(run.dir + "/data/" + n) << n;
    SYS_Glob_t* g = nullptr;
    ASSERT_EQ(run.api.SYS_Glob("data/*.ife", &g), 0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(names(g), (std::vector<std::string>{"h_blur.ife", "v_blur.ife"}));
    EXPECT_EQ(run.api.SYS_GlobFree(&g), 0);
    EXPECT_EQ(g, nullptr);

    ASSERT_EQ(run.api.SYS_Glob("data\\?_blur.*", &g), 0);
    EXPECT_EQ(g->nr, 2);
    run.api.SYS_GlobFree(&g);
    // "." and ".." are kept when the pattern matches them.
    ASSERT_EQ(run.api.SYS_Glob("data\\*", &g), 0);
    EXPECT_EQ(names(g),
              (std::vector<std::string>{".", "..", "h_blur.ife", "part1.kap", "v_blur.ife", "x.IFE"}));
    run.api.SYS_GlobFree(&g);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Glob, NoMatchAndBadArguments) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    // The address is never followed; it only has to be non-null so that a variable left unchanged
    // is noticed.
    SYS_Glob_t* g = reinterpret_cast<SYS_Glob_t*>(&run); // must be emptied
    EXPECT_EQ(run.api.SYS_Glob("*.nothing", &g), -1);
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 5);
    EXPECT_EQ(run.api.SYS_Glob("nofolder\\*", &g), -1);
    EXPECT_EQ(run.api.errGetLastError(), 5);
    EXPECT_EQ(run.api.SYS_Glob("", &g), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    EXPECT_EQ(run.api.SYS_Glob(nullptr, &g), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    EXPECT_EQ(run.api.SYS_Glob("*", nullptr), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    // g is null after the failed calls. SYS_MemFree passes over an empty variable, but this call
    // reports it.
    EXPECT_EQ(run.api.SYS_GlobFree(&g), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    EXPECT_EQ(run.api.SYS_GlobFree(nullptr), -1);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

} // namespace
