// Stand-ins for the Base functions that cpu.cpp uses; see fake_base.h.
#include "fake_base.h"

#include "internal.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::string logText;
std::set<std::string> optionFlags;
uint32_t now = 1000;
int code = 0;
} // namespace

namespace fake {
std::string& log() {
    return logText;
}
std::set<std::string>& flags() {
    return optionFlags;
}
uint32_t& clock() {
    return now;
}
int errorCode() {
    return code;
}
void reset() {
    logText.clear();
    optionFlags.clear();
    now = 1000;
    code = 0;
}
} // namespace fake

void errClear(void) {
    code = 0;
}
void errSetLastError(int c) {
    code = c;
}
int errGetLastError(void) {
    // Reading also clears, so a second call in a row returns 0; fake::errorCode() looks without
    // clearing.
    int c = code;
    code = 0;
    return c;
}

void SYS_DbgPrintf(const char* format, ...) {
    // Clearing here means that an error set before a log call is lost, so callers must set theirs
    // after logging.
    code = 0;
    char line[4096];
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    logText += line;
}

intptr_t SYS_CfgGet(const char* name, int type) {
    code = 0;
    return type == SYS_CFG_FLAG && optionFlags.count(name) ? 1 : 0;
}

void SYS_Sleep(int ms) {
    code = 0;
    // A negative value would turn into a huge unsigned step, so only positive ones move the clock:
    // 250 takes 1000 to 1250.
    if (ms > 0) now += static_cast<uint32_t>(ms);
}

uint32_t base_timeGetTime(void) {
    return now;
}
