// Paths: the per-user folder below the home directory, the program's own folder, and a
// recursive directory maker. Paths use '\' inside the system.
#include "internal.h"

#include "glider/ospath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

const char* path_homebase = ".zelin";

// The program's folder: the first option word (the program path) up to its last '\'. A path
// without any '\' (or no words at all) stands for the current folder, ".".
std::string programFolder() {
    if (cfg_argc < 1 || !cfg_argv[0]) return ".";
    std::string prog = glider::toSystemPath(cfg_argv[0]);
    size_t cut = prog.rfind('\\');
    if (cut == std::string::npos) return ".";
    return prog.substr(0, cut);
}

// The first of HOME, HOMEDRIVE, HOMEPATH and USERPROFILE that is set, each taken alone; the
// program's folder when none is set or the value is the bare root.
std::string homeFolder() {
    for (const char* var : {"HOME", "HOMEDRIVE", "HOMEPATH", "USERPROFILE"}) {
        const char* v = getenv(var);
        if (!v) continue;
        std::string home = glider::toSystemPath(v);
        if (home == "\\") break;
        return home;
    }
    return programFolder();
}

char* tracked(const std::string& s, const char* info) {
    auto* out = static_cast<char*>(SYS_MemGet(static_cast<int>(s.size() + 1), info));
    if (!out) return fail(SYS_ERR_NO_MEMORY, nullptr);
    memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

} // namespace

void SYS_PathSetHomeBase(const char* name) {
    // Stored as given, not copied: the caller keeps the text alive.
    path_homebase = name ? name : "";
}

char* SYS_PathGet(int kind, const char* name) {
    errClear();
    if (!name) name = "";
    std::string result;
    const char* info = nullptr;
    switch (kind) {
    case SYS_PATH_NONE:
        return nullptr;
    case SYS_PATH_SYSTEM:
        result = programFolder() + "\\" + name;
        info = "SYS_PathGet: system_dir";
        break;
    case SYS_PATH_HOME:
        result = homeFolder() + "\\" + path_homebase + "\\" + name;
        info = "SYS_PathGet: home_dir";
        break;
    case SYS_PATH_HOME_CONFIG:
        result = homeFolder() + "\\" + path_homebase + "\\config\\" + name;
        info = "SYS_PathGet: home_cfgdir";
        break;
    default:
        return fail(SYS_ERR_ARGUMENT, nullptr);
    }
    return tracked(glider::toSystemPath(result), info);
}

int SYS_MkDir(const char* path) {
    if (!path || !*path) return 1;
    if (mkdir(glider::toOsPath(path).c_str(), 0755) == 0) return 0;
    if (errno != ENOENT && errno != ENOTDIR) return 1; // an existing directory included
    // A part of the path is missing: make the parent first (only '\' separates levels here).
    const char* cut = strrchr(path, '\\');
    if (!cut) return 1;
    std::string parent(path, static_cast<size_t>(cut - path));
    if (SYS_MkDir(parent.c_str()) != 0) return 1;
    return SYS_MkDir(path);
}
