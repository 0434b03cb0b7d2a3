// The debug log and the process-wide last-error code.
//
// The log is one text file written a line at a time: every line opens the file, appends and
// closes it again, so the log survives a crash. It is switched on by the options -v (file) and -c
// (file and standard output). The file name is made absolute when the log starts, so a program
// that changes its current directory afterwards still writes one log.
//
// The error code is one value for the whole process, guarded by its own lock. Every logging call
// clears it, so failure paths log first and set their code last.
#include "internal.h"

#include "glider/ospath.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <unistd.h>

int32_t dFlags = 0;
int32_t errCode = 0;

namespace {
char* dLog = nullptr; // tracked copy of the log file name (absolute, system form)
char dTmp[4096];      // the line being formatted, under the log lock
SYS_Mutex_t SYS__dLog__lock = nullptr;
SYS_Mutex_t SYS__errCode__lock = nullptr;

// The log file name as an absolute path in the system's form: a relative name is taken from the
// current directory now, once, and not each time a line is written.
std::string absoluteLogName(const char* name) {
    std::string os = glider::toOsPath(name);
    if (!os.empty() && os[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) os = std::string(cwd) + "/" + os;
    }
    return glider::toSystemPath(os);
}

void writeLine(const char* text) {
    if (dFlags & 2) {
        fputs(text, stdout);
        fflush(stdout);
    }
    if (!dLog) return;
    // A file that cannot be opened loses the line; logging goes on with the next one.
    FILE* f = fopen(glider::toOsPath(dLog).c_str(), "a");
    if (!f) return;
    fputs(text, f);
    fflush(f);
    fclose(f);
}
} // namespace

// ---- error code ---------------------------------------------------------------------------------

void errClear(void) {
    SYS_MutexLock(SYS__errCode__lock);
    errCode = 0;
    SYS_MutexUnlock(SYS__errCode__lock);
}

void errSetLastError(int code) {
    SYS_MutexLock(SYS__errCode__lock);
    errCode = code;
    SYS_MutexUnlock(SYS__errCode__lock);
}

int errGetLastError(void) {
    SYS_MutexLock(SYS__errCode__lock);
    int code = errCode;
    errCode = 0;
    SYS_MutexUnlock(SYS__errCode__lock);
    return code;
}

// ---- log ----------------------------------------------------------------------------------------

void SYS_DbgInit(void) {
    if (!SYS__errCode__lock) SYS__errCode__lock = SYS_MutexCreate();
    errClear();

    dFlags = 0;
    SYS_dl_UnsupSymbols = 0;
    SYS_dl_ShowErrors = 0;
    if (SYS_CfgGet("v", SYS_CFG_FLAG) > 0) dFlags = 1;
    if (SYS_CfgGet("c", SYS_CFG_FLAG) > 0) dFlags = 3;
    if (!dFlags) return;

    const char* name = reinterpret_cast<const char*>(SYS_CfgGet("debug-log", SYS_CFG_TEXT));
    if (!name || !*name) name = "debug.log";
    SYS_MemFree(&dLog);
    dLog = SYS_StrDup(absoluteLogName(name).c_str());
    if (dLog) remove(glider::toOsPath(dLog).c_str()); // each run starts a new log

    if (!SYS__dLog__lock) SYS__dLog__lock = SYS_MutexCreate();
    SYS_dl_UnsupSymbols = SYS_CfgGet("debug-dlsymbols", SYS_CFG_FLAG) > 0;
    SYS_dl_ShowErrors = SYS_CfgGet("debug-dlerrors", SYS_CFG_FLAG) > 0;

    SYS_DbgPrintf("\n--- zelin!quarvex framework v0.5\n");
    SYS_DbgPrintf("--- started : %s\n\n", SYS_CurrentTime());
    SYS_DetectSystem();
}

void SYS_DbgDone(void) {
    SYS_DbgPrintf("\n--- stoped : %s\n\n", SYS_CurrentTime());
    // Logging ends here: later calls write nothing and touch neither the name nor the lock.
    dFlags = 0;
    SYS_MemFree(&dLog);
    SYS_Mutex_t lock = SYS__dLog__lock;
    SYS__dLog__lock = nullptr;
    SYS_MutexDestroy(lock);
    // The error lock goes with the log, before the leak report, which would otherwise name it as
    // a leak of every run. Until the next start, locking the empty handle does nothing.
    lock = SYS__errCode__lock;
    SYS__errCode__lock = nullptr;
    SYS_MutexDestroy(lock);
}

static void dbgWrite(const char* format, va_list ap) {
    errClear();
    if (!(dFlags & 1)) return;
    SYS_Mutex_t lock = SYS__dLog__lock;
    SYS_MutexLock(lock);
    vsnprintf(dTmp, sizeof dTmp, format, ap);
    dTmp[sizeof dTmp - 1] = '\0';
    writeLine(dTmp);
    SYS_MutexUnlock(lock);
}

void SYS_DbgPrintf(const char* format, ...) {
    if (!format) {
        errClear();
        return;
    }
    va_list ap;
    va_start(ap, format);
    dbgWrite(format, ap);
    va_end(ap);
}

void SYS_DbgLog(const char* str) {
    SYS_DbgPrintf("%s", str ? str : "");
}
