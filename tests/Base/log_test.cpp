// The last-error code and the debug log.
#include "base_run.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the last-error code and the debug log: which options turn the log on, where it goes, how
// long a line may be and when it ends. dFlags shows the state: 0 without options, 1 with -v and 3
// with -c. SYS_DbgPrintf clears the error code even when logging is off. Tests read the log while
// Base still runs, so they also rely on lines reaching the file without waiting for the shutdown.
bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(ErrorCode, ReadingClearsIt) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    run.api.errSetLastError(42);
    // errCode points to the code itself, so looking through it clears nothing; errGetLastError
    // returns 42 once and then 0.
    EXPECT_EQ(*run.api.errCode, 42);
    EXPECT_EQ(run.api.errGetLastError(), 42);
    EXPECT_EQ(run.api.errGetLastError(), 0);
    run.api.errSetLastError(7);
    run.api.errClear();
    EXPECT_EQ(run.api.errGetLastError(), 0);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Log, OffCreatesAndDeletesNothingAndStillClearsTheCode) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    // An old log of an earlier run stays untouched when logging is off.
    std::ofstream(run.dir + "/debug.log") << "old run\n";
    run.api.errSetLastError(9);
    run.api.SYS_DbgPrintf("not written %d\n", 1);
    // The 9 is gone although no line was written, so a caller who needs the code must read it
    // before logging.
    EXPECT_EQ(run.api.errGetLastError(), 0);
    EXPECT_EQ(*run.api.dFlags, 0);
    std::string report = run.stop();
    EXPECT_EQ(readFile(run.dir + "/debug.log"), "old run\n");
    EXPECT_NE(report.find(kNoLeaks), std::string::npos);
}

TEST(Log, VerboseRunStartsANewLogWithFrameworkLineAndTime) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    // The first run only provides the folder. It is stopped so that a second Base can be started
    // by hand, while run keeps the folder until the test ends.
    std::string dir = run.dir;
    run.stop();
    std::ofstream(dir + "/debug.log") << "old run\n";
    // baseStart is given no folder, so the current one decides where debug.log goes.
    ASSERT_EQ(chdir(dir.c_str()), 0);

    // A second start in the same folder, with logging.
    BaseApi api;
    std::string why;
    ASSERT_TRUE(baseStart(&api, {"-v"}, &why)) << why;
    EXPECT_EQ(*api.dFlags, 1);
    api.errSetLastError(3);
    api.SYS_DbgPrintf("[test] value %d and '%s'\n", 17, "text");
    EXPECT_EQ(api.errGetLastError(), 0);
    // SYS_DbgLog takes a finished text, not a format, so the single '%' comes out as it is.
    api.SYS_DbgLog("[test] plain 100%\n");
    api.SYS_BaseDone();
    dlclose(api.lib);

    std::string log = readFile(dir + "/debug.log");
    EXPECT_EQ(log.find("old run"), std::string::npos);
    // rfind with position 0 matches only at the very start, so anything left in front of the
    // header fails here.
    EXPECT_EQ(log.rfind("\n--- zelin!quarvex framework v0.5\n--- started : ", 0), 0u) << log;
    EXPECT_NE(log.find("[test] value 17 and 'text'\n"), std::string::npos);
    EXPECT_NE(log.find("[test] plain 100%\n"), std::string::npos);
    EXPECT_NE(log.find("[base] SYSTEM DIR: '"), std::string::npos);
    EXPECT_NE(log.find("[file] (file.cpp:"), std::string::npos);
    EXPECT_NE(log.find("\n--- stoped : "), std::string::npos);
    // The time text: "Mon. dd. yyyy hh:mm:ss".
    size_t at = log.find("--- started : ") + 14;
    std::string when = log.substr(at, log.find('\n', at) - at);
    // The month with its dot and space takes 5 characters, the day 4, the year with its space 5
    // and the time 8, together 22. Index 3 is the dot after the month.
    EXPECT_EQ(when.size(), 22u) << when;
    EXPECT_EQ(when[3], '.');
}

TEST(Log, DebugLogNamesTheFileAndStaysThereAfterAChangeOfFolder) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v", "-debug-log", "my.log"}));
    EXPECT_FALSE(exists(run.dir + "/debug.log"));
    // The true makes the new folder current, as start relies on too. Base has to remember where
    // my.log was at the start, or the next line would end up in this folder.
    std::string other = makeTempDir("other", true); // the player changes its folder after start
    run.api.SYS_DbgPrintf("[test] after the change\n");
    std::string report = run.stop();
    std::string log = run.file("my.log");
    EXPECT_NE(log.find("--- zelin!quarvex framework v0.5"), std::string::npos);
    EXPECT_NE(log.find("[test] after the change\n"), std::string::npos);
    EXPECT_FALSE(exists(other + "/my.log"));
    EXPECT_NE(report.find(kNoLeaks), std::string::npos);
    // stop went back to the run's folder, so this one is no longer current when it is removed.
    rmdir(other.c_str());
}

TEST(Log, ConsoleOptionEchoesToStandardOutput) {
    BaseRun run;
    // The capture begins before the start, because with -c the lines of the start go to standard
    // output too.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(run.start({"-c"}));
    // 3 is the 1 that -v gives plus 2 for the echo, so -c alone also writes the file.
    EXPECT_EQ(*run.api.dFlags, 3);
    run.api.SYS_DbgPrintf("[test] echoed\n");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[test] echoed\n"), std::string::npos);
    EXPECT_NE(run.file("debug.log").find("[test] echoed\n"), std::string::npos);
}

// A log file that cannot be opened (its folder does not exist) drops the lines for the file, says
// nothing, and logging goes on: standard output still gets every line with -c.
TEST(Log, ALogFileThatCannotBeOpenedDropsItsLinesAndLoggingGoesOn) {
    BaseRun run;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(run.start({"-c", "-debug-log", "no-such-folder\\debug.log"}));
    run.api.SYS_DbgPrintf("[test] first\n");
    run.api.SYS_DbgPrintf("[test] second\n");
    EXPECT_EQ(run.api.errGetLastError(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    // The two lines are looked for as one piece, so a message about the failed open between them
    // would be noticed.
    EXPECT_NE(out.find("[test] first\n[test] second\n"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(run.dir + "/no-such-folder"));
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Log, LongLinesAreCutAt4095Characters) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    std::string big(5000, 'x');
    run.api.SYS_DbgPrintf("%s\n", big.c_str());
    std::string log = run.file("debug.log");
    // The two checks together fix the length exactly: a run of 4095 is there, one of 4096 is not.
    // The line break stood after the 5000 characters and is cut off with the rest.
    EXPECT_NE(log.find(std::string(4095, 'x')), std::string::npos);
    EXPECT_EQ(log.find(std::string(4096, 'x')), std::string::npos);
}

TEST(Log, NothingIsWrittenAfterTheLogEnded) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    // Ending the log writes the closing time line and leaves dFlags at 0 while Base itself still
    // runs.
    run.api.SYS_DbgDone();
    run.api.SYS_DbgPrintf("[test] too late\n");
    EXPECT_EQ(*run.api.dFlags, 0);
    EXPECT_EQ(run.file("debug.log").find("too late"), std::string::npos);
    EXPECT_NE(run.file("debug.log").find("--- stoped : "), std::string::npos);
}

TEST(Log, LoaderFlagsFollowTheDebugOptionsOnlyWithLogging) {
    struct Case {
        std::vector<std::string> words;
        int symbols, errors;
    };
    // Without -v the words have no effect. With it, each word sets its own flag and leaves the
    // other at 0.
    const Case cases[] = {
        {{"-debug-dlsymbols", "-debug-dlerrors"}, 0, 0},
        {{"-v", "-debug-dlsymbols"}, 1, 0},
        {{"-v", "-debug-dlerrors"}, 0, 1},
    };
    for (const Case& c : cases) {
        // The options are given at the start, so each case needs a fresh run; this one is stopped
        // and unloaded at the end of the round.
        BaseRun run;
        ASSERT_TRUE(run.start(c.words));
        auto* symbols = static_cast<int32_t*>(dlsym(run.api.lib, "SYS_dl_UnsupSymbols"));
        auto* errors = static_cast<int32_t*>(dlsym(run.api.lib, "SYS_dl_ShowErrors"));
        ASSERT_TRUE(symbols && errors);
        EXPECT_EQ(*symbols, c.symbols) << c.words[0];
        EXPECT_EQ(*errors, c.errors) << c.words[0];
    }
}

} // namespace
