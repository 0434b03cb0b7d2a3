// Loading Base and IM for the generator.
#include "modules.h"

#include "glider/ospath.h"

#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace showgen {

bool modulesOpen(const std::string& runtimeDir, Modules* m, std::string* why) {
    std::string basePath = runtimeDir + "/Modules/Base-w32.so";
    m->base = dlopen(basePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m->base) {
        *why = "cannot load " + basePath + " (" + dlerror() + ")";
        return false;
    }
    void* base = m->base;
    glider::bind(static_cast<SYS_Api_t*>(m), [base](const char* name) { return dlsym(base, name); });
    if (!m->SYS_BaseInit || !m->SYS_BaseDone || !m->SYS_DlOpen || !m->SYS_DlGetProc || !m->SYS_DlClose) {
        *why = basePath + " lacks the module loader";
        return false;
    }
    // Base takes the program path as its first word; the runtime folder stands in for ours, so
    // Base's system directory is that folder.
    std::string word = glider::toSystemPath(runtimeDir + "/glider-showgen");
    std::vector<char*> argv{word.data(), nullptr};
    SYS_CPU_t* cpu = nullptr;
    m->SYS_BaseInit(m->base, 1, argv.data(), &cpu);

    // The loader opens Modules\IM-w32.so relative to the current directory.
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(runtimeDir.c_str()) != 0) {
        *why = "cannot enter " + runtimeDir;
        return false;
    }
    m->im = m->SYS_DlOpen("IM");
    if (chdir(cwd) != 0) {
        *why = "cannot return to " + std::string(cwd);
        return false;
    }
    if (!m->im) {
        *why = "cannot load the image module from " + runtimeDir + "/Modules";
        return false;
    }
    glider::bind(static_cast<tx_player_api_t*>(m),
                 [m](const char* name) { return m->SYS_DlGetProc(m->im, name); });
    if (!m->txInit || !m->txSave || !m->txLoad || !m->txFree || !m->txOptions) {
        *why = "the image module lacks its writers";
        return false;
    }
    m->txInit(nullptr);
    return true;
}

void modulesClose(Modules* m) {
    if (m->im) m->SYS_DlClose(m->im);
    m->im = nullptr;
    if (m->base) m->SYS_BaseDone();
}

} // namespace showgen
