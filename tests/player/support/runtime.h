// Test helpers: a temporary runtime folder holding a copy of the built player and the modules a
// case asks for, and running the player there as a separate process (no shell, no display).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "small_show.h"

struct RunResult {
    int code = -1;      // exit code; -1 when the program did not end normally
    std::string output; // standard output and standard error together
};

// A new runtime folder with the player and its video encoder library; `modules` are file paths
// copied into its Modules folder.
std::string makeRuntime(const char* tag, const std::vector<std::string>& modules);
// The built module of that name (GLIDER_SHOW_DIR/Modules/<name>-w32.so) or fake (fixtures).
std::string builtModule(const char* name);
std::string fakeModule(const char* name);
// Runs <dir>/glider with `args` from `cwd` (dir when empty), without DISPLAY or WAYLAND_DISPLAY,
// on SDL's offscreen video and dummy audio drivers, with `env` added.
RunResult runPlayer(const std::string& dir, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env = {}, const std::string& cwd = "");
// As runPlayer, but once the output shows `text` (within 60 s) and `afterMs` more have passed, the
// player gets `signal` (SIGINT by default), which stops it in order (see stop_signal.h).
RunResult runPlayerUntil(const std::string& dir, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, const std::string& text,
                         int signal = 2, int afterMs = 0);
// The lines of a text.
std::vector<std::string> linesOf(const std::string& text);
// The lines that begin with `prefix`, in order.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix);
