// The tracked allocator: blocks, releases, resizing, the leak report and dumps.
#include "base_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the allocator that keeps a list of its live blocks, each with a short description.
// SYS_MemGet and SYS_StrDup add a block. SYS_MemFree and SYS_MemRealloc take the address of the
// caller's variable, so that they can empty or update it, and they refuse a block that is not in
// the list. stop returns the report of what is still live, newest first, so a test that expects
// kNoLeaks must release its blocks before, while the report tests leave some on purpose.
TEST(Memory, ZeroSizeGivesEmptyWithoutError) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    // The 4 shows that a size of 0 clears the code: null with code 0 is no error, while a negative
    // size gives null with code 5.
    run.api.errSetLastError(4);
    EXPECT_EQ(run.api.SYS_MemGet(0, "nothing"), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 0);
    EXPECT_EQ(run.api.SYS_MemGet(-1, "negative"), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 5);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Memory, BlocksAreUsableSizedAndReleasedThroughTheVariable) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    auto* p = static_cast<char*>(run.api.SYS_MemGet(100, "block"));
    ASSERT_NE(p, nullptr);
    // Blocks begin on a 16-byte boundary, which aligned SSE loads and stores need.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    memset(p, 0xAB, 100);
    EXPECT_EQ(run.api.SYS_MemSize(p), 100);
    run.api.SYS_MemFree(&p);
    EXPECT_EQ(p, nullptr);
    run.api.SYS_MemFree(&p); // an empty variable: nothing happens
    run.api.SYS_MemFree(nullptr);
    EXPECT_EQ(run.api.SYS_MemSize(nullptr), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Memory, ReleasingADeadOrForeignBlockReportsAndReleasesNothing) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    void* keep = run.api.SYS_MemGet(10, "kept");
    void* p = run.api.SYS_MemGet(20, "twice");
    // SYS_MemFree empties the variable it is given, so a second one has to keep the old address
    // for the double release below.
    void* copy = p;
    run.api.SYS_MemFree(&p);
    void* foreign = malloc(64); // never tracked
    // This holds the address of a local variable, so a release that went through would hit the
    // stack.
    void* stackVar = &keep;
    testing::internal::CaptureStderr();
    run.api.SYS_MemFree(&copy);
    run.api.SYS_MemFree(&foreign);
    run.api.SYS_MemFree(&stackVar);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(copy, nullptr); // left unchanged
    EXPECT_NE(foreign, nullptr);
    size_t first = err.find("\n\n!!! Memory handler already released, or corrupted.\n\n");
    EXPECT_NE(first, std::string::npos) << err;
    // The search goes on 10 characters after the first hit, past the start of that message, so it
    // can only find a further one.
    EXPECT_NE(err.find("!!! Memory handler already released", first + 10), std::string::npos);
    std::string log = run.file("debug.log");
    EXPECT_NE(log.find("\n!!! memory handler already released or corrupted: 0x"), std::string::npos);
    EXPECT_NE(log.find("!!!  - info: '"), std::string::npos);
    EXPECT_EQ(run.api.SYS_MemSize(keep), 10); // the live block is untouched
    // Base refused this block, so it still belongs to the test and goes back to the system here.
    free(foreign);
    run.api.SYS_MemFree(&keep);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

// The program really ends, so the block runs in a child process. There, 3 stands for a failed
// start and 0 for a second release that did not stop the program; only 1 with the message passes.
TEST(Memory, DebugDfreeStopsTheProgramWithCode1) {
    EXPECT_EXIT(
        {
            BaseRun run;
            if (!run.start({"-debug-dfree"})) exit(3);
            void* p = run.api.SYS_MemGet(8, "once");
            void* copy = p;
            run.api.SYS_MemFree(&p);
            run.api.SYS_MemFree(&copy);
            exit(0);
        },
        testing::ExitedWithCode(1), "Memory handler already released, or corrupted.");
}

TEST(Memory, ReallocCases) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    // No variable at all.
    EXPECT_EQ(run.api.SYS_MemRealloc(nullptr, 10, "x"), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    // An empty variable gets a new block; the result is empty.
    void* p = nullptr;
    // Null does not mean failure here. The new block is found only in p, so a caller has to look
    // at the variable and not just at the result.
    EXPECT_EQ(run.api.SYS_MemRealloc(&p, 16, "grown"), nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(run.api.SYS_MemSize(p), 16);
    // Two blocks made after p put its record behind others in the list, so the resize below has to
    // keep the links on that side right. This one is left live for the report.
    run.api.SYS_MemGet(4, "older");
    void* newer = run.api.SYS_MemGet(4, "newer");
    // Growing keeps the contents, the place in the list, and updates the variable.
    memcpy(p, "0123456789abcdef", 16);
    // Growing from 16 bytes to 1048576 makes a move to another address likely. The new description
    // is not taken over: the report still says grown.
    void* q = run.api.SYS_MemRealloc(&p, 1 << 20, "ignored");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(p, q);
    EXPECT_EQ(memcmp(q, "0123456789abcdef", 16), 0);
    EXPECT_EQ(run.api.SYS_MemSize(q), 1 << 20);
    // Size 0 releases.
    EXPECT_EQ(run.api.SYS_MemRealloc(&newer, 0, "x"), nullptr);
    EXPECT_EQ(newer, nullptr);
    // A foreign block is refused.
    int local = 0;
    void* foreign = &local;
    EXPECT_EQ(run.api.SYS_MemRealloc(&foreign, 10, "x"), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    std::string report = run.stop();
    // The list is intact after the move: newest first, the resized block first.
    EXPECT_NE(report.find("Unreleased memory:\n\nolder -> 4 bytes\ngrown -> 1048576 bytes\n"),
              std::string::npos)
        << report;
}

TEST(Memory, LeakReportNamesLiveBlocksNewestFirst) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    run.api.SYS_MemGet(10, "first block");
    run.api.SYS_MemGet(20, "second block");
    char* s = run.api.SYS_StrDup("hello");
    ASSERT_NE(s, nullptr);
    // The size counts the closing zero, 5 + 1 = 6. The description in the report is made from the
    // text itself.
    EXPECT_EQ(run.api.SYS_MemSize(s), 6);
    std::string report = run.stop();
    EXPECT_EQ(report.rfind("\n--- zelin!quarvex memory manager\n--- started : ", 0), 0u) << report;
    EXPECT_NE(report.find("Unreleased memory:\n\n"
                          "Str: 'hello' -> 6 bytes\n"
                          "second block -> 20 bytes\n"
                          "first block -> 10 bytes\n"
                          "\n--- stoped : "),
              std::string::npos)
        << report;
}

// Threads allocate, resize and release blocks and open and close files at the same time (the
// player's frame writer does so beside the main thread): the shared lists stay whole, every block
// keeps its bytes, and nothing is left at the end.
TEST(Memory, BlocksAndFilesFromManyThreadsAtOnce) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    BaseApi& a = run.api;
    constexpr int kThreads = 4, kRounds = 20000;
    // Each thread counts in its own element, so the counters need no lock; they are read after all
    // threads have been joined.
    std::vector<int> damaged(kThreads, 0), failed(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. The captured
        // references stay valid, as the joins come before the end of the test.
        threads.emplace_back([&a, t, &damaged, &failed] {
            const std::string name = "thread" + std::to_string(t) + ".txt";
            for (int i = 0; i < kRounds; ++i) {
                // The sizes run from 16 to 215, and t shifts them so that the threads differ in
                // the same round: in round 30, thread 0 asks for 26 bytes and thread 1 for 27.
                const int size = 16 + (i * 7 + t) % 200;
                auto* p = static_cast<uint8_t*>(a.SYS_MemGet(size, "worker block"));
                auto* q = static_cast<uint8_t*>(a.SYS_MemGet(size / 2 + 1, "second block"));
                if (!p || !q) {
                    ++failed[t];
                    continue;
                }
                // The fill is t + 1, so it is never 0 and differs from thread to thread, and bytes
                // written over by another thread are found. After the growth to three times the
                // size only the first part is compared, because only that was filled.
                memset(p, t + 1, static_cast<size_t>(size));
                a.SYS_MemRealloc(&p, size * 3, "worker block");
                for (int k = 0; k < size; ++k)
                    damaged[t] += p[k] != t + 1;
                a.SYS_MemFree(&q);
                a.SYS_MemFree(&p);
                // This happens in 40 of the 20000 rounds of a thread, so the list of open files
                // changes beside the list of blocks. Each thread has its own file name and does
                // not write over another's file.
                if (i % 500 == 0) {
                    SYS_File_t* f = a.SYS_FileOpen(name.c_str(), SYS_FILE_WRITE);
                    if (f)
                        a.SYS_FileClose(f);
                    else
                        ++failed[t];
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(damaged[t], 0) << "thread " << t;
        EXPECT_EQ(failed[t], 0) << "thread " << t;
    }
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Memory, DescriptionsAreCutTo79Characters) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    std::string longText(200, 'd');
    run.api.SYS_MemGet(1, longText.c_str());
    char* s = run.api.SYS_StrDup(longText.c_str());
    // Only the description is cut; the copied text is whole, which makes the 200 + 1 = 201 bytes
    // in the report.
    EXPECT_EQ(std::string(s), longText);
    std::string report = run.stop();
    EXPECT_NE(report.find(std::string(79, 'd') + " -> 1 bytes\n"), std::string::npos);
    // The opening Str: ' takes 6 of the 79 characters, which leaves 73 for the text, and the
    // closing quote is cut off.
    EXPECT_NE(report.find("Str: '" + std::string(73, 'd') + " -> 201 bytes\n"), std::string::npos) << report;
}

TEST(Memory, ReportWithoutOptionNamesAndFileErrors) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    // With no name the report goes to debug.mem in the current folder, and not to the leaks.mem
    // named by -mf.
    run.api.SYS_MemInfo(nullptr);
    // The option words are live while Base runs.
    EXPECT_NE(run.file("debug.mem").find("Unreleased memory:\n\n"), std::string::npos);
    EXPECT_NE(run.file("debug.mem").find("SYS_CfgAdd -> "), std::string::npos);
    EXPECT_NE(run.file("debug.log").find("[mem] dump allocation list to 'debug.mem'.\n"), std::string::npos);
    // The folders do not exist, so the report cannot be created; code 9 is what tells the caller.
    run.api.SYS_MemInfo("no\\such\\folder\\x.mem");
    EXPECT_EQ(run.api.errGetLastError(), 9);
}

TEST(Memory, AllocationLogOption) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v", "-debug-memalloc"}));
    void* p = run.api.SYS_MemGet(12, "logged block");
    std::string log = run.file("debug.log");
    size_t at = log.find("[mem]  - allocated: 0x");
    ASSERT_NE(at, std::string::npos);
    // The first such line may belong to a block that Base made for itself, so the description is
    // looked for from there on and not in that line alone.
    EXPECT_NE(log.find(" 'logged block'\n", at), std::string::npos) << log;
    run.api.SYS_MemFree(&p);
}

TEST(Memory, DumpWritesTheBlockToAFileNamedAfterIt) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    auto* p = static_cast<char*>(run.api.SYS_MemGet(5, "dump/me"));
    // The zero in the middle shows that the dump goes by the block's size of 5 and does not stop
    // where a text would end. The expected string is given its length for the same reason.
    memcpy(p, "ab\0cd", 5);
    run.api.SYS_MemDump(p);
    // The file name comes from the description, where '/' would name a folder, so dump/me becomes
    // dump_me.
    EXPECT_EQ(run.file("dump_me.memdump"), std::string("ab\0cd", 5));
    run.api.SYS_MemDump(nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    run.api.SYS_MemFree(&p);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Memory, MachineMemory) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    // The amounts depend on the machine, so only their sign and their relation to each other are
    // checked.
    int total = run.api.SYS_MemTotal();
    int avail = run.api.SYS_MemAvail();
    EXPECT_GT(total, 0);
    EXPECT_GT(avail, 0);
    EXPECT_LE(avail, total);
}

} // namespace
