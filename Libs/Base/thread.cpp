// Threads on POSIX threads: a registry of the threads started through Base (thread_list, newest
// first, under its own lock), cooperative stopping (the thread polls SYS_ThreadExit and returns),
// the calling thread's record, and the report of threads still running when Base stops.
//
// Priorities are nice values of the new thread, relative to the creator's: -1 below normal (+5),
// 1 above normal (-5), 2 highest (-10); 0 and any other value keep the inherited default. Raising
// a priority needs a privilege most users lack; when the system refuses, the default stays.
#include "services.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

int SYS_HaveCS = 0;

namespace {

pthread_mutex_t SYS_ThreadGlobalLock;
bool globalLockMade = false;
SYS_List_t* thread_list = nullptr;
SYS_Mutex_t SYS__thread_list__lock = nullptr;

// What the new thread needs before it runs the caller's function.
struct thread_start_t {
    SYS_Thread_t* thread;
    int niceDelta;
};

int niceDeltaOf(int priority) {
    switch (priority) {
    case -1:
        return 5;
    case 1:
        return -5;
    case 2:
        return -10;
    default:
        return 0;
    }
}

// The record's stop request and kernel id are written by one thread and read by others (the
// compiler's atomic built-ins: the fields are plain members of a record Base shares).
int loadExit(SYS_Thread_t* t) {
    return __atomic_load_n(&t->exit, __ATOMIC_SEQ_CST);
}
long loadThreadId(SYS_Thread_t* t) {
    return __atomic_load_n(&t->thread_id, __ATOMIC_SEQ_CST);
}

void* threadEntry(void* p) {
    thread_start_t start = *static_cast<thread_start_t*>(p);
    delete static_cast<thread_start_t*>(p);
    long tid = static_cast<long>(gettid());
    __atomic_store_n(&start.thread->thread_id, tid, __ATOMIC_SEQ_CST);
    if (start.niceDelta != 0) {
        // On Linux the nice value belongs to the thread, named by its kernel id.
        errno = 0;
        int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        if (errno == 0) {
            nice += start.niceDelta;
            nice = nice < -20 ? -20 : (nice > 19 ? 19 : nice);
            (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice); // refused: default stays
        }
    }
    start.thread->proc(start.thread->arg);
    return nullptr;
}

void releaseRecord(SYS_Thread_t* t) {
    SYS_MemFree(&t->name);
    SYS_MemFree(&t);
}

} // namespace

int SYS_ThreadInit(void) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&SYS_ThreadGlobalLock, &attr);
    pthread_mutexattr_destroy(&attr);
    globalLockMade = true;
    // The try-lock test decides the mutex kind; POSIX always offers it.
    if (pthread_mutex_trylock(&SYS_ThreadGlobalLock) == 0) {
        pthread_mutex_unlock(&SYS_ThreadGlobalLock);
        SYS_HaveCS = 1;
    }
    SYS__thread_list__lock = SYS_MutexCreate();
    return 0;
}

void SYS_ThreadDone(void) {
    SYS_MutexDestroy(SYS__thread_list__lock);
    SYS__thread_list__lock = nullptr;
    if (globalLockMade) pthread_mutex_destroy(&SYS_ThreadGlobalLock);
    globalLockMade = false;
    for (SYS_List_t* n = thread_list; n; n = n->next) {
        auto* t = static_cast<SYS_Thread_t*>(n->data);
        SYS_DbgPrintf("[thread] !!! Unterminated thread: \"%s\"\n", t->name);
    }
    // Threads still running are neither stopped nor released: their records and list nodes stay
    // tracked blocks until the tracker frees everything; the registry starts empty again.
    thread_list = nullptr;
}

SYS_Thread_t* SYS_ThreadCreate(SYS_Thread_proc proc, void* arg, int priority, const char* name) {
    errClear();
    if (!proc) { // nothing to run: refused instead of starting a thread that would crash
        return fail(SYS_ERR_ARGUMENT, nullptr);
    }
    auto* t = static_cast<SYS_Thread_t*>(SYS_MemGet(sizeof(SYS_Thread_t), "SYS_ThreadCreate: new entry"));
    if (!t) return fail(SYS_ERR_NO_MEMORY, nullptr);
    memset(t, 0, sizeof *t);
    t->name = (name && *name) ? SYS_StrDup(name) : nullptr;
    if (!t->name) { // an empty name counts as a failed copy
        SYS_MemFree(&t);
        return fail(SYS_ERR_NO_MEMORY, nullptr);
    }
    t->proc = proc;
    t->arg = arg;

    SYS_MutexLock(SYS__thread_list__lock);
    SYS_List_t* list = SYS_ListAddFirst(thread_list, t);
    if (list) thread_list = list;
    SYS_MutexUnlock(SYS__thread_list__lock);
    if (!list) {
        releaseRecord(t);
        return fail(SYS_ERR_NO_MEMORY, nullptr);
    }

    SYS_DbgPrintf("[thread] create thread: \"%s\"\n", t->name);
    auto* start = new (std::nothrow) thread_start_t{t, niceDeltaOf(priority)};
    pthread_t handle;
    if (!start || pthread_create(&handle, nullptr, threadEntry, start) != 0) {
        // No thread came up: forget the record, so that nobody waits for it.
        delete start;
        SYS_MutexLock(SYS__thread_list__lock);
        thread_list = SYS_ListDelItem(thread_list, t);
        SYS_MutexUnlock(SYS__thread_list__lock);
        releaseRecord(t);
        return fail(SYS_ERR_NO_MEMORY, nullptr);
    }
    t->id = static_cast<uintptr_t>(handle);
    SYS_DbgPrintf("[thread] thread created: \"%s\" (priority: %d)\n", t->name, priority);
    return t;
}

int SYS_ThreadKill(SYS_Thread_t** thread) {
    errClear();
    if (!thread || !*thread) return fail(SYS_ERR_ARGUMENT, -1);
    SYS_Thread_t* t = *thread;
    auto handle = static_cast<pthread_t>(t->id);
    if (pthread_equal(handle, pthread_self())) {
        // A thread cannot wait for its own end; releasing its record now would pull it away
        // from under the running thread.
        return fail(SYS_ERR_ARGUMENT, -1);
    }
    SYS_DbgPrintf("[thread] terminate thread: \"%s\"\n", t->name);
    __atomic_store_n(&t->exit, 1, __ATOMIC_SEQ_CST);
    pthread_join(handle, nullptr);

    SYS_MutexLock(SYS__thread_list__lock);
    thread_list = SYS_ListDelItem(thread_list, t);
    SYS_MutexUnlock(SYS__thread_list__lock);
    releaseRecord(t);
    errClear(); // the list call's bookkeeping is not the caller's concern
    return 0;
}

int SYS_ThreadExit(SYS_Thread_t* thread) {
    errClear();
    if (!thread) pthread_exit(nullptr);
    return loadExit(thread);
}

SYS_Thread_t* SYS_ThreadSelf(void) {
    errClear();
    long self = static_cast<long>(gettid());
    SYS_Thread_t* found = nullptr;
    SYS_MutexLock(SYS__thread_list__lock);
    // A thread stores its id before its function runs; the pause keeps the original's grace
    // period for a thread that has only just been started.
    SYS_Sleep(25);
    for (SYS_List_t* n = thread_list; n && !found; n = n->next) {
        auto* t = static_cast<SYS_Thread_t*>(n->data);
        if (loadThreadId(t) == self) found = t;
    }
    SYS_MutexUnlock(SYS__thread_list__lock);
    if (!found) {
        SYS_DbgPrintf("[thread] (%s:%d) !!! list is NULL\n", "thread.cpp", __LINE__);
        exit(1);
    }
    return found;
}
