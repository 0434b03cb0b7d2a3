// File-name globbing: the bare names of the entries of one folder that match a pattern such as
// data\*.ife. The folder part is taken literally; the wildcards ('*', '?', '[...]') apply to the
// last part. Names come in the order the folder listing delivers them; "." and ".." are kept when
// the pattern matches them.
#include "internal.h"

#include "glider/ospath.h"

#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <vector>

namespace {

// The matching entry names, read in one pass of the folder.
bool listMatches(const std::string& pattern, std::vector<std::string>* names) {
    std::string os = glider::toOsPath(pattern);
    size_t cut = os.rfind('/');
    std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : os.substr(0, cut));
    std::string mask = cut == std::string::npos ? os : os.substr(cut + 1);
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d))
        if (fnmatch(mask.c_str(), e->d_name, 0) == 0) names->emplace_back(e->d_name);
    closedir(d);
    return true;
}

} // namespace

int SYS_Glob(const char* pattern, SYS_Glob_t** out) {
    errClear();
    if (!pattern || !out) return fail(SYS_ERR_ARGUMENT, -1);
    *out = nullptr;
    if (!*pattern) return fail(SYS_ERR_ARGUMENT, -1);
    std::vector<std::string> names;
    if (!listMatches(glider::toSystemPath(pattern), &names) || names.empty()) {
        return fail(SYS_ERR_NO_MEMORY, -1); // no match: the code the interface has always given
    }
    auto* g = static_cast<SYS_Glob_t*>(SYS_MemGet(sizeof(SYS_Glob_t), "SYS_Glob: glob"));
    if (!g) return fail(SYS_ERR_NO_MEMORY, -1);
    g->nr = 0;
    g->list =
        static_cast<char**>(SYS_MemGet(static_cast<int>(names.size() * sizeof(char*)), "SYS_Glob: list"));
    if (!g->list) {
        SYS_MemFree(&g);
        return fail(SYS_ERR_NO_MEMORY, -1);
    }
    for (const std::string& n : names) {
        char* copy = SYS_StrDup(n.c_str());
        if (!copy) {
            SYS_GlobFree(&g);
            return fail(SYS_ERR_NO_MEMORY, -1);
        }
        g->list[g->nr++] = copy;
    }
    *out = g;
    return 0;
}

int SYS_GlobFree(SYS_Glob_t** g) {
    errClear();
    if (!g || !*g) return fail(SYS_ERR_ARGUMENT, -1);
    SYS_Glob_t* r = *g;
    for (int i = 0; i < r->nr; ++i)
        SYS_MemFree(&r->list[i]);
    SYS_MemFree(&r->list);
    SYS_MemFree(g);
    return 0;
}
