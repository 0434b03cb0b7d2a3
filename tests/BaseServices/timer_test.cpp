// The show clock: reset, pause, adjustment in both directions and the restart when an adjustment
// reaches before the start. Bounds are generous: only the clock's logic is checked, never the
// machine's punctuality.
#include "services_fixture.h"

namespace {

constexpr int kSlack = 1500; // ms a busy machine may lose between two statements

TEST_F(BaseServices, ClockReadsOneRightAfterReset) {
    // Paused, the clock cannot move between the reset and the read: exactly 1.
    A.SYS_TimerPause();
    A.SYS_TimerReset();
    EXPECT_EQ(A.SYS_TimerGet(), 1);
    EXPECT_EQ(A.SYS_TimerGet(), 1);
    A.SYS_TimerPause();
    // Running, it starts again from 1 and never reads 0.
    A.SYS_TimerReset();
    int t = A.SYS_TimerGet();
    EXPECT_GE(t, 1);
    EXPECT_LT(t, 1 + kSlack);
}

TEST_F(BaseServices, PausedTimeDoesNotCount) {
    A.SYS_TimerReset();
    A.SYS_TimerPause();
    int before = A.SYS_TimerGet();
    A.SYS_Sleep(600);
    EXPECT_EQ(A.SYS_TimerGet(), before) << "a paused clock stands still";
    A.SYS_TimerPause();
    int after = A.SYS_TimerGet();
    EXPECT_GE(after, before);
    EXPECT_LT(after, before + 600) << "the 600 ms of the pause were counted";
    A.SYS_Sleep(50);
    EXPECT_GE(A.SYS_TimerGet(), after + 50) << "the clock runs again after the pause";
}

TEST_F(BaseServices, AdjustMovesTheClockBothWays) {
    A.SYS_TimerReset();
    int start = A.SYS_TimerGet();
    A.SYS_TimerSetAdjust(-5000); // forward by five seconds
    int forward = A.SYS_TimerGet();
    EXPECT_GE(forward, start + 5000);
    EXPECT_LT(forward, start + 5000 + kSlack);
    A.SYS_TimerSetAdjust(2000); // back by two
    int back = A.SYS_TimerGet();
    EXPECT_GE(back, forward - 2000);
    EXPECT_LT(back, forward - 2000 + kSlack);
}

TEST_F(BaseServices, AdjustBeyondTheElapsedTimeRestartsAtOne) {
    A.SYS_TimerReset();
    A.SYS_TimerSetAdjust(-3000);
    EXPECT_GE(A.SYS_TimerGet(), 3001);
    A.SYS_TimerSetAdjust(60000); // a minute back: before the start
    EXPECT_EQ(A.SYS_TimerGet(), 1) << "the read that finds the clock before its start restarts it";
    int next = A.SYS_TimerGet();
    EXPECT_GE(next, 1);
    EXPECT_LT(next, 1 + kSlack) << "the adjustment is gone after the restart";
}

TEST_F(BaseServices, SleepWaitsAtLeastTheTimeAsked) {
    A.SYS_TimerReset();
    int before = A.SYS_TimerGet();
    A.SYS_Sleep(120);
    EXPECT_GE(A.SYS_TimerGet() - before, 120);
}

} // namespace
