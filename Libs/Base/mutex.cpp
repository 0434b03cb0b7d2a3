// Mutexes: recursive POSIX mutexes, the "critical section" kind, so both kinds may be locked
// again by the thread that holds them. An empty handle locks and unlocks nothing.
//
// Lock and unlock deliberately leave the error code alone: the error code's own lock is one of
// these mutexes, and clearing the code from here would recurse into it.
#include "services.h"

#include <pthread.h>

SYS_Mutex_t SYS_MutexCreate(void) {
    errClear();
    // Both kinds are the same recursive mutex here; the description only tells them apart.
    const char* info = SYS_HaveCS ? "SYS_MutexCreate: CS" : "SYS_MutexCreate: Mutex";
    auto* m = static_cast<pthread_mutex_t*>(SYS_MemGet(sizeof(pthread_mutex_t), info));
    if (!m) return nullptr;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m, &attr);
    pthread_mutexattr_destroy(&attr);
    return m;
}

void SYS_MutexDestroy(SYS_Mutex_t m) {
    errClear();
    if (!m) return;
    pthread_mutex_destroy(static_cast<pthread_mutex_t*>(m));
    SYS_MemFree(&m);
}

int SYS_MutexLock(SYS_Mutex_t m) {
    if (m) pthread_mutex_lock(static_cast<pthread_mutex_t*>(m));
    return 0;
}

int SYS_MutexUnlock(SYS_Mutex_t m) {
    if (m) pthread_mutex_unlock(static_cast<pthread_mutex_t*>(m));
    return 0;
}
