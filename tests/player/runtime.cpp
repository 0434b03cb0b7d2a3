// Temporary runtime folders and separate player runs for the tests.
#include "runtime.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "base_api.h"
#include "ife_writer.h"
#include "kap_writer.h"
#ifdef GLIDER_HAVE_SHOWGEN
#include "music.h"
#endif

// Sets up throwaway player folders and runs the player in them as a child process, so that tests
// can judge it from outside. makeRuntime lays out the program and the chosen modules,
// writeSmallShow adds a data folder to such a directory, and runPlayer starts the copy and
// collects its exit code and output. linesOf and linesStartingWith cut that output up for checks.
// The folder carries the state between these calls, so it has to exist before the others get its
// path.
extern char** environ;

namespace fs = std::filesystem;

std::string makeRuntime(const char* tag, const std::vector<std::string>& modules) {
    std::string dir = makeTempDir(tag, false);
    fs::copy_file(std::string(GLIDER_SHOW_DIR) + "/glider", dir + "/glider");
    fs::create_directory(dir + "/Modules");
    // Only the file name is kept, so two paths ending in the same name collide and copy_file
    // throws.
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

RunResult runPlayer(const std::string& dir, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env, const std::string& cwd) {
    // A map keeps one entry per name, so a later setting replaces the inherited one instead of
    // standing beside it.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        size_t eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    vars.erase("DISPLAY");
    vars.erase("WAYLAND_DISPLAY");
    vars["SDL_VIDEODRIVER"] = "offscreen";
    vars["SDL_AUDIODRIVER"] = "dummy";
    // Applied last, so a caller can replace the offscreen and dummy drivers or set DISPLAY again.
    for (const auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> envWords;
    for (const auto& [k, v] : vars) envWords.push_back(k + "=" + v);
    std::vector<char*> envp;
    // The pointers reach into envWords, which must be complete by now: growing it later could move
    // the strings. The same holds for words and argv.
    for (auto& w : envWords) envp.push_back(w.data());
    envp.push_back(nullptr);

    std::vector<std::string> words{dir + "/glider"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const std::string outFile = dir + "/.output";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in order. The file is opened before the change of
    // folder, but the program path is looked up after it, so dir should be absolute.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string from = cwd.empty() ? dir : cwd;
    posix_spawn_file_actions_addchdir_np(&actions, from.c_str());
    RunResult r;
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child ended by a signal, or never started, leaves code at its initial value.
        if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.output = readFile(outFile);
    return r;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : linesOf(text))
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// On failure why receives the reason and files already written stay. Without the music writer the
// result is false even though the data files are complete.
bool writeSmallShow(const std::string& dir, std::string* why) {
    fs::create_directories(dir + "/data");
    for (const char* name : {"h_blur.ife", "h1_blur.ife", "v_blur.ife"}) {
        if (!ifeWriteFile(IfeInterfaceSpec{}, dir + "/data/" + name)) {
            *why = std::string("cannot write ") + name;
            return false;
        }
    }
    const int32_t windows[3][2] = {{0, 40000}, {40000, 80000}, {80000, 124000}};
    for (int k = 0; k < 3; ++k) {
        KapProjectSpec p;
        p.name = "part" + std::to_string(k + 1);
        p.starttime = windows[k][0];
        p.endtime = windows[k][1];
        KapOperatorSpec clear = kapClear(static_cast<uint8_t>(80 * k), 60, 200, true, true, false, false);
        clear.keys.push_back(kapKey(0, 1000, 0, 1000, 0));
        p.operators.push_back(clear);
        const std::string file = dir + "/data/part" + std::to_string(k + 1) + ".kap";
        if (!kapWriteFile(p, file)) {
            *why = "cannot write " + file;
            return false;
        }
    }
#ifdef GLIDER_HAVE_SHOWGEN
    // One second of a quiet square tone; the show loops it.
    std::vector<float> stereo(44100 * 2);
    // i / 2 is the sample frame and the sign flips every 50 frames, so a period is 100 frames, or
    // 441 Hz. One second holds 441 whole periods, so the loop has no jump in phase.
    for (size_t i = 0; i < stereo.size(); i += 2)
        stereo[i] = stereo[i + 1] = (i / 2 / 50) % 2 ? 0.2f : -0.2f;
    return showgen::writeOggVorbis(dir + "/data/music.ogg", stereo, 44100, 0.3f, why);
#else
    *why = "no Ogg Vorbis writer in this build";
    return false;
#endif
}
