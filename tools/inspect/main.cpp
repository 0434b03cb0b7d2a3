// glider-inspect FILE: prints a project file (*.kap), an interface file (*.ife) or a scene file (any
// other name starting with the chunk marker "Z!") as readable text. Other names are tried as a
// project first, then as an interface. Exit code 0 for a sound file, 1 for a damaged or unreadable
// one, 2 for a wrong command line.
#include "ife/ife_print.h"
#include "kap/kap_print.h"
#include "scx/scx_format.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

bool endsWith(const std::string& s, const char* suffix) {
    std::string x(suffix);
    if (s.size() < x.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - x.size() + i])) != x[i]) return false;
    return true;
}

// True when the file starts with the scene chunk marker.
bool isSceneFile(const std::string& path) {
    uint8_t head[2] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return ScxLooksLikeScene(head, n);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: glider-inspect FILE   (a project *.kap, an interface *.ife or a scene file)\n");
        return 2;
    }
    const std::string file = argv[1];
    std::string out;
    bool ok;
    if (endsWith(file, ".kap")) {
        ok = kapPrintFile(file, &out);
    } else if (endsWith(file, ".ife")) {
        ok = ifePrintFile(file, &out);
    } else if (isSceneFile(file)) {
        ok = ScxPrintFile(file, &out);
    } else {
        ok = kapPrintFile(file, &out);
        if (!ok) {
            std::string asInterface;
            if (ifePrintFile(file, &asInterface)) {
                ok = true;
                out = asInterface;
            }
        }
    }
    std::fputs(out.c_str(), ok ? stdout : stderr);
    return ok ? 0 : 1;
}
