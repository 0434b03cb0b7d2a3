// The Base binding unit: Base by file name, every Base name into its variable, Base's start and
// release, and the program's folder as the current directory.
#include "startup/base.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "log/log.h"
#include "startup/base_open.h"
#include "startup/registry.h"
#include "glider/ospath.h"

SYS_Api_t baseApi;

void* baseLib = nullptr;
SYS_CPU_t* baseCPU = nullptr;
std::string homeDir = "/tmp";
std::string systemDir = "./";

const char* const kBaseMissingMessage = "Modules\\Base-w32.so not found ...";
const char* const kBaseMissingCaption = "error...";

namespace {

// Base's words live for the whole run: Base keeps copies, but argv must stay valid while it reads.
std::vector<std::string> baseWords;
std::vector<char*> baseArgv;

void releaseBase() {
    if (baseLib && SYS_BaseDone) {
        ToCStringRelease();
        SYS_BaseDone();
        LogBaseReleased();
    }
}

// A text from Base as a short string, or `fallback` when Base gave none. The text is a tracked
// block handed to the caller; it is released here, once copied, so that it does not outlive its
// use as a leak.
std::string shortString(char* s, const std::string& fallback) {
    if (!s) return fallback;
    std::string copy = std::string(s).substr(0, kShortStringLength);
    if (SYS_MemFree) SYS_MemFree(&s);
    return copy;
}

} // namespace

void BindBase(const std::string& moduleFile, const std::vector<std::string>& words, void (*besideStart)()) {
    LogUseBase(&baseApi);
    baseLib = OpenBaseModule(moduleFile, &baseApi);
    if (!baseLib) {
        ShowErrorBox(kBaseMissingMessage, kBaseMissingCaption);
        std::exit(kExitBaseMissing);
    }

    baseWords = words;
    baseArgv.clear();
    for (auto& w : baseWords)
        baseArgv.push_back(w.data());
    baseArgv.push_back(nullptr);
    if (besideStart) besideStart();
    if (SYS_BaseInit) SYS_BaseInit(baseLib, static_cast<int>(baseWords.size()), baseArgv.data(), &baseCPU);
    RegisterExitProc("Release base lib ...", kSlotBase, releaseBase);

    if (SYS_PathGet) {
        homeDir = shortString(SYS_PathGet(SYS_PATH_HOME, ""), homeDir);
        systemDir = shortString(SYS_PathGet(SYS_PATH_SYSTEM, ""), systemDir);
    }
    std::string folder = glider::toOsPath(systemDir);
    if (chdir(folder.c_str()) != 0) {
        int err = errno;
        fprintf(stderr, "glider: cannot change to the program folder '%s': %s\n", folder.c_str(),
                strerror(err));
        std::exit(err == ENOENT ? kExitFolderNotFound : kExitFolderDenied);
    }
}
