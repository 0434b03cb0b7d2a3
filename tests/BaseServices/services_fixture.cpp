// Starting Base for the service tests, and reading what it logged.
#include "services_fixture.h"

#include "glider/ospath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

bool startBaseIn(Services* s, const std::string& dir, const std::vector<std::string>& options,
                 std::string* why) {
    s->dir = dir.empty() ? makeTempDir("services", true) : dir;
    if (s->dir.empty()) {
        *why = "no temporary folder";
        return false;
    }
    if (!baseLoad(&s->api, why)) return false;
    // The program path names the temporary folder, so that Base's program folder (where language
    // files are looked up) is ours alone.
    static std::vector<std::string> words;
    static std::vector<char*> argv;
    words.assign(1, glider::toSystemPath(s->dir + "/glider"));
    words.insert(words.end(), options.begin(), options.end());
    argv.clear();
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    s->api.SYS_BaseInit(s->api.lib, static_cast<int>(words.size()), argv.data(), &s->api.cpu);
    s->ok = true;
    return true;
}

Services& services() {
    static Services s;
    static bool started = false;
    static std::string why;
    if (!started) {
        started = startBaseIn(&s, "", {"-v"}, &why);
        if (!started) ADD_FAILURE() << why;
        // The log stays open to the end; the folder goes when the program ends.
        atexit([] { removeDir(services().dir); });
    }
    return s;
}

std::string logTextIn(const std::string& dir) {
    return readFile(dir + "/debug.log");
}
std::string logText() {
    return logTextIn(services().dir);
}

size_t countOf(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        n++;
    return n;
}

void removeDir(const std::string& dir) {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

bool writeProgramFile(const std::string& name, const std::string& content) {
    std::ofstream out(services().dir + "/" + name, std::ios::binary);
    out << content;
    return static_cast<bool>(out);
}
