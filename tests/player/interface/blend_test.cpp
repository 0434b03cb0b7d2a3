// The one blend switch of interface layers and buffer overlays: each mode's GL state, read back
// from the context, and the mode that leaves the state as it was.
#include "interface/blend.h"

#include "startup/gl.h"
#include "gl_test.h"

#include <gtest/gtest.h>

namespace {

class Blend : public GLTest {};

struct State {
    GLboolean enabled;
    GLint source, destination;
};

State current() {
    State s{};
    s.enabled = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &s.source);
    glGetIntegerv(GL_BLEND_DST, &s.destination);
    return s;
}

TEST_F(Blend, EachModeSetsItsFactors) {
    const struct {
        BlendMode mode;
        GLboolean enabled;
        GLint source, destination;
    } cases[] = {
        {BLEND_ADD, GL_TRUE, GL_ONE, GL_ONE},
        {BLEND_ALPHA, GL_TRUE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {BLEND_INVERSE_ALPHA, GL_TRUE, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
        {BLEND_COLOUR, GL_TRUE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR},
    };
    for (const auto& c : cases) {
        glDisable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_ZERO);
        ApplyBlendMode(c.mode);
        State s = current();
        EXPECT_EQ(s.enabled, c.enabled) << BlendModeName(c.mode);
        EXPECT_EQ(s.source, c.source) << BlendModeName(c.mode);
        EXPECT_EQ(s.destination, c.destination) << BlendModeName(c.mode);
    }
    EXPECT_EQ(glTestErrors(), 0u);
}

TEST_F(Blend, OffDisablesAndUnchangedKeepsEverything) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
    ApplyBlendMode(BLEND_UNCHANGED);
    State kept = current();
    EXPECT_EQ(kept.enabled, GL_TRUE);
    EXPECT_EQ(kept.source, GL_SRC_COLOR);
    EXPECT_EQ(kept.destination, GL_ONE_MINUS_SRC_COLOR);
    ApplyBlendMode(BLEND_OFF);
    State off = current();
    EXPECT_EQ(off.enabled, GL_FALSE);
    // Switching off leaves the factors for the next mode that enables blending.
    EXPECT_EQ(off.source, GL_SRC_COLOR);
}

} // namespace
