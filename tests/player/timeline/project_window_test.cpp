// The project window (ProjectWindowAt): whether a project covers a show time, and the project time
// (0..1000 across the window) it is drawn at.
#include <gtest/gtest.h>

#include "timeline/kap.h"

TEST(FrameLoop, ProjectTimeFormula) {
    struct {
        int project;
        uint32_t showTime;
        int32_t start, end;
        bool covers;
        float time;
    } const cases[] = {
        {1, 0, 0, 40000, true, 0.0f},
        {1, 39999, 0, 40000, true, 999.975f},
        {1, 40000, 0, 40000, false, 1000.0f},
        {2, 50000, 40000, 60000, true, 500.0f},
        {3, 40000, 40000, 60000, true, 0.0f},
        {2, 39999, 40000, 60000, false, -0.05f},
        // Project 1's time runs from the show's start even when its window starts later.
        {1, 30000, 20000, 40000, true, 1500.0f},
    };
    float t = -1;
    for (const auto& c : cases) {
        EXPECT_EQ(ProjectWindowAt(c.project, c.showTime, c.start, c.end, &t), c.covers) << c.showTime;
        EXPECT_FLOAT_EQ(t, c.time) << c.showTime;
    }
    // Show times past the signed range are compared as 64-bit values, not wrapped.
    EXPECT_FALSE(ProjectWindowAt(2, 4000000000u, -5, 2147483647, &t));
    EXPECT_TRUE(ProjectWindowAt(2, 0, -5, 1, &t));
    EXPECT_FALSE(ProjectWindowAt(2, 5, 7, 7, &t));
    EXPECT_EQ(t, 0.0f);
}
