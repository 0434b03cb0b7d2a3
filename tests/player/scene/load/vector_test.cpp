// The vector operations: a table of cases per operation, aliasing of output and input, and the
// precision rule (double intermediates, one rounding to float per stored component).
#include "scene/scx.h"
#include "scene_expect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct BinaryCase {
    _SCX_VECTOR a, b;
    _SCX_VECTOR add, sub, cross;
};

const BinaryCase kBinary[] = {
    {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, -1, 0}, {0, 0, 1}},
    {{0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, -1}},
    {{0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {-1, 0, 1}, {0, 1, 0}},
    {{1, 2, 3}, {4, 5, 6}, {5, 7, 9}, {-3, -3, -3}, {-3, 6, -3}},
    {{2, 2, 2}, {2, 2, 2}, {4, 4, 4}, {0, 0, 0}, {0, 0, 0}},
    {{-1.5f, 0.25f, 8}, {0, 0, 0}, {-1.5f, 0.25f, 8}, {-1.5f, 0.25f, 8}, {0, 0, 0}},
};

TEST(SceneVector, AddSubCrossTable) {
    for (const BinaryCase& c : kBinary) {
        SCOPED_TRACE(testing::Message() << "a=(" << c.a.x << "," << c.a.y << "," << c.a.z << ")");
        _SCX_VECTOR out;
        vecAdd(c.a, c.b, out);
        expectVec(out, c.add.x, c.add.y, c.add.z);
        vecSub(c.a, c.b, out);
        expectVec(out, c.sub.x, c.sub.y, c.sub.z);
        vecCross(c.a, c.b, out);
        expectVec(out, c.cross.x, c.cross.y, c.cross.z);
    }
}

struct UnaryCase {
    _SCX_VECTOR v;
    float length;
    _SCX_VECTOR unit;
};

const UnaryCase kUnary[] = {
    {{3, 0, 4}, 5, {0.6f, 0, 0.8f}},
    {{0, 0, 0}, 0, {0, 0, 0}},
    {{0, -2, 0}, 2, {0, -1, 0}},
    {{1, 2, 2}, 3, {1.0f / 3, 2.0f / 3, 2.0f / 3}},
    // Its square underflows a float but not a double: still a unit vector.
    {{1e-30f, 0, 0}, 1e-30f, {1, 0, 0}},
};

TEST(SceneVector, LengthAndNormalizeTable) {
    for (const UnaryCase& c : kUnary) {
        SCOPED_TRACE(testing::Message() << "v=(" << c.v.x << "," << c.v.y << "," << c.v.z << ")");
        EXPECT_FLOAT_EQ(vecLength(c.v), c.length);
        _SCX_VECTOR out{9, 9, 9};
        vecNormalize(c.v, out);
        expectVec(out, c.unit.x, c.unit.y, c.unit.z);
    }
}

TEST(SceneVector, ZeroAndScale) {
    _SCX_VECTOR v{1, 2, 3};
    vecScale(v, -2.5f, v);
    expectVec(v, -2.5f, -5, -7.5f);
    vecScale(v, 0, v);
    expectVec(v, 0, 0, 0);
    v = {4, 5, 6};
    vecZero(v);
    expectVec(v, 0, 0, 0);
}

TEST(SceneVector, OutputMayBeAnInput) {
    _SCX_VECTOR a{1, 2, 3}, b{4, 5, 6};
    vecCross(a, b, a); // every component of a is read before any is written
    expectVec(a, -3, 6, -3);
    a = {1, 2, 3};
    vecCross(a, b, b);
    expectVec(b, -3, 6, -3);
    a = {3, 0, 4};
    vecNormalize(a, a);
    expectVec(a, 0.6f, 0, 0.8f);
    a = {1, 2, 3};
    vecSub(a, a, a);
    expectVec(a, 0, 0, 0);
}

TEST(SceneVector, IntermediatesInDoublePrecision) {
    // 1e20 + 1 - 1e20 is 0 in float arithmetic; the cross product's terms are exact in double.
    _SCX_VECTOR a{1e10f, 1, 0}, b{1e10f, 1 + 1.0f / 1024, 0};
    _SCX_VECTOR out;
    vecCross(a, b, out);
    double exact = double(1e10f) * double(1 + 1.0f / 1024) - double(1e10f) * 1.0;
    EXPECT_EQ(out.z, static_cast<float>(exact));
    // The length of (3e20, 4e20, 0) squares past the float range but not the double range.
    EXPECT_FLOAT_EQ(vecLength(_SCX_VECTOR{3e20f, 4e20f, 0}), 5e20f);
}

} // namespace
