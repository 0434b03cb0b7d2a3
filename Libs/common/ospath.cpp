// Path conversion at the operating-system boundary.
#include "glider/ospath.h"

#include <climits>
#include <unistd.h>

namespace glider {

// Converts path separators between Windows and Linux form, judges names by their text alone, and
// finds the running program's file. staysInside accepts both slashes as separators, while folderOf
// splits at '/' only, so a backslashed path has to pass through toOsPath first.
std::string toOsPath(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string toSystemPath(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

bool isAbsoluteName(std::string_view name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool staysInside(std::string_view name) {
    if (isAbsoluteName(name)) return false;
    int depth = 0;
    size_t start = 0;
    // The bound is inclusive so that an empty last part is visited too; start then becomes size +
    // 1 and ends the loop.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            // Tested at every step: "../a" would end at depth 0 although it leaves the folder.
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::string executablePath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length comes from n.
    return std::string(buf, static_cast<size_t>(n));
}

std::string folderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash));
}

} // namespace glider
