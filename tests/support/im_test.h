// Binds IM into the player for a test, as the player's IM unit does at start-up (after
// glTestStart, which starts Base): Modules/IM-w32.so from the runtime folder, red-first images.
#pragma once

#include "startup/im.h"
#include "startup/registry.h"

#include <unistd.h>

#include <string>
#include <sys/stat.h>

// The folder the test process started in, where Base (started by glTestStart) keeps debug.log.
// Call it before the test changes folder; later calls return the first answer.
inline const std::string& testStartDir() {
    static const std::string dir = [] {
        char buf[4096];
        return std::string(getcwd(buf, sizeof buf) ? buf : ".");
    }();
    return dir;
}

inline std::string testLogPath() {
    return testStartDir() + "/debug.log";
}

inline bool imTestBind(std::string* why) {
    if (txLoad) return true;
    const std::string show = GLIDER_SHOW_DIR;
    struct stat st;
    if (stat((show + "/Modules/IM-w32.so").c_str(), &st) != 0) {
        *why = "no IM module in " + show + "/Modules";
        return false;
    }
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(show.c_str()) != 0) {
        *why = "cannot enter " + show;
        return false;
    }
    // Base's loader finds Modules\IM-w32.so relative to the current folder, the program folder.
    RegisterImageUnit();
    const RegistryEntry* e = RegistryInitEntry(kSlotTextureLoader);
    if (e && e->active && e->proc) e->proc();
    if (chdir(cwd) != 0 || !txLoad || !txOptions || !txFree) {
        *why = "IM could not be bound";
        return false;
    }
    txOptions(TX_OPT_BYTEORDER, 1); // as the player's start-up sets it
    return true;
}
