// What an interface's drawing will cover, asked before it is drawn: lets a caller leave out work
// that the interface's first layer overwrites anyway. Needs a current GL context (it reads the
// viewport); main thread only.
#pragma once

#include "ife/ife_format.h"

// True when the first layer ifeDraw(iface, t) draws has blending off and its quad covers the whole
// 1024 x 768 interface space, and the viewport is the whole frame of width x height pixels from
// the origin: that layer then sets every pixel of the frame (colour and alpha) whatever was there,
// so a colour clear just before it changes nothing.
bool ifeFirstLayerCovers(const ife_interface* iface, float t, int width, int height);
