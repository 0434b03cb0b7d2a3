// The blend-mode table both 2D formats share: the code of an interface layer and the blend byte of a
// buffer overlay, each mapped to its mode, and the names the printers show.
#include "blend/blend_modes.h"

#include <gtest/gtest.h>

namespace {

// The two files number the same blend modes differently; codes outside the table change nothing.
TEST(BlendModes, InterfaceAndOverlayCodes) {
    const struct {
        int code;
        BlendMode ife, overlay;
    } cases[] = {
        {0, BLEND_OFF, BLEND_OFF},
        {1, BLEND_ADD, BLEND_ADD},
        {2, BLEND_ALPHA, BLEND_COLOUR},
        {3, BLEND_INVERSE_ALPHA, BLEND_UNCHANGED},
        {4, BLEND_COLOUR, BLEND_UNCHANGED},
        {5, BLEND_UNCHANGED, BLEND_UNCHANGED},
        {-1, BLEND_UNCHANGED, BLEND_UNCHANGED},
        {255, BLEND_UNCHANGED, BLEND_UNCHANGED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IfeBlendMode(c.code), c.ife) << c.code;
        EXPECT_EQ(OverlayBlendMode(c.code), c.overlay) << c.code;
    }
    EXPECT_STREQ(BlendModeName(BLEND_INVERSE_ALPHA), "inverse alpha (ONE_MINUS_SRC_ALPHA, SRC_ALPHA)");
    EXPECT_STREQ(BlendModeName(BLEND_UNCHANGED), "unchanged");
}

} // namespace
