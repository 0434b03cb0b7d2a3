// Test helper: one run of Base inside a test.
#include "base_run.h"

#include "glider/ospath.h"

#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

// Loads Base, starts it with fixed leak-report options plus the test's own words, and later stops
// it, unloads it and removes its folder. The started flag pairs start with stop, so the destructor
// can call stop again without a second shutdown. The folder stays until the destructor, so file
// can still read logs after stop.
bool BaseRun::start(const std::vector<std::string>& options, bool registerBase) {
    dir = makeTempDir("base", true);
    std::string why;
    if (dir.empty() || !baseLoad(&api, &why)) return false;
    std::vector<std::string> words = {glider::toSystemPath(std::string(GLIDER_SHOW_DIR) + "/glider"),
                                      "-debug-memleak", "-mf", "leaks.mem"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    // The closing null is not part of the count passed on, as in a C main.
    argv.push_back(nullptr);
    api.SYS_BaseInit(registerBase ? api.lib : nullptr, static_cast<int>(words.size()), argv.data(), &api.cpu);
    started = true;
    return true;
}

std::string BaseRun::stop() {
    if (!started) return {};
    started = false;
    // leaks.mem is a relative name, so a test that changed the folder must be brought back first.
    if (chdir(dir.c_str()) != 0) return {};
    api.SYS_BaseDone();
    dlclose(api.lib);
    api.lib = nullptr;
    return file("leaks.mem");
}

std::string BaseRun::file(const std::string& name) const {
    return readFile(dir + "/" + name);
}

BaseRun::~BaseRun() {
    stop();
    if (dir.empty()) return;
    // The run's folder goes with it; the current directory moves out of it first.
    if (chdir("/") == 0) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}
