// Options and key/value files.
//
// The option words are the program's command-line words, taken over at start and extendable at
// run time; every module queries them by name (a case-insensitive prefix match after '-' or '/').
// The key/value files hold `name = "value"` lines that load into, and save from, a caller's table
// of variables.
#include "internal.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

char** cfg_argv = nullptr;
int cfg_argc = 0;

namespace {

// Number formatting follows the neutral "C" locale while a file is read or written, and the
// user's locale again afterwards.
struct NeutralNumbers {
    NeutralNumbers() { setlocale(LC_NUMERIC, "C"); }
    ~NeutralNumbers() { setlocale(LC_NUMERIC, ""); }
};

// One line of a key/value file: the name ends at the first '=' and at its first space; the value
// is what stands between the first and the second double quote after the '=' (and before any
// further '=').
void parseLine(const char* line, std::string* name, std::string* value) {
    const char* eq = strchr(line, '=');
    std::string_view head =
        eq ? std::string_view(line, static_cast<size_t>(eq - line)) : std::string_view(line);
    size_t sp = head.find(' ');
    *name = std::string(head.substr(0, sp));
    value->clear();
    if (!eq) return;
    std::string_view rest(eq + 1);
    size_t eq2 = rest.find('=');
    if (eq2 != std::string_view::npos) rest = rest.substr(0, eq2);
    size_t q1 = rest.find('"');
    if (q1 == std::string_view::npos) return;
    rest = rest.substr(q1 + 1);
    *value = std::string(rest.substr(0, rest.find('"')));
}

// The texts one load has stored so far: a key the file repeats replaces its own earlier copy,
// which would otherwise be lost (the caller only ever sees the last one).
using StoredTexts = std::vector<char*>;

void apply(SYS_CFG_t* table, const std::string& name, const std::string& value, StoredTexts* stored) {
    for (SYS_CFG_t* e = table; e && e->name; ++e) {
        if (name != e->name || !e->var) continue;
        switch (e->type) {
        case SYS_CFG_FLAG:
            *static_cast<int*>(e->var) = (value == "yes" || value == "true") ? 1 : 0;
            break;
        case SYS_CFG_TEXT: {
            // A text that was there before the load is not released: it may be a constant
            // default of the caller. One this load stored itself is.
            char** var = static_cast<char**>(e->var);
            auto own = std::find(stored->begin(), stored->end(), *var);
            if (*var && own != stored->end()) {
                stored->erase(own);
                SYS_MemFree(var);
            }
            *var = SYS_StrDup(value.c_str());
            if (*var) stored->push_back(*var);
            break;
        }
        case SYS_CFG_INT:
            *static_cast<int*>(e->var) = base_atoi(value.c_str());
            break;
        case SYS_CFG_FUNC:
            reinterpret_cast<CFG_Func_t>(e->var)(value.c_str());
            break;
        default:
            break;
        }
    }
}

} // namespace

void SYS_CfgAdd(const char* word) {
    errClear();
    if (!word) return fail(SYS_ERR_ARGUMENT);
    auto** table =
        static_cast<char**>(SYS_MemGet(static_cast<int>(sizeof(char*)) * (cfg_argc + 1), "SYS_CfgAdd"));
    if (!table) return;
    char* copy = SYS_StrDup(word);
    if (!copy) {
        SYS_MemFree(&table);
        return fail(SYS_ERR_NO_MEMORY);
    }
    for (int i = 0; i < cfg_argc; ++i)
        table[i] = cfg_argv[i];
    table[cfg_argc] = copy;
    SYS_MemFree(&cfg_argv);
    cfg_argv = table;
    ++cfg_argc;
}

void SYS_CfgInit(int argc, char** argv) {
    if (!argv) return;
    for (int i = 0; i < argc; ++i)
        if (argv[i]) SYS_CfgAdd(argv[i]);
}

void SYS_CfgDone(void) {
    for (int i = 0; i < cfg_argc; ++i)
        SYS_MemFree(&cfg_argv[i]);
    SYS_MemFree(&cfg_argv);
    cfg_argc = 0;
}

intptr_t SYS_CfgGet(const char* name, int type) {
    errClear();
    if (!name || !*name) return fail(SYS_ERR_ARGUMENT, -1);
    size_t n = strlen(name);
    for (int i = 0; i < cfg_argc; ++i) {
        const char* w = cfg_argv[i];
        if (w[0] != '-' && w[0] != '/') continue;
        if (!base_strnieq(w + 1, name, n)) continue;
        bool last = i + 1 >= cfg_argc;
        switch (type) {
        case SYS_CFG_FLAG:
            return 1;
        case SYS_CFG_TEXT:
            return last ? 0 : reinterpret_cast<intptr_t>(cfg_argv[i + 1]);
        case SYS_CFG_INT:
            return last ? 0 : base_atoi(cfg_argv[i + 1]);
        default:
            break; // another type passes the match over
        }
    }
    return 0;
}

int SYS_CfgLoad(const char* filename, SYS_CFG_t* table) {
    NeutralNumbers numbers;
    SYS_File_t* f = SYS_FileOpen(filename, SYS_FILE_TEXT);
    if (!f) return 1;
    SYS_DbgPrintf("[cfg] load config file: %s...\n", filename);
    char line[2048];
    int count = 0;
    std::string name, value;
    StoredTexts stored;
    while (SYS_FileGetStr(f, line, sizeof line)) {
        if (!line[0]) continue;
        if (char* hash = strchr(line, '#')) *hash = '\0'; // a comment, also inside quotes
        if (!line[0]) continue;
        SYS_StrSwap(line, '\t', ' ');
        SYS_TrimLeft(line);
        parseLine(line, &name, &value);
        apply(table, name, value, &stored);
        ++count;
    }
    SYS_FileClose(f);
    SYS_DbgPrintf("[cfg] ...loaded %d variable.\n", count);
    return 0;
}

int SYS_CfgSave(const char* filename, SYS_CFG_t* table) {
    NeutralNumbers numbers;
    SYS_File_t* f = SYS_FileOpen(filename, SYS_FILE_WRITE | SYS_FILE_TEXT);
    if (!f) return 1;
    SYS_DbgPrintf("[cfg] save config file: %s...\n", filename);
    int count = 0;
    for (SYS_CFG_t* e = table; e && e->name; ++e) {
        if (e->depend && !*e->depend) continue;
        if (!e->var) continue;
        switch (e->type) {
        case SYS_CFG_FLAG:
            SYS_FilePutStr(f, "%s = \"%s\"\n", e->name, *static_cast<int*>(e->var) ? "true" : "false");
            ++count;
            break;
        case SYS_CFG_TEXT:
            if (const char* text = *static_cast<char**>(e->var)) {
                SYS_FilePutStr(f, "%s = \"%s\"\n", e->name, text);
                ++count;
            }
            break;
        case SYS_CFG_INT:
            SYS_FilePutStr(f, "%s = \"%d\"\n", e->name, *static_cast<int*>(e->var));
            ++count;
            break;
        default:
            break;
        }
    }
    SYS_FileClose(f);
    SYS_DbgPrintf("[cfg] ... saved %d variable.\n", count);
    return 0;
}
