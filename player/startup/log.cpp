// LogLine, LogText and ToCString: the player's texts into Base's log.
#include "startup/log.h"

#include <cstring>
#include <mutex>
#include <string>

#include "startup/base.h"

namespace {
char* pasStr = nullptr;  // the conversion buffer (Base tracked memory)
size_t pasStrLength = 0; // the longest text it was taken for
bool baseReleased = false;
} // namespace

void ToCStringRelease() {
    if (pasStr && SYS_MemFree && !baseReleased) SYS_MemFree(&pasStr);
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
        if (pasStr && SYS_MemFree) SYS_MemFree(&pasStr);
        pasStr = nullptr;
        pasStrLength = 0;
        if (SYS_MemGet) pasStr = static_cast<char*>(SYS_MemGet(static_cast<int>(s.size()) + 5, "PasStr"));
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
    if (!SYS_DbgLog || baseReleased) return;
    // The conversion buffer is one for the process: lines from two threads must not share it.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    SYS_DbgLog(ToCString(s));
}
