// Operating-system description: the system's name and release from uname, the distribution's
// name from PRETTY_NAME in os-release, the physical memory (base_SystemMemory); written to the log when
// logging starts, kept as tracked texts for SYS_GetString until SYS_RemoveDatas.
#include "internal.h"

#include <cstring>
#include <string>
#include <sys/utsname.h>

namespace {

char* os_type = nullptr;    // "Linux"
char* os_distrib = nullptr; // "Debian GNU/Linux 12 (bookworm)"
char* os_kernel = nullptr;  // "6.1.0-13-amd64"

void replaceText(char** slot, const char* text) {
    SYS_MemFree(slot);
    *slot = SYS_StrDup(text);
}

// The value of an os-release assignment: enclosing quotes removed, backslash escapes resolved.
std::string unquote(const char* v) {
    std::string s(v);
    if (s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0]) s = s.substr(1, s.size() - 2);
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\\' && i + 1 < s.size()) i++;
        out += s[i];
    }
    return out;
}

// PRETTY_NAME of the first os-release file there is; empty when none names the system.
std::string distribution(void) {
    static const char* const files[] = {"/etc/os-release", "/usr/lib/os-release"};
    char line[1024];
    for (const char* name : files) {
        if (!SYS_FileExist(name)) continue;
        SYS_File_t* f = SYS_FileOpen(name, SYS_FILE_TEXT);
        if (!f) continue;
        std::string found;
        while (found.empty() && SYS_FileGetStr(f, line, sizeof line)) {
            static constexpr char key[] = "PRETTY_NAME=";
            if (strncmp(line, key, sizeof key - 1) == 0) found = unquote(line + sizeof key - 1);
        }
        SYS_FileClose(f);
        if (!found.empty()) return found;
    }
    return {};
}

} // namespace

int SYS_DetectSystem(void) {
    errClear();
    SYS_DbgPrintf("[system] --- OS\n");
    utsname uts;
    bool haveUname = uname(&uts) == 0;
    replaceText(&os_type, haveUname ? uts.sysname : "unknown");
    replaceText(&os_distrib, distribution().c_str());
    replaceText(&os_kernel, haveUname ? uts.release : "unknown");

    // 64-bit arithmetic: machines with more than 2 GB are the rule.
    unsigned long long totalKb = 0, freeKb = 0;
    if (base_SystemMemory(&totalKb, &freeKb)) {
        totalKb /= 1024;
        freeKb /= 1024;
    }
    SYS_DbgPrintf("[system] OS type: %s\n", os_type ? os_type : "");
    SYS_DbgPrintf("[system] Distrib: %s\n", os_distrib ? os_distrib : "");
    SYS_DbgPrintf("[system] Kernel version: %s\n", os_kernel ? os_kernel : "");
    SYS_DbgPrintf("[system] Total memory: %llu KB\n", totalKb);
    SYS_DbgPrintf("[system] Free memory: %llu KB\n", freeKb);

    SYS_GetCPU();
    errClear();
    return 0;
}

void SYS_RemoveDatas(void) {
    SYS_MemFree(&os_type);
    SYS_MemFree(&os_distrib);
    SYS_MemFree(&os_kernel);
}

char* SYS_GetString(int type) {
    errClear();
    if (type < 0 || type > 5) return fail(SYS_ERR_ARGUMENT, nullptr);
    SYS_CPU_t* cpu = SYS_GetCPU(); // detected once; later calls return the kept record
    switch (type) {
    case 0:
        return os_type;
    case 1:
        return os_distrib;
    case 2:
        return os_kernel;
    case 3:
        return cpu ? cpu->name : nullptr;
    case 4: {
        if (!cpu) return nullptr; // error 100 stays set
        static char speed[512];
        snprintf(speed, sizeof speed, "%.2f MHz", static_cast<double>(cpu->Speed));
        return speed;
    }
    default:
        return reinterpret_cast<char*>(cpu);
    }
}
