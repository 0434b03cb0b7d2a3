// Threads and mutexes: cooperative stop through SYS_ThreadKill, the calling thread's record,
// ending a thread from inside, recursive locking, and the report of threads left running when
// Base stops (in a process of its own).
#include "services_fixture.h"

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

struct Worker {
    BaseApi* api;
    std::atomic<SYS_Thread_t*> self{nullptr};
    std::atomic<int> rounds{0};
    std::atomic<bool> returned{false};
    std::atomic<bool> pastExit{false};
};

// Polls its stop request until SYS_ThreadKill sets it.
void pollingWorker(void* arg) {
    auto* w = static_cast<Worker*>(arg);
    SYS_Thread_t* self = w->api->SYS_ThreadSelf();
    w->self = self;
    while (!w->api->SYS_ThreadExit(self)) {
        w->rounds++;
        w->api->SYS_Sleep(1);
    }
    w->returned = true;
}

// Ends itself through SYS_ThreadExit(NULL); nothing after that call runs.
void exitingWorker(void* arg) {
    auto* w = static_cast<Worker*>(arg);
    w->rounds++;
    w->api->SYS_ThreadExit(nullptr);
    w->pastExit = true;
}

TEST_F(BaseServices, PollingThreadIsStoppedByKill) {
    Worker w{&A};
    SYS_Thread_t* t = A.SYS_ThreadCreate(pollingWorker, &w, 0, "poller");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "poller");
    EXPECT_EQ(t->exit, 0);
    while (w.rounds < 3)
        usleep(1000); // it really runs
    SYS_Thread_t* handle = t;
    EXPECT_EQ(A.SYS_ThreadKill(&handle), 0);
    EXPECT_TRUE(w.returned) << "SYS_ThreadKill returned before the thread function did";
    EXPECT_EQ(w.self.load(), t) << "SYS_ThreadSelf in the thread names its own record";

    std::string log = logText();
    EXPECT_EQ(countOf(log, "[thread] create thread: \"poller\"\n"), 1u);
    EXPECT_EQ(countOf(log, "[thread] thread created: \"poller\" (priority: 0)\n"), 1u);
    EXPECT_EQ(countOf(log, "[thread] terminate thread: \"poller\"\n"), 1u);
}

TEST_F(BaseServices, EveryPriorityStartsAThread) {
    for (int priority : {-1, 0, 1, 2, 7}) {
        Worker w{&A};
        std::string name = "ranked" + std::to_string(priority);
        SYS_Thread_t* t = A.SYS_ThreadCreate(pollingWorker, &w, priority, name.c_str());
        ASSERT_NE(t, nullptr) << priority;
        EXPECT_EQ(A.SYS_ThreadKill(&t), 0);
        EXPECT_TRUE(w.returned) << priority;
        std::string line =
            "[thread] thread created: \"" + name + "\" (priority: " + std::to_string(priority) + ")\n";
        EXPECT_EQ(countOf(logText(), line), 1u) << line;
    }
}

TEST_F(BaseServices, ThreadExitWithoutRecordEndsTheCallingThread) {
    Worker w{&A};
    SYS_Thread_t* t = A.SYS_ThreadCreate(exitingWorker, &w, 0, "quitter");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(A.SYS_ThreadKill(&t), 0);
    EXPECT_EQ(w.rounds, 1);
    EXPECT_FALSE(w.pastExit);
}

TEST_F(BaseServices, ThreadCreateRefusesWhatCannotRun) {
    Worker w{&A};
    EXPECT_EQ(A.SYS_ThreadCreate(pollingWorker, &w, 0, ""), nullptr);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_NO_MEMORY);
    EXPECT_EQ(A.SYS_ThreadCreate(pollingWorker, &w, 0, nullptr), nullptr);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_NO_MEMORY);
    EXPECT_EQ(A.SYS_ThreadCreate(nullptr, &w, 0, "nothing"), nullptr);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_ARGUMENT);
    SYS_Thread_t* none = nullptr;
    EXPECT_EQ(A.SYS_ThreadKill(&none), -1);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_ARGUMENT);
    EXPECT_EQ(A.SYS_ThreadKill(nullptr), -1);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_ARGUMENT);
}

TEST_F(BaseServices, MutexCanBeLockedAgainByItsHolder) {
    SYS_Mutex_t m = A.SYS_MutexCreate();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(A.SYS_MutexLock(m), 0);
    EXPECT_EQ(A.SYS_MutexLock(m), 0); // a plain mutex would hang here
    EXPECT_EQ(A.SYS_MutexUnlock(m), 0);

    // Still held once: another thread must wait until the second unlock.
    std::atomic<bool> entered{false};
    std::thread other([&] {
        A.SYS_MutexLock(m);
        entered = true;
        A.SYS_MutexUnlock(m);
    });
    usleep(100 * 1000);
    EXPECT_FALSE(entered) << "the lock was free after one of two unlocks";
    EXPECT_EQ(A.SYS_MutexUnlock(m), 0);
    other.join();
    EXPECT_TRUE(entered);
    A.SYS_MutexDestroy(m);
}

TEST_F(BaseServices, EmptyMutexHandleLocksNothing) {
    EXPECT_EQ(A.SYS_MutexLock(nullptr), 0);
    EXPECT_EQ(A.SYS_MutexUnlock(nullptr), 0);
    A.SYS_MutexDestroy(nullptr);
    EXPECT_EQ(A.errGetLastError(), 0);
}

// The death tests below re-run this program for one test, so each gets a Base of its own.
class BaseServicesAlone : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

std::atomic<bool> lingerStop{false};

// Runs until told otherwise, without touching its record (released when Base stops).
void lingeringWorker(void*) {
    while (!lingerStop)
        usleep(1000);
}

TEST_F(BaseServicesAlone, ThreadLeftRunningIsReportedWhenBaseStops) {
    EXPECT_EXIT(
        {
            Services s;
            std::string why;
            if (!startBaseIn(&s, "", {"-v"}, &why)) {
                fprintf(stderr, "%s\n", why.c_str());
                _exit(2);
            }
            s.api.SYS_ThreadCreate(lingeringWorker, nullptr, 0, "lingering");
            Worker w{&s.api};
            SYS_Thread_t* done = s.api.SYS_ThreadCreate(pollingWorker, &w, 0, "finished");
            s.api.SYS_ThreadKill(&done);
            s.api.SYS_BaseDone();
            std::string log = logTextIn(s.dir);
            fprintf(stderr, "%s", log.c_str());
            bool named = countOf(log, "[thread] !!! Unterminated thread: \"lingering\"\n") == 1;
            bool onlyIt = countOf(log, "Unterminated thread") == 1;
            removeDir(s.dir);
            _exit(named && onlyIt ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Unterminated thread: \"lingering\"");
}

TEST_F(BaseServicesAlone, ThreadSelfOutsideTheRegistryEndsTheProgram) {
    EXPECT_EXIT(
        {
            Services s;
            std::string why;
            dup2(STDERR_FILENO, STDOUT_FILENO); // the "-c" echo becomes visible to the check
            if (!startBaseIn(&s, "", {"-c"}, &why)) _exit(2);
            static std::string dir = s.dir; // the program ends inside Base: tidy up on exit
            atexit([] { removeDir(dir); });
            s.api.SYS_ThreadSelf(); // the main thread was not started through Base
            _exit(0);
        },
        ::testing::ExitedWithCode(1), "\\[thread\\] \\(thread.cpp:[0-9]+\\) !!! list is NULL");
}

} // namespace
