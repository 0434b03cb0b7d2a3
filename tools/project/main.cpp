// glider-project: project files (*.kap) as text and back.
//   glider-project text FILE.kap          prints the text form of the project file
//   glider-project build TEXT FILE.kap    writes the project file of the text, whole
//   glider-project check TEXT             only reads the text as a project
// Exit codes (sysexits): 0; 64 a wrong command line; 65 a file that cannot be read as a project or
// as its text (the message names the file, and the line and column in a text); 66 an input that
// does not exist or cannot be opened; 73 an output that cannot be written (nothing is left
// behind).
#include "kap/kap_text.h"
#include "kap/kap_write.h"

#include "glider/file_read.h"
#include "glider/ospath.h"

#include "write_whole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kUsage = 64, kDataError = 65, kNoInput = 66, kCannotCreate = 73;

int usage(const char* why) {
    std::fprintf(stderr,
                 "glider-project: %s\n"
                 "usage: glider-project text FILE.kap          print the text form of a project file\n"
                 "       glider-project build TEXT FILE.kap    write the project file of a text\n"
                 "       glider-project check TEXT             check a text\n",
                 why);
    return kUsage;
}

// A file's bytes: 0, or 66 with the message printed.
int readInput(const char* path, std::vector<uint8_t>* bytes) {
    std::string why;
    if (glider::readFile(path, bytes, &why) == 0) return 0;
    std::fprintf(stderr, "glider-project: %s: %s\n", path, why.c_str());
    return kNoInput;
}

// The text at `path` read as a project: 0, 65 or 66 with the message printed.
int readText(const char* path, KapFile* file) {
    std::vector<uint8_t> bytes;
    if (int code = readInput(path, &bytes)) return code;
    std::string why;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (KapFromText(text, path, file, &why) == 0) return 0;
    std::fprintf(stderr, "glider-project: %s\n", why.c_str());
    return kDataError;
}

int text(const char* path) {
    std::vector<uint8_t> bytes;
    if (int code = readInput(path, &bytes)) return code;
    KapFile file;
    std::string why;
    if (KapParse(bytes.data(), bytes.size(), &file, &why) != 0) {
        std::fprintf(stderr, "glider-project: %s: not a project file: %s\n", path, why.c_str());
        return kDataError;
    }
    const std::string out = KapToText(file);
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "glider-project: cannot write the text (%s)\n", std::strerror(errno));
        return kCannotCreate;
    }
    return 0;
}

int build(const char* textPath, const char* outPath) {
    KapFile file;
    if (int code = readText(textPath, &file)) return code;
    std::string why;
    if (!glider::writeWhole(glider::toOsPath(outPath), KapWrite(file), &why)) {
        std::fprintf(stderr, "glider-project: %s: %s\n", outPath, why.c_str());
        return kCannotCreate;
    }
    return 0;
}

int check(const char* textPath) {
    KapFile file;
    if (int code = readText(textPath, &file)) return code;
    size_t keys = 0;
    for (const auto& k : file.keys)
        keys += k.size();
    std::printf("%s: a project of %zu scene(s), %zu interface(s), %zu operator(s), %zu key(s)\n", textPath,
                file.scenePaths.size(), file.interfacePaths.size(), file.operators.size(), keys);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("no command");
    const std::string command = argv[1];
    if (command == "text") return argc == 3 ? text(argv[2]) : usage("text takes one project file");
    if (command == "build")
        return argc == 4 ? build(argv[2], argv[3]) : usage("build takes a text and a project file");
    if (command == "check") return argc == 3 ? check(argv[2]) : usage("check takes one text");
    return usage(("unknown command '" + command + "'").c_str());
}
