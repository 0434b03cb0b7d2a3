// LogLine, LogText and ToCString: the player's texts into Base's log.
#include "log/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {
const SYS_Api_t* base = nullptr;
char* pasStr = nullptr;  // the conversion buffer (Base tracked memory)
size_t pasStrLength = 0; // the longest text it was taken for
bool baseReleased = false;
} // namespace

void LogUseBase(const SYS_Api_t* api) {
    base = api;
}

void ToCStringRelease() {
    if (pasStr && base && base->SYS_MemFree && !baseReleased) base->SYS_MemFree(&pasStr);
    pasStr = nullptr;
    pasStrLength = 0;
}

void LogBaseReleased() {
    // The block went with Base's other blocks; using it again would write into freed memory.
    pasStr = nullptr;
    pasStrLength = 0;
    baseReleased = true;
}

const char* ToCString(std::string_view s) {
    s = s.substr(0, kShortStringLength);
    if (baseReleased) return "";
    if (!pasStr || s.size() > pasStrLength) {
        if (pasStr && base && base->SYS_MemFree) base->SYS_MemFree(&pasStr);
        pasStr = nullptr;
        pasStrLength = 0;
        if (base && base->SYS_MemGet)
            pasStr = static_cast<char*>(base->SYS_MemGet(static_cast<int>(s.size()) + 5, "PasStr"));
        if (!pasStr) return "";
        pasStrLength = s.size();
    }
    std::memcpy(pasStr, s.data(), s.size());
    pasStr[s.size()] = '\0';
    return pasStr;
}

void LogLine(std::string_view s) {
    std::string line(s.substr(0, kShortStringLength));
    // The line feed shares the short string with the text: a full one has no room left for it.
    if (line.size() < kShortStringLength) line += '\n';
    LogText(line);
}

void LogText(std::string_view s) {
    if (!base || !base->SYS_DbgLog || baseReleased) return;
    // The conversion buffer is one for the process: lines from two threads must not share it.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    base->SYS_DbgLog(ToCString(s));
}

void EndWithLoadError(std::string_view tag, std::string_view text, int code) {
    LogLine(std::string(tag) + std::string(text));
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    std::exit(code);
}
