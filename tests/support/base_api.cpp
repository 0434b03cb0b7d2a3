// Test helper: loading Base the way a separate program does.
#include "base_api.h"

#include "glider/ospath.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Returns false with the reason in `why` when the library cannot be opened or `bind` finds an
// export missing; `firstMissing` names that export.
bool baseLoad(BaseApi* api, std::string* why) {
    std::string path = std::string(GLIDER_SHOW_DIR) + "/Modules/Base-w32.so";
    // RTLD_NOW resolves undefined functions here, so an unresolved one fails this call rather than
    // a later one.
    api->lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!api->lib) {
        *why = std::string("cannot load ") + path + ": " + dlerror();
        return false;
    }
    void* lib = api->lib;
    glider::BindResult bound =
        glider::bind(static_cast<SYS_Api_t*>(api), [lib](const char* name) { return dlsym(lib, name); });
    if (!bound) {
        *why = std::string("Base does not export ") + bound.firstMissing;
        return false;
    }
    api->SYS_BaseFunctionList = static_cast<SYS_dl_Func_t*>(dlsym(api->lib, "SYS_BaseFunctionList"));
    api->errCode = static_cast<int32_t*>(dlsym(api->lib, "errCode"));
    api->dFlags = static_cast<int32_t*>(dlsym(api->lib, "dFlags"));
    return true;
}

bool baseStart(BaseApi* api, const std::vector<std::string>& options, std::string* why) {
    if (!baseLoad(api, why)) return false;
    // Static because argv points into these strings, which must outlive this call; a second call
    // rebuilds both lists.
    static std::vector<std::string> words;
    static std::vector<char*> argv;
    words.clear();
    words.push_back(glider::toSystemPath(std::string(GLIDER_SHOW_DIR) + "/glider"));
    for (const auto& o : options)
        words.push_back(o);
    // Pointers are taken only once `words` is complete, since a growing vector can move its
    // strings.
    argv.clear();
    for (auto& w : words)
        argv.push_back(w.data());
    // The closing null is not counted: two options give argc 3 and four argv entries.
    argv.push_back(nullptr);
    api->SYS_BaseInit(api->lib, static_cast<int>(words.size()), argv.data(), &api->cpu);
    return true;
}

// Returns an empty string on failure. With TMPDIR unset or empty, tag "watch" gives the template
// /tmp/glider-watch-XXXXXX.
std::string makeTempDir(const char* tag, bool enter) {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/glider-" + tag + "-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    std::string dir(buf.data());
    if (enter && chdir(dir.c_str()) != 0) return {};
    return dir;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
