// Key envelopes: the cases as a table, and the flicker key.
#include "timeline/timeline.h"

#include "random/random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks Envelope, CurveIn and CurveOut on plain numbers, without GL or a project file. A table
// row holds the arguments of one Envelope call and the value it must return within its tolerance.
// The two curve halves are pinned separately, and the last test covers -303 in value1, which makes
// Envelope draw from the shared random generator, so the state of that generator matters there.
struct EnvelopeCase {
    const char* what;
    uint8_t curve;
    float keystart, keyend, value1, value2, value3, t;
    float expected;
    float tolerance;
};

// A key runs from value1 over value2 at its middle to value3. At t = 250 in 0..1000 the first half
// is 0.5 done: linear gives 500, curve 1 gives 1000 x sin 45 degrees = 707.1068, curve 2 gives
// 1000 x (1 - cos 45 degrees) = 292.8932.
const EnvelopeCase kCases[] = {
    {"linear at the start", 0, 0, 1000, 0, 1000, 0, 0, 0, 0},
    {"linear a quarter in", 0, 0, 1000, 0, 1000, 0, 250, 500, 0},
    {"linear at the middle", 0, 0, 1000, 0, 1000, 0, 500, 1000, 0},
    {"linear three quarters in", 0, 0, 1000, 0, 1000, 0, 750, 500, 0},
    {"linear at the end", 0, 0, 1000, 0, 1000, 0, 1000, 0, 0},
    {"curve 1 rises fast", 1, 0, 1000, 0, 1000, 0, 250, 707.1068f, 0.01f},
    {"curve 2 rises slowly", 2, 0, 1000, 0, 1000, 0, 250, 292.8932f, 0.01f},
    {"curve 1 falls slowly first", 1, 0, 1000, 0, 1000, 0, 750, 707.1068f, 0.01f},
    {"curve 2 falls fast first", 2, 0, 1000, 0, 1000, 0, 750, 292.8932f, 0.01f},
    {"before the key", 0, 100, 200, 7, 8, 9, 50, 7, 0},
    {"after the key", 0, 100, 200, 7, 8, 9, 250, 9, 0},
    {"inside the last unit of a key", 0, 0, 500, 10, 20, 30, 500.6f, 30, 0},
    {"zero-length key at its time", 0, 10, 10, 1, 2, 3, 10.0f, 2, 0},
    {"zero-length key half a unit later", 0, 10, 10, 1, 2, 3, 10.5f, 3, 0},
    {"unknown curve is linear", 9, 0, 1000, 0, 1000, 0, 250, 500, 0},
    {"negative values", 0, 0, 100, -100, 100, -300, 25, 0, 0},
};

TEST(Envelope, Cases) {
    for (const EnvelopeCase& c : kCases) {
        float v = Envelope(c.curve, c.keystart, c.keyend, c.value1, c.value2, c.value3, c.t);
        // A tolerance of 0 demands the exact float.
        EXPECT_NEAR(v, c.expected, c.tolerance) << c.what;
    }
}

TEST(Envelope, CurveHalvesMirror) {
    // Curve 1 rises like ease-out and falls like ease-in; curve 2 the other way round.
    EXPECT_NEAR(CurveIn(1, 0, 100, 0.5f), 70.7107f, 1e-3);
    EXPECT_NEAR(CurveOut(1, 0, 100, 0.5f), 29.2893f, 1e-3);
    EXPECT_NEAR(CurveIn(2, 0, 100, 0.5f), 29.2893f, 1e-3);
    EXPECT_NEAR(CurveOut(2, 0, 100, 0.5f), 70.7107f, 1e-3);
    // With curve 0 both halves are the same straight line: 10 + 0.25 x (20 - 10) = 12.5.
    EXPECT_FLOAT_EQ(CurveIn(0, 10, 20, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(CurveOut(0, 10, 20, 0.25f), 12.5f);
}

TEST(Envelope, FlickerKeyGivesAFreshValueEveryTime) {
    RandomReset();
    std::set<float> seen;
    for (int i = 0; i < 50; ++i) {
        float v = Envelope(0, 0, 1000, -303, 500, 500, 500);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 999.0f);
        EXPECT_EQ(v, static_cast<float>(static_cast<int>(v))) << "a whole number";
        seen.insert(v);
    }
    // Draws may repeat, so fewer than 50 distinct values are allowed.
    EXPECT_GT(seen.size(), 30u);
    // The same generator from the same start gives the same values.
    RandomReset();
    float first = Envelope(0, 0, 1000, -303, 500, 500, 500);
    RandomReset();
    EXPECT_EQ(first, Envelope(0, 0, 1000, -303, 500, 500, 500));
    // -303 elsewhere than in value1 is an ordinary value.
    EXPECT_EQ(Envelope(0, 0, 1000, 0, -303, 0, 500), -303.0f);
}

} // namespace
