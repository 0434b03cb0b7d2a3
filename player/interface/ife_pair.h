// Two neighbouring layers of an interface drawn as one pass where the picture allows it.
#pragma once

#include "ife/ife_format.h"

// Draws `first` and then `second` at t as two single draws would (turnBuffers as for
// ifeDrawLayers), in one pass through two texture units where both quads lie (and each layer alone
// where only its quad lies), and returns true. Returns false, having drawn nothing, unless both
// layers show buffer copies with the same blending (added or alpha), both quads are upright and
// overlap inside the interface space or both cover all of it, and the context has a second
// texture unit with ATI's modulate-add combiner. Leaves the GL state the second layer's own draw
// would leave.
bool ifeDrawLayerPair(const ife_layer& first, const ife_layer& second, float t, bool turnBuffers);
