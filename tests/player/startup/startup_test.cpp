// Start-up sequences of the built player in temporary runtime folders: every module present, GX
// missing, GX failing to start, IM missing, Base missing; the usage errors and --help.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "base_api.h"
#include "glider/ospath.h"
#include "runtime.h"

namespace {

const std::vector<std::string> kInitCalls = {"[init] call : Window manager ...", "[init] call : GL unit ...",
                                             "[init] call : GLU unit ...",
                                             "[init] call : Texture loader ..."};

const std::vector<std::string> kExitCalls = {
    "[exit] call : Uninit texture loader ...", "[exit] call : Uninit GLU unit ...",
    "[exit] call : Uninit GL unit ...", "[exit] call : Uninit window manager ...",
    "[exit] call : Release base lib ..."};

// The "[exit]" lines of a log: the heading and the five steps in reverse slot order. The closing
// "[exit]" line comes after slot 0 has stopped Base and with it the log, so it is never written;
// Base's own closing line ends the log instead.
std::vector<std::string> expectedExitLines() {
    std::vector<std::string> v{"[exit] --- subsystems"};
    v.insert(v.end(), kExitCalls.begin(), kExitCalls.end());
    return v;
}

void expectExitSteps(const std::string& log) {
    EXPECT_EQ(linesStartingWith(log, "[exit]"), expectedExitLines()) << log;
    const size_t release = log.find("[exit] call : Release base lib ...\n");
    ASSERT_NE(release, std::string::npos);
    EXPECT_NE(log.find("--- stoped : ", release), std::string::npos) << log;
}

// A leak report that names no block: Base's frame around the one line for an empty list.
void expectCleanLeakReport(const std::string& report) {
    EXPECT_NE(report.find("\nNo memory allocated.\n"), std::string::npos) << report;
    EXPECT_EQ(report.find(" bytes\n"), std::string::npos) << report;
}

} // namespace

TEST(PlayerStartup, AllModulesRunFourInitStepsInSlotOrderAndNoExitSteps) {
    std::string dir = makeRuntime("all", {builtModule("Base"), fakeModule("GX"), fakeModule("IM")});
    std::string why;
    ASSERT_TRUE(writeSmallShow(dir, &why)) << why;
    std::string frames = dir + "/frames";
    std::filesystem::create_directory(frames);
    // A one-frame capture ends the show at once, through the same start-up and frame loop.
    RunResult r = runPlayer(dir, {"-v", "--capture", frames, "--fps", "1", "--to", "1000"});
    std::string log = readFile(dir + "/debug.log");
    EXPECT_EQ(linesStartingWith(log, "[init] call : "), kInitCalls) << log;
    EXPECT_TRUE(linesStartingWith(log, "[exit]").empty()) << log;
    // The log starts with Base's lines, then the registry's, in this order.
    const char* const ordered[] = {"--- zelin!quarvex framework v0.5",
                                   "--- started : ",
                                   "[base] HOME: '",
                                   "[base] SYSTEM DIR: '",
                                   "[init] --- subsystems",
                                   "[init] -------------------------",
                                   "[init] call : Window manager ...",
                                   "[fake gx] init",
                                   "[init] call : Texture loader ...",
                                   "[im] lib: IM...",
                                   "[im] ...loaded.",
                                   "[fake im] init",
                                   "[init] --- end",
                                   "[gl] --- check extensions:",
                                   "[fake im] options 3 1"};
    size_t at = 0;
    for (const char* text : ordered) {
        size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << log;
        at = found;
    }
    // Base's system directory is the program folder, in the system's form.
    EXPECT_NE(log.find("[base] SYSTEM DIR: '" + glider::toSystemPath(dir) + "\\'"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(frames + "/frame_000000.png")) << r.output;
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(PlayerStartup, MissingGXRunsTheExitStepsInReverseOrderAndEndsWithZero) {
    std::string dir = makeRuntime("nogx", {builtModule("Base"), fakeModule("IM")});
    RunResult r = runPlayer(dir, {"-v"});
    EXPECT_EQ(r.code, 0) << r.output;
    std::string log = readFile(dir + "/debug.log");
    EXPECT_NE(log.find("GX not loaded, please reinstall this software.\n[exit] --- subsystems"),
              std::string::npos)
        << log;
    expectExitSteps(log);
    EXPECT_EQ(linesStartingWith(log, "[init] call : "),
              std::vector<std::string>{"[init] call : Window manager ..."});
    // IM is never loaded.
    EXPECT_EQ(log.find("IM-w32.so"), std::string::npos) << log;
    EXPECT_EQ(log.find("[im]"), std::string::npos) << log;
}

TEST(PlayerStartup, FailingGxInitLogsTheErrorAndRunsTheExitSteps) {
    std::string dir = makeRuntime("gxfail", {builtModule("Base"), fakeModule("GX"), fakeModule("IM")});
    RunResult r = runPlayer(dir, {"-v"}, {{"GLIDER_FAKE_GX_INIT", "1"}});
    EXPECT_EQ(r.code, 0) << r.output;
    std::string log = readFile(dir + "/debug.log");
    EXPECT_NE(log.find("[fake gx] init\nGX initialization error.\n[exit] --- subsystems"), std::string::npos)
        << log;
    expectExitSteps(log);
    // The window manager's exit step found GX loaded and stopped it.
    EXPECT_NE(log.find("[exit] call : Uninit window manager ...\n[fake gx] done"), std::string::npos) << log;
}

TEST(PlayerStartup, MissingIMLogsBothMessagesAndStopsGX) {
    std::string dir = makeRuntime("noim", {builtModule("Base"), fakeModule("GX")});
    RunResult r = runPlayer(dir, {"-v"});
    EXPECT_EQ(r.code, 0) << r.output;
    std::string log = readFile(dir + "/debug.log");
    EXPECT_NE(log.find("[im] lib: IM...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[im] ...failed.\nZelin textura loader not found. Please reinstall this "
                       "software.\n[exit] --- subsystems"),
              std::string::npos)
        << log;
    expectExitSteps(log);
    EXPECT_NE(log.find("[fake gx] done"), std::string::npos) << log;
}

TEST(PlayerStartup, MissingBaseShowsTheMessageAndEndsWithOne) {
    std::string dir = makeRuntime("nobase", {});
    RunResult r = runPlayer(dir, {"-v"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Modules\\Base-w32.so not found ..."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("error..."), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir + "/debug.log"));
}

TEST(PlayerStartup, StartedFromAnotherFolderItUsesItsOwnBaseAndWritesOneLog) {
    std::string dir = makeRuntime("elsewhere", {builtModule("Base"), fakeModule("IM")});
    std::string other = makeTempDir("elsewhere-cwd", false);
    RunResult r = runPlayer(dir, {"-v"}, {}, other);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(readFile(dir + "/debug.log").find("GX not loaded"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(other + "/debug.log"));
}

TEST(PlayerStartup, WrongOptionValuesGiveTheUsageAndCode64) {
    std::string dir = makeRuntime("usage", {builtModule("Base")});
    std::string folder = makeTempDir("usage-frames", false);
    const std::vector<std::vector<std::string>> cases = {
        {"--fps", "0"},
        {"--capture", folder, "--fps", "ten"},
        {"--capture", folder, "--fps", "1001"},
        {"--size", "800"},
        {"--size", "8x600"},
        {"--size", "800x600x2"},
        {"--capture", folder, "--from", "5000", "--to", "1000"},
        {"--capture", folder, "--from", "1000", "--to", "1000"},
        {"--capture", folder, "--to", "130000"},
        {"--capture", "/etc/passwd"},
        {"--capture"},
        {"--window", "--bogus"},
        {"--video", "show.avi"},
        {"--crf", "20"},
    };
    for (const auto& args : cases) {
        RunResult r = runPlayer(dir, args);
        std::string shown;
        for (auto& a : args)
            shown += a + " ";
        EXPECT_EQ(r.code, 64) << shown << "\n" << r.output;
        EXPECT_NE(r.output.find("usage: glider"), std::string::npos) << shown;
        // Nothing started: Base was not even loaded, so no log either.
        EXPECT_FALSE(std::filesystem::exists(dir + "/debug.log")) << shown;
    }
}

TEST(PlayerStartup, HelpListsEveryWord) {
    std::string dir = makeRuntime("help", {});
    RunResult r = runPlayer(dir, {"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* word : {"--window", "--size", "--capture", "--fps", "--from", "--to", "--video",
                             "--help", "-debug", "-v", "-c"})
        EXPECT_NE(r.output.find(word), std::string::npos) << word;
}

TEST(PlayerStartup, WithoutAWindowItSaysSoAndEndsWith69) {
    std::string dir = makeRuntime("nowindow", {builtModule("Base"), fakeModule("GX"), fakeModule("IM")});
    std::string why;
    ASSERT_TRUE(writeSmallShow(dir, &why)) << why;
    RunResult r = runPlayer(dir, {"-v", "--window"}, {{"SDL_VIDEODRIVER", "no-such-driver"}});
    EXPECT_EQ(r.code, 69) << r.output;
    EXPECT_NE(r.output.find("glider: cannot open the show window"), std::string::npos) << r.output;
    std::string log = readFile(dir + "/debug.log");
    EXPECT_NE(log.find("[init] cannot open the show window."), std::string::npos) << log;
    EXPECT_EQ(log.find("[gl] --- check extensions:"), std::string::npos) << log;
}

TEST(PlayerStartup, WithoutSoundItSaysSoAndPlaysInSilenceUntilStopped) {
    std::string dir = makeRuntime("nosound", {builtModule("Base"), fakeModule("GX"), fakeModule("IM")});
    std::string why;
    ASSERT_TRUE(writeSmallShow(dir, &why)) << why;
    RunResult r = runPlayerUntil(dir, {"-v", "--window"}, {{"SDL_AUDIODRIVER", "no-such-driver"}},
                                 "the show plays without it", SIGTERM, 500);
    // Still playing half a second later: only the stop signal ends it.
    EXPECT_EQ(r.code, 128 + SIGTERM) << r.output;
    EXPECT_NE(r.output.find("glider: no music: no audio device can be opened"), std::string::npos)
        << r.output;
    std::string log = readFile(dir + "/debug.log");
    EXPECT_EQ(linesStartingWith(log, "[init] no music"),
              std::vector<std::string>{"[init] no music: no audio device can be opened"})
        << log;
    EXPECT_NE(log.find("[exit] stopped by signal 15."), std::string::npos) << log;
}

// A music file that is missing or cannot be played: said once, and the show plays on.
TEST(PlayerStartup, WithoutItsMusicFileTheShowSaysSoAndPlaysOn) {
    for (const char* damage : {"missing", "a folder in its place"}) {
        SCOPED_TRACE(damage);
        std::string dir = makeRuntime("nomusic", {builtModule("Base"), fakeModule("GX"), fakeModule("IM")});
        std::string why;
        ASSERT_TRUE(writeSmallShow(dir, &why)) << why;
        std::filesystem::remove(dir + "/data/music.ogg");
        if (std::string(damage) != "missing") std::filesystem::create_directory(dir + "/data/music.ogg");
        RunResult r = runPlayerUntil(dir, {"-v", "--window"}, {}, "the show plays without it", SIGTERM, 500);
        EXPECT_EQ(r.code, 128 + SIGTERM) << r.output;
        EXPECT_NE(r.output.find("glider: no music: data/music.ogg cannot be played"), std::string::npos)
            << r.output;
        std::string log = readFile(dir + "/debug.log");
        EXPECT_EQ(linesStartingWith(log, "[init] no music"),
                  std::vector<std::string>{"[init] no music: data/music.ogg cannot be played"})
            << log;
    }
}

// SIGINT and SIGTERM while the show plays end it in order: the exit procedures run, the log ends
// with Base's closing line, the leak report is written when asked for, and the exit code is the
// shell's code for the signal.
TEST(PlayerEnd, AStopSignalWhilePlayingRunsTheExitStepsAndEndsWithItsCode) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        std::string dir = makeRuntime("signal", {builtModule("Base"), fakeModule("GX"), fakeModule("IM")});
        std::string why;
        ASSERT_TRUE(writeSmallShow(dir, &why)) << why;
        // The last loading step logs the third project's interfaces; a second later the show plays.
        RunResult r =
            runPlayerUntil(dir, {"-c", "--window", "-debug-memleak"}, {}, "[init] --- end", sig, 1500);
        EXPECT_EQ(r.code, 128 + sig) << r.output;
        std::string log = readFile(dir + "/debug.log");
        std::vector<std::string> exits{"[exit] stopped by signal " + std::to_string(sig) + "."};
        const std::vector<std::string> steps = expectedExitLines();
        exits.insert(exits.end(), steps.begin(), steps.end());
        EXPECT_EQ(linesStartingWith(log, "[exit]"), exits) << log;
        // Base's closing line is the last line of the log.
        std::vector<std::string> lines = linesOf(log);
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("--- stoped : ", 0), 0u) << log;
        // The show's records went before Base stopped: the report names no block.
        expectCleanLeakReport(readFile(dir + "/debug.mem"));
    }
}

// The normal end leaves Base loaded, so it never wrote the leak report; asked for, the report is
// written, and it names no block. The exit code stays the normal end's.
TEST(PlayerEnd, TheLeakReportIsWrittenAtTheNormalEndWhenAskedFor) {
    std::string dir = makeRuntime("memleak", {builtModule("Base"), fakeModule("GX"), builtModule("IM")});
    std::string why;
    ASSERT_TRUE(writeSmallShow(dir, &why)) << why;
    std::string frames = dir + "/frames";
    std::filesystem::create_directory(frames);
    RunResult r =
        runPlayer(dir, {"-v", "-debug-memleak", "--capture", frames, "--fps", "10", "--to", "1000"});
    EXPECT_EQ(r.code, 0) << r.output;
    expectCleanLeakReport(readFile(dir + "/debug.mem"));
    std::string log = readFile(dir + "/debug.log");
    EXPECT_NE(log.find("--- stoped : "), std::string::npos) << log;
    // Without the option the normal end is as it always was: Base stays, no report, no exit steps.
    std::filesystem::remove(dir + "/debug.mem");
    r = runPlayer(dir, {"-v", "--capture", frames, "--fps", "10", "--to", "1000"});
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir + "/debug.mem"));
    log = readFile(dir + "/debug.log");
    EXPECT_TRUE(linesStartingWith(log, "[exit]").empty()) << log;
    EXPECT_EQ(log.find("--- stoped : "), std::string::npos) << log;
}
