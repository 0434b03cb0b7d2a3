// glider-inspect FILE: prints every kind of file the player reads as readable text: a project file
// (*.kap), an interface file (*.ife), a scene file (any other name starting with the chunk marker
// "Z!") and the header and levels of a texture (TGA, PNG, JPEG, DDS, DDZ, known by their signature
// or, for TGA, the name). Other names are tried as a project first, then as an interface. Exit code 0 for a
// sound file, 1 for a damaged or unreadable one, 2 for a wrong command line.
#include "ife/ife_print.h"
#include "kap/kap_print.h"
#include "scx/scx_format.h"
#include "texture_print.h"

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

// The first bytes of the file (fewer when it is shorter or cannot be read).
size_t readHead(const std::string& path, uint8_t (&head)[16]) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(
            stderr,
            "usage: glider-inspect FILE   (a project *.kap, an interface *.ife, a scene file or a texture:\n"
            "                              TGA, PNG, JPEG, DDS, DDZ)\n");
        return 2;
    }
    const std::string file = argv[1];
    std::string out;
    bool ok;
    uint8_t head[16] = {};
    const size_t headSize = readHead(file, head);
    if (textureKindOf(head, headSize, file) != TextureKind::None) {
        ok = texturePrintFile(file, &out);
    } else if (endsWith(file, ".kap")) {
        ok = KapPrintFile(file, &out);
    } else if (endsWith(file, ".ife")) {
        ok = IfePrintFile(file, &out);
    } else if (ScxLooksLikeScene(head, headSize)) {
        ok = ScxPrintFile(file, &out);
    } else {
        ok = KapPrintFile(file, &out);
        if (!ok) {
            std::string asInterface;
            if (IfePrintFile(file, &asInterface)) {
                ok = true;
                out = asInterface;
            }
        }
    }
    std::fputs(out.c_str(), ok ? stdout : stderr);
    return ok ? 0 : 1;
}
