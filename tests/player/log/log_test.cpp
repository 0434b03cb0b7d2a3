// The log helpers ToCString, LogLine and LogText on the stand-ins for Base's log and tracked memory.
// The cases keep the suite name they had beside the registry's, so that their test names stay.
#include <gtest/gtest.h>

#include <string>

#include "fake_base.h"
#include "log/log.h"

namespace {

class Registry : public ::testing::Test {
  protected:
    void SetUp() override { installFakeBase(); }
};

} // namespace

TEST_F(Registry, ToCStringReusesItsBufferUntilALongerText) {
    // The buffer is process-wide: released first, so that "ab" takes the first block.
    ToCStringRelease();
    const int taken = FakeBase::blocksTaken, freed = FakeBase::blocksFreed;
    EXPECT_STREQ(ToCString("ab"), "ab");
    EXPECT_EQ(FakeBase::blocksTaken, taken + 1);
    const std::string hundred(100, 'x');
    EXPECT_EQ(std::string(ToCString(hundred)), hundred);
    EXPECT_EQ(FakeBase::blocksTaken, taken + 2);
    EXPECT_EQ(FakeBase::blocksFreed, freed + 1); // the old block goes when a new one is taken
    EXPECT_STREQ(ToCString("abc"), "abc");
    EXPECT_EQ(FakeBase::blocksTaken, taken + 2);
    // Released before Base stops, so that Base's leak report does not name it.
    ToCStringRelease();
    EXPECT_EQ(FakeBase::blocksFreed, freed + 2);
    ToCStringRelease(); // nothing left to release
    EXPECT_EQ(FakeBase::blocksFreed, freed + 2);
}

TEST_F(Registry, ToCStringKeepsAtMost255Characters) {
    const std::string text(300, 'y');
    EXPECT_EQ(std::string(ToCString(text)), text.substr(0, 255));
}

TEST_F(Registry, LogLineAddsALineFeedThatAFullShortStringLoses) {
    LogLine("[gl] --- check extensions:");
    LogText("[gl] - x : ");
    LogText("not ");
    LogLine("available");
    EXPECT_EQ(FakeBase::log, "[gl] --- check extensions:\n[gl] - x : not available\n");
    FakeBase::log.clear();
    LogLine(std::string(255, 'z'));
    EXPECT_EQ(FakeBase::log, std::string(255, 'z'));
}
