// Temporary runtime folders and separate player runs for the tests.
#include "runtime.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "base_api.h"

// Runs a player as a child process in a throwaway folder and hands back its exit code and
// everything it printed. The two public runners differ only in whether they interrupt the child,
// so both pass through one function that builds the environment, starts the child and waits for
// it. The child writes into a file in that folder, and the parent reads the same file both to
// watch for a text and to collect the result. The folder must be filled before a run, and two runs
// at once in one folder would overwrite each other's output.
extern char** environ;

namespace fs = std::filesystem;

namespace {
const char* const kSystemLeaks = "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa.so\n"
                                 "leak:libGLX_mesa.so\nleak:libgallium\nleak:libasound.so\n";
} // namespace

// The same list for the tests that run in this process (window tests open the GL driver here).
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return kSystemLeaks;
}

// copy_file throws when a source is missing or the target already exists, so two modules with the
// same file name end the call with an exception.
std::string makeRuntime(const char* tag, const std::vector<std::string>& modules) {
    std::string dir = makeTempDir(tag, false);
    fs::copy_file(std::string(GLIDER_SHOW_DIR) + "/glider", dir + "/glider");
    fs::copy_file(std::string(GLIDER_SHOW_DIR) + "/glider-video.so", dir + "/glider-video.so");
    fs::create_directory(dir + "/Modules");
    for (const auto& m : modules)
        fs::copy_file(m, dir + "/Modules/" + fs::path(m).filename().string());
    return dir;
}

std::string builtModule(const char* name) {
    return std::string(GLIDER_SHOW_DIR) + "/Modules/" + name + "-w32.so";
}

std::string fakeModule(const char* name) {
    return std::string(GLIDER_FIXTURE_DIR) + "/" + name + "-w32.so";
}

namespace {

RunResult run(const std::string& dir, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env, const std::string& cwd,
              const std::string& interruptOn, int signal, int afterMs) {
    // Filled in layers, where a later assignment replaces an earlier one: the inherited
    // environment, then the fixed test settings, then the caller's `env`.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        size_t eq = kv.find('=');
        // Splits at the first equals sign, so "A=b=c" gives the name "A" and the value "b=c".
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    vars.erase("DISPLAY");
    vars.erase("WAYLAND_DISPLAY");
    // Under the leak checker: what the system's GL driver and D-Bus keep for good is not ours.
    const std::string suppressions = dir + "/.lsan-suppressions";
    if (!fs::exists(suppressions)) {
        FILE* f = fopen(suppressions.c_str(), "w");
        if (f) {
            fputs(kSystemLeaks, f);
            fclose(f);
        }
    }
    vars["LSAN_OPTIONS"] = "suppressions=" + suppressions + ":print_suppressions=0";
    vars["SDL_VIDEODRIVER"] = "offscreen";
    vars["SDL_AUDIODRIVER"] = "dummy";
    // Comes last so that a case can replace the settings above, or put back a display variable
    // that was erased.
    for (const auto& [k, v] : env)
        vars[k] = v;
    std::vector<std::string> envWords;
    for (const auto& [k, v] : vars)
        envWords.push_back(k + "=" + v);
    // Holds bare pointers into envWords, so that vector must be complete first: growing it would
    // move the strings and leave the pointers dangling.
    std::vector<char*> envp;
    for (auto& w : envWords)
        envp.push_back(w.data());
    envp.push_back(nullptr);

    std::vector<std::string> words{dir + "/glider"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    const std::string outFile = dir + "/.output";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open of descriptor 1. Sharing one open file also gives both streams one
    // write position, so neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string from = cwd.empty() ? dir : cwd;
    // The program is looked up after this change of folder, so `dir` has to be an absolute path
    // when the two folders differ.
    posix_spawn_file_actions_addchdir_np(&actions, from.c_str());
    RunResult r;
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        bool reaped = false; // a child that ended on its own is reaped by the poll below
        if (!interruptOn.empty()) {
            // Polls without blocking and remembers the result: once reaped, the process number may
            // belong to another process, so it must not be waited for or signalled again.
            auto ended = [&] {
                if (!reaped && waitpid(pid, &status, WNOHANG) == pid) reaped = true;
                return reaped;
            };
            // 600 rounds of 100 ms make the 60 s limit. Running out of rounds is no error here:
            // the signal is sent all the same.
            for (int i = 0; i < 600; ++i) {
                if (readFile(outFile).find(interruptOn) != std::string::npos) break;
                if (ended()) break;
                usleep(100000);
            }
            if (afterMs > 0 && !ended()) usleep(static_cast<useconds_t>(afterMs) * 1000);
            if (!ended()) kill(pid, signal);
        }
        // Skipped when the poll already took the status; otherwise blocks with no time limit, and
        // starts again when a signal interrupts the wait.
        while (!reaped && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child killed by a signal keeps the default code of -1.
        if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.output = readFile(outFile);
    return r;
}

} // namespace

RunResult runPlayer(const std::string& dir, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env, const std::string& cwd) {
    // The empty text skips the whole interrupt branch, so the two zeros are not used.
    return run(dir, args, env, cwd, "", 0, 0);
}

RunResult runPlayerUntil(const std::string& dir, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, const std::string& text, int signal,
                         int afterMs) {
    return run(dir, args, env, "", text, signal, afterMs);
}

// Empty lines are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start of the line; an empty prefix
    // matches every line.
    for (auto& l : linesOf(text))
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}
