// Test helper: one run of Base inside a test, as a program runs it. The built module is loaded,
// started with the given option words in a fresh temporary folder (the current directory), and
// stopped again; every run writes a leak report, so a test can check that nothing stayed live.
#pragma once

#include "base_api.h"

#include <string>
#include <vector>

struct BaseRun {
    BaseApi api;
    std::string dir; // the run's temporary folder, current directory while it runs
    bool started = false;

    // Loads and starts Base. The words are: the program path (GLIDER_SHOW_DIR\glider), the leak
    // report options (-debug-memleak -mf leaks.mem), then `options`. With `registerBase`, Base
    // gets its own handle and registers itself under the name "Base".
    bool start(const std::vector<std::string>& options = {}, bool registerBase = false);

    // Stops Base (SYS_BaseDone in the run's folder) and unloads it; returns the leak report.
    std::string stop();

    // The content of a file in the run's folder (which is removed when the BaseRun ends).
    std::string file(const std::string& name) const;

    ~BaseRun();
};

// The leak report line of a run that left nothing behind.
inline constexpr const char* kNoLeaks = "No memory allocated.\n";
