// The GL factors of each blend mode.
#include "interface/blend.h"

#include "core/gl.h"

namespace {

struct BlendFactors {
    GLenum source, destination;
};

// Indexed by BlendMode; BLEND_OFF and BLEND_UNCHANGED have no factors.
constexpr BlendFactors kFactors[] = {
    {GL_ZERO, GL_ZERO},                     // BLEND_OFF
    {GL_ONE, GL_ONE},                       // BLEND_ADD
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, // BLEND_ALPHA
    {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA}, // BLEND_INVERSE_ALPHA
    {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR}, // BLEND_COLOUR
};
static_assert(sizeof kFactors / sizeof kFactors[0] == BLEND_UNCHANGED, "one row per mode with factors");

} // namespace

void ApplyBlendMode(BlendMode mode) {
    if (mode == BLEND_UNCHANGED) return;
    if (mode == BLEND_OFF) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(kFactors[mode].source, kFactors[mode].destination);
}
