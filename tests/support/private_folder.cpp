// Every process of a test program that links this file works in a fresh folder of its own: Base's
// debug.log (kept in the folder current at its start) and every temporary folder the tests make
// (through TMPDIR) lie in it, so tests that ctest runs side by side never share a log, and the
// folder goes away when the process ends.
#include "base_api.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string privateFolder;
pid_t owner = 0;

void removePrivateFolder() {
    // A child process (a death test's) leaves its parent's folder alone.
    if (getpid() != owner || privateFolder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(privateFolder, ec);
}

const bool entered = [] {
    privateFolder = makeTempDir("private", true);
    if (privateFolder.empty()) return false;
    owner = getpid();
    setenv("TMPDIR", privateFolder.c_str(), 1);
    std::atexit(removePrivateFolder);
    return true;
}();

} // namespace
