// Mutexes: recursive POSIX mutexes, the "critical section" kind, so both kinds the design names
// may be locked again by the thread that holds them. An empty handle locks and unlocks nothing.
#include "internal.h"

#include <pthread.h>

SYS_Mutex_t SYS_MutexCreate(void) {
    errClear();
    auto* m = static_cast<pthread_mutex_t*>(SYS_MemGet(sizeof(pthread_mutex_t), "SYS_MutexCreate: CS"));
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
