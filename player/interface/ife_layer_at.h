// A layer's place and colour at a time, and where its quad lies in the interface space: what the
// drawing of single layers and of merged layer pairs both need.
#pragma once

#include "ife/ife_format.h"

// A layer's quad and colour at t: centre, half sizes, angle in degrees, colour 0..255.
struct LayerAt {
    float x, y, w, h, angle;
    float r, g, b, a;
};

// The layer's keys around t, interpolated. The layer must have at least one key.
LayerAt ifeLayerAt(const ife_layer& layer, float t);

// True when the quad of `at` covers every point of the 1024 x 768 interface space.
bool ifeQuadCoversSpace(const LayerAt& at);

// True when a buffer layer's texture holds a frame-buffer picture (bottom row at t = 0) as drawn:
// RT and GLOW always, a BUFn.JPG copy while it holds its picture turned over or while the caller
// draws every buffer the other way up (the two cancel). Every other layer puts texture row 0 at the
// top edge of its quad.
bool ifeLayerDrawsBottomUp(const ife_layer& layer, bool turnBuffers);
