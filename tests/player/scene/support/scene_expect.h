// Vector checks shared by the scene tests.
#pragma once

#include "scx/scx_records.h"

#include <gtest/gtest.h>

// Each component of `v` equals the one given, to within four units in the last place.
inline void expectVec(const _SCX_VECTOR& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// The same against a whole vector, naming `what` in a failure.
inline void expectVec(const _SCX_VECTOR& v, const _SCX_VECTOR& want, const char* what) {
    SCOPED_TRACE(what);
    expectVec(v, want.x, want.y, want.z);
}
