// Threads on POSIX threads. (Being completed: registry, cooperative stop, priorities.)
#include "internal.h"

int SYS_ThreadInit(void) { return 0; }
void SYS_ThreadDone(void) {}
SYS_Thread_t* SYS_ThreadCreate(SYS_Thread_proc, void*, int, const char*) { errClear(); return nullptr; }
int SYS_ThreadKill(SYS_Thread_t**) { errClear(); return 0; }
int SYS_ThreadExit(SYS_Thread_t*) { errClear(); return 0; }
SYS_Thread_t* SYS_ThreadSelf(void) { errClear(); return nullptr; }
