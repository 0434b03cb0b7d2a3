// The system description as a program sees it: the log lines written when logging starts, the
// texts of SYS_GetString and the processor record, and the "disable-sse" option.
#include "services_fixture.h"

#include <cstdio>
#include <cctype>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The text after `prefix` up to the line end, or "" when no line starts with it.
std::string lineAfter(const std::string& log, const std::string& prefix) {
    // The search is not tied to a line start, so the prefix must be distinctive; the first match
    // counts.
    size_t at = log.find(prefix);
    if (at == std::string::npos) return {};
    at += prefix.size();
    // On a last line with no line end find gives npos, and the huge length is cut to what is left.
    return log.substr(at, log.find('\n', at) - at);
}

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    // isdigit is undefined for most negative values, hence the cast to unsigned char.
    for (char c : s)
        if (!isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

TEST_F(BaseServices, LogDescribesTheSystemAndTheProcessor) {
    std::string log = logText();
    utsname uts;
    ASSERT_EQ(uname(&uts), 0);
    EXPECT_EQ(countOf(log, "[system] --- OS\n"), 1u);
    EXPECT_EQ(countOf(log, std::string("[system] OS type: ") + uts.sysname + "\n"), 1u);
    EXPECT_EQ(countOf(log, "[system] Distrib: "), 1u);
    EXPECT_EQ(countOf(log, std::string("[system] Kernel version: ") + uts.release + "\n"), 1u);
    std::string total = lineAfter(log, "[system] Total memory: ");
    // Guards the subtraction below, which would wrap around for a shorter text. For "16384 KB" the
    // last three characters are " KB" and "16384" remains.
    ASSERT_GT(total.size(), 3u);
    EXPECT_EQ(total.substr(total.size() - 3), " KB");
    total.resize(total.size() - 3);
    ASSERT_TRUE(allDigits(total)) << total;
    EXPECT_GT(std::stoull(total), 0u);
    std::string free = lineAfter(log, "[system] Free memory: ");
    ASSERT_GT(free.size(), 3u);
    EXPECT_TRUE(allDigits(free.substr(0, free.size() - 3)) && free.ends_with(" KB")) << free;

    EXPECT_EQ(countOf(log, "[cpu] --- CPU\n"), 1u);
    ASSERT_NE(A.cpu, nullptr);
    char line[400];
    snprintf(line, sizeof line, "[cpu] %s (%d:%d:%d)\n", A.cpu->name, A.cpu->Type, A.cpu->Model,
             A.cpu->Stepping);
    EXPECT_EQ(countOf(log, line), 1u) << line;
    EXPECT_EQ(countOf(log, "[cpu] Brand: "), 1u);
    std::string features = lineAfter(log, "[cpu]  - ");
    EXPECT_NE(features.find("[sse2] "), std::string::npos)
        << "the feature line lists the extensions an x86-64 processor has: " << features;
}

TEST_F(BaseServices, GetStringGivesTheDescriptionTexts) {
    utsname uts;
    ASSERT_EQ(uname(&uts), 0);
    EXPECT_STREQ(A.SYS_GetString(0), uts.sysname);
    EXPECT_NE(A.SYS_GetString(1), nullptr);
    EXPECT_STREQ(A.SYS_GetString(2), uts.release);
    ASSERT_NE(A.cpu, nullptr);
    // Pointers are compared: type 3 returns the record's own name field, and type 5 below returns
    // the record itself as a text pointer.
    EXPECT_EQ(A.SYS_GetString(3), A.cpu->name);
    EXPECT_EQ(reinterpret_cast<SYS_CPU_t*>(A.SYS_GetString(5)), A.cpu);
    EXPECT_EQ(A.SYS_GetCPU(), A.cpu) << "detected once, the same record afterwards";

    const char* speed = A.SYS_GetString(4);
    ASSERT_NE(speed, nullptr);
    std::string text = speed;
    // For "2400.00 MHz" dot is 4: digits before it, two digits at 5 and 6, and " MHz" from 7 on.
    size_t dot = text.find('.');
    ASSERT_NE(dot, std::string::npos) << text;
    EXPECT_TRUE(allDigits(text.substr(0, dot))) << text;
    EXPECT_TRUE(allDigits(text.substr(dot + 1, 2))) << text;
    EXPECT_EQ(text.substr(dot + 3), " MHz");
    char expected[64];
    snprintf(expected, sizeof expected, "%.2f MHz", static_cast<double>(A.cpu->Speed));
    EXPECT_STREQ(speed, expected);
    EXPECT_GT(A.cpu->Speed, 0.0f) << "x86-64 processors have a time-stamp counter";
    EXPECT_EQ(A.cpu->TSC, 1);
    EXPECT_EQ(A.cpu->SSE2, 1) << "every x86-64 processor has SSE2";
    // AltiVec belongs to PowerPC processors, so it is 0 here.
    EXPECT_EQ(A.cpu->AltiVec, 0);
}

TEST_F(BaseServices, GetStringRejectsUnknownTypes) {
    // Types 0 to 5 are accepted above, so 6 is the first value past them and -1 the first below.
    for (int type : {9, 6, -1}) {
        EXPECT_EQ(A.SYS_GetString(type), nullptr) << type;
        EXPECT_EQ(A.errGetLastError(), SYS_ERR_ARGUMENT) << type;
    }
}

class BaseServicesAloneCpu : public ::testing::Test {
  protected:
    // The threadsafe style starts the test program anew for the child, where the default fast
    // style only forks and would inherit a Base already started by an earlier test.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The child reports by exit code: 0 as expected, 1 for wrong flags or tags, 2 when Base did not
// start. SSE must be off while SSE2 stays on. Its line on stderr satisfies the "features: "
// pattern and shows the values on failure. The folder is removed by hand because _exit skips
// atexit handlers.
TEST_F(BaseServicesAloneCpu, DisableSseClearsTheFlagAndTheLogTag) {
    // A Base of its own, since the processor is detected once per process.
    EXPECT_EXIT(
        {
            Services s;
            std::string why;
            if (!startBaseIn(&s, "", {"-v", "-disable-sse"}, &why)) _exit(2);
            std::string log = logTextIn(s.dir);
            size_t at = log.find("[cpu]  - ");
            std::string features = at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
            fprintf(stderr, "features: '%s' SSE=%d SSE2=%d\n", features.c_str(),
                    s.api.cpu ? s.api.cpu->SSE : -1, s.api.cpu ? s.api.cpu->SSE2 : -1);
            bool ok = s.api.cpu && s.api.cpu->SSE == 0 && s.api.cpu->SSE2 == 1 && !features.empty() &&
                      features.find("[sse] ") == std::string::npos &&
                      features.find("[sse2] ") != std::string::npos;
            removeDir(s.dir);
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "features: ");
}

} // namespace
