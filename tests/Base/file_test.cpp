// Files: open kinds, names, reads and writes, lines, and closing at shutdown.
#include "base_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// Checks opening, reading, writing, seeking and closing files through SYS_File_t handles, and
// asking for the size or presence of a file by name. Relative names lead to the run's folder,
// which is current after start, so the tests can prepare and inspect the same files with ofstream
// and readFile. Base keeps its open handles in a list: SYS_FileClose takes one out, and the
// shutdown closes the rest. Error codes are read right after the call, because reading clears
// them.
TEST(Files, TextModeAndBackslashNames) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    ASSERT_EQ(mkdir((run.dir + "/data").c_str(), 0755), 0);
    std::ofstream(run.dir + "/data/part1.kap") << "line one\r\nline two\nlast";
    SYS_File_t* f = run.api.SYS_FileOpen("data/part1.kap", SYS_FILE_TEXT);
    ASSERT_NE(f, nullptr);
    // The handle keeps the name in backslash form although it was opened with '/', and type keeps
    // the kind asked for, 8 for text.
    EXPECT_STREQ(f->name, "data\\part1.kap");
    EXPECT_EQ(f->type, 8);
    char buf[64];
    // Both line ends, \r\n and \n, are cut off. A last line without a line end still comes back,
    // and only the call after it gives null.
    EXPECT_STREQ(run.api.SYS_FileGetStr(f, buf, sizeof buf), "line one");
    EXPECT_STREQ(run.api.SYS_FileGetStr(f, buf, sizeof buf), "line two");
    EXPECT_STREQ(run.api.SYS_FileGetStr(f, buf, sizeof buf), "last");
    EXPECT_EQ(run.api.SYS_FileGetStr(f, buf, sizeof buf), nullptr);
    EXPECT_EQ(run.api.SYS_FileGetStr(f, nullptr, 10), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    run.api.SYS_FileClose(f);
    // The same file through a backslash name.
    f = run.api.SYS_FileOpen("data\\part1.kap", SYS_FILE_READ);
    ASSERT_NE(f, nullptr);
    run.api.SYS_FileClose(f);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Files, MissingFileLogsTheModeAndReason) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    EXPECT_EQ(run.api.SYS_FileOpen("missing/file.bin", SYS_FILE_READ), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 1);
    std::string log = run.file("debug.log");
    // The line holds the open mode made from the kind and the system's own error text and number.
    // Base's code for the same failure is 1, not the system's 2.
    EXPECT_NE(log.find("[file] file open error: missing\\file.bin (rb) -> No such file or directory (2)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Files, WriteReadSeekAndShortRead) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    std::string data(4096, '\0');
    // Since 7 is odd, the bytes repeat only after 256 places, so a read from a wrong offset such
    // as 0 instead of 100 brings other bytes and is noticed.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    SYS_File_t* f = run.api.SYS_FileOpen("out.bin", SYS_FILE_WRITE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(run.api.SYS_FileWrite(f, data.data(), 4096), 0);
    EXPECT_EQ(run.api.SYS_FilePutStr(f, "%s=%d", "x", 5), 0);
    run.api.SYS_FileClose(f);
    // The formatted text is x=5, three bytes written without a closing zero.
    EXPECT_EQ(run.api.SYS_FileSize("out.bin"), 4096 + 3);
    EXPECT_EQ(run.api.SYS_FileExist("out.bin"), 1);
    // A folder counts as existing too.
    EXPECT_EQ(run.api.SYS_FileExist("."), 1);
    EXPECT_EQ(run.api.SYS_FileExist("nope.bin"), 0);
    EXPECT_EQ(run.api.SYS_FileSize("nope.bin"), -1);
    EXPECT_EQ(run.api.errGetLastError(), 1);

    f = run.api.SYS_FileOpen("out.bin", SYS_FILE_READ);
    ASSERT_NE(f, nullptr);
    char buf[100];
    EXPECT_EQ(run.api.SYS_FileSeek(f, 100), 0);
    EXPECT_EQ(run.api.SYS_FileRead(f, buf, 100), 0);
    EXPECT_EQ(memcmp(buf, data.data() + 100, 100), 0);
    // 100 bytes asked 40 bytes before the end.
    EXPECT_EQ(run.api.SYS_FileSeek(f, 4096 + 3 - 40), 0);
    // The seek went to 4059 of 4099 bytes, so only 40 are left. A read that cannot be filled fails
    // as a whole with -1 and code 3; the result does not tell how many bytes came.
    EXPECT_EQ(run.api.SYS_FileRead(f, buf, 100), -1);
    EXPECT_EQ(run.api.errGetLastError(), 3);
    EXPECT_EQ(run.api.SYS_FileRead(f, buf, -5), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    run.api.SYS_FileClose(f);

    // A null handle gives code 1 from read, write, seek and close, but 10 from SYS_FilePutStr.
    EXPECT_EQ(run.api.SYS_FileRead(nullptr, buf, 1), -1);
    EXPECT_EQ(run.api.errGetLastError(), 1);
    EXPECT_EQ(run.api.SYS_FileWrite(nullptr, buf, 1), -1);
    EXPECT_EQ(run.api.errGetLastError(), 1);
    EXPECT_EQ(run.api.SYS_FileSeek(nullptr, 0), -1);
    EXPECT_EQ(run.api.errGetLastError(), 1);
    EXPECT_EQ(run.api.SYS_FilePutStr(nullptr, "x"), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    run.api.SYS_FileClose(nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 1);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Files, ModeTexts) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    std::ofstream(run.dir + "/in.txt") << "abc";
    // Kind 0x18 creates (truncates) a text file for writing and reading.
    SYS_File_t* f = run.api.SYS_FileOpen("in.txt", SYS_FILE_WRITE | SYS_FILE_TEXT);
    ASSERT_NE(f, nullptr);
    run.api.SYS_FileClose(f);
    // Nothing was written, so the empty file shows that the open alone cut off the old text.
    EXPECT_EQ(run.file("in.txt"), "");
    // Kind 8 reads text only: a write does not get through (4, no error code).
    std::ofstream(run.dir + "/in.txt") << "abc";
    f = run.api.SYS_FileOpen("in.txt", SYS_FILE_TEXT);
    ASSERT_NE(f, nullptr);
    // The 4 is neither the 0 of a good write nor the -1 of a bad handle. A caller has to look at
    // the result, as the error code stays 0.
    EXPECT_EQ(run.api.SYS_FileWrite(f, "zz", 2), 4);
    EXPECT_EQ(run.api.errGetLastError(), 0);
    run.api.SYS_FileClose(f);
    EXPECT_EQ(run.file("in.txt"), "abc");
}

TEST(Files, DoneClosesWhatIsLeftOpen) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    SYS_File_t* a = run.api.SYS_FileOpen("a.bin", SYS_FILE_WRITE);
    SYS_File_t* b = run.api.SYS_FileOpen("b.bin", SYS_FILE_WRITE);
    ASSERT_TRUE(a && b);
    run.api.SYS_FileWrite(b, "data", 4);
    run.api.SYS_FileClose(a); // closing one leaves the other in the list
    // b is still open here. Its four bytes may wait in a buffer until the shutdown closes the
    // file, so the content check below also proves that the close took place.
    std::string report = run.stop();
    EXPECT_EQ(readFile(run.dir + "/b.bin"), "data");
    // The log line is looked for in two parts, because the source line number between them may
    // change.
    EXPECT_NE(readFile(run.dir + "/debug.log").find("[file] (file.cpp:"), std::string::npos);
    EXPECT_NE(readFile(run.dir + "/debug.log").find(") close all files...\n"), std::string::npos);
    EXPECT_NE(report.find(kNoLeaks), std::string::npos) << report;
}

} // namespace
