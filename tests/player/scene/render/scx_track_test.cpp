// Key tracks: the camera's Catmull-Rom segments, the linear object and light tracks, clamping at
// both ends, inner key times, missing tangents, keys out of time order and indices outside the
// lists.
#include "test_scene.h"
#include "scene_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Camera keys (0,0,0), (10,0,0), (20,0,0) at 0, 100, 200 on the eye; the target runs along z.
struct CameraScene {
    TestScene ts;
    CameraScene() {
        ts.setCamera({{0, 0, 0, 0}, {100, 10, 0, 0}, {200, 20, 0, 0}},
                     {{0, 0, 0, 0}, {100, 0, 0, 10}, {200, 0, 0, 20}});
        ts.finish(false);
    }
};

struct CameraCase {
    float t;
    float expected;
};

class CameraTrack : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraTrack, EyeAndTargetFollowTheCurve) {
    CameraScene cs;
    const CameraCase c = GetParam();
    scxCameraAt(&cs.ts.scene, c.t);
    expectVec(cameraeye, c.expected, 0, 0);
    expectVec(cameratarget, 0, 0, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraTrack,
                         ::testing::Values(CameraCase{50, 4.375f}, CameraCase{150, 15.625f},
                                           CameraCase{100, 10},                         // inner key: f = 0
                                           CameraCase{0, 0}, CameraCase{-30, 0},        // before: first key
                                           CameraCase{200, 20}, CameraCase{1e6f, 20})); // after: last key

TEST(CameraTracks, WithoutTangentsTheHandlesSitOnTheKeys) {
    CameraScene cs;
    cs.ts.scene.camposease = nullptr;
    scxCameraAt(&cs.ts.scene, 50);
    // g^3 0 + 3 g^2 f 0 + 3 g f^2 10 + f^3 10 at f = 0.5.
    expectVec(cameraeye, 5.0f, 0, 0);
    expectVec(cameratarget, 0, 0, 4.375f); // the target keeps its tangents
}

TEST(CameraTracks, OneKeyGivesThatKeyEverywhere) {
    TestScene ts;
    ts.setFixedCamera({1, 2, 3}, {4, 5, 6});
    ts.finish(false);
    for (float t : {-5.0f, 0.0f, 77.0f}) {
        scxCameraAt(&ts.scene, t);
        expectVec(cameraeye, 1, 2, 3);
        expectVec(cameratarget, 4, 5, 6);
    }
}

struct LinearCase {
    float t;
    _SCX_VECTOR expected;
};

class ObjectTrack : public ::testing::TestWithParam<LinearCase> {};

TEST_P(ObjectTrack, InterpolatesLinearlyAndClamps) {
    TestScene ts;
    const int32_t m = ts.addMaterial();
    const int32_t o = ts.addObject(quadFacingUp(0, 0, 1, 1, 0), m);
    ts.setObjectKeys(o, {{0, 0, 0, 0}, {10, 10, 20, 30}});
    ts.setLightKeys(3, {{0, 0, 0, 0}, {10, 10, 20, 30}});
    ts.finish(false);
    const LinearCase c = GetParam();
    const _SCX_VECTOR v = scxObjectPositionAt(&ts.scene, o, c.t);
    expectVec(v, c.expected.x, c.expected.y, c.expected.z);
    const _SCX_VECTOR l = scxLightPositionAt(&ts.scene, 3, c.t);
    expectVec(l, c.expected.x, c.expected.y, c.expected.z);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectTrack,
                         ::testing::Values(LinearCase{5, {5, 10, 15}}, LinearCase{0, {0, 0, 0}},
                                           LinearCase{-1, {0, 0, 0}}, LinearCase{10, {10, 20, 30}},
                                           LinearCase{11, {10, 20, 30}}, LinearCase{2.5f, {2.5f, 5, 7.5f}}));

TEST(Tracks, IndicesOutsideTheListsAndEmptyTracksGiveZero) {
    TestScene ts;
    const int32_t m = ts.addMaterial();
    const int32_t o = ts.addObject(quadFacingUp(0, 0, 1, 1, 0), m);
    ts.setObjectKeys(o, {{0, 1, 2, 3}});
    ts.finish(false);
    expectVec(scxObjectPositionAt(&ts.scene, o, 5), 1, 2, 3);
    for (int32_t index : {-1, 1, 8000})
        expectVec(scxObjectPositionAt(&ts.scene, index, 5), 0, 0, 0);
    for (int32_t index : {-1, 8, 100})
        expectVec(scxLightPositionAt(&ts.scene, index, 5), 0, 0, 0);
    expectVec(scxLightPositionAt(&ts.scene, 0, 5), 0, 0, 0); // light 0 has no keys
}

// Keys out of time order: every value is one the track can produce (a key or a point between two
// neighbouring keys), never something read past its ends; the cases cover equal times, descending
// keys and times that are not numbers.
TEST(Tracks, KeysOutOfOrderStayInsideTheTrack) {
    TestScene ts;
    const int32_t m = ts.addMaterial();
    const int32_t o = ts.addObject(quadFacingUp(0, 0, 1, 1, 0), m);
    ts.setObjectKeys(
        o, {{0, 0, 0, 0}, {300, 30, 0, 0}, {100, 10, 0, 0}, {100, 11, 0, 0}, {50, 5, 0, 0}, {400, 40, 0, 0}});
    ts.finish(false);
    const float times[] = {-1,
                           0,
                           25,
                           99,
                           100,
                           150,
                           299,
                           300,
                           350,
                           399,
                           400,
                           401,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};
    for (float t : times) {
        const _SCX_VECTOR v = scxObjectPositionAt(&ts.scene, o, t);
        EXPECT_EQ(v.y, 0.0f) << t;
        EXPECT_EQ(v.z, 0.0f) << t;
        EXPECT_GE(v.x, 0.0f) << t;
        EXPECT_LE(v.x, 40.0f) << t;
    }
    // A time that is not a number takes the first key; infinity the last.
    expectVec(scxObjectPositionAt(&ts.scene, o, std::numeric_limits<float>::quiet_NaN()), 0, 0, 0);
    expectVec(scxObjectPositionAt(&ts.scene, o, std::numeric_limits<float>::infinity()), 40, 0, 0);
    // t inside the first segment still finds it after a NaN evaluation.
    expectVec(scxObjectPositionAt(&ts.scene, o, 150), 15, 0, 0);
}

} // namespace
