// Sets the GL blending of a blend mode of the show files (blend/blend_modes.h): the one switch that
// interface layers and the timeline's overlays share. Needs a current GL context.
#pragma once

#include "blend/blend_modes.h"

// Disables blending for BLEND_OFF, enables it with the mode's factors for the others, and changes
// nothing for BLEND_UNCHANGED.
void ApplyBlendMode(BlendMode mode);
