// In-process stand-ins for Base's log and tracked memory.
#include "fake_base.h"

#include <cstdio>
#include <cstdlib>

#include "log/log.h"
#include "startup/base.h"

std::string FakeBase::log;
int FakeBase::blocksTaken = 0;
int FakeBase::blocksFreed = 0;
bool FakeBase::toStderr = false;

namespace {

// A child process in an exit test cannot hand its string back, so its log has to go to stderr.
void fakeDbgLog(const char* s) {
    if (FakeBase::toStderr)
        fputs(s, stderr);
    else
        FakeBase::log += s;
}

void* fakeMemGet(int size, const char*) {
    ++FakeBase::blocksTaken;
    return malloc(static_cast<size_t>(size));
}

// Takes the address of the caller's pointer, not the block, and nulls that pointer. A second call
// on the same variable therefore returns early and is not counted.
void fakeMemFree(void* p) {
    void** var = static_cast<void**>(p);
    if (!var || !*var) return;
    ++FakeBase::blocksFreed;
    free(*var);
    *var = nullptr;
}

} // namespace

// Each call starts a fresh log and zero counts, so blocks taken before it are missing from
// blocksTaken but still count when freed.
void installFakeBase(bool logToStderr) {
    FakeBase::log.clear();
    FakeBase::blocksTaken = FakeBase::blocksFreed = 0;
    FakeBase::toStderr = logToStderr;
    LogUseBase(&baseApi);
    SYS_DbgLog = fakeDbgLog;
    SYS_MemGet = fakeMemGet;
    SYS_MemFree = fakeMemFree;
}
