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

// Per buffer (BUF0.JPG ... BUF7.JPG): true while the buffer holds its picture turned upside down
// from what its layers expect (the timeline's blur keeps buffer 0 so); layers naming it then draw
// it the other way up, which shows the same picture. The timeline sets and clears them.
extern bool ifeBufferTurned[IFE_BUFFERS];

// Draws the layers of `iface` at t as ifeDraw does; with `skipFirst` the first layer ifeDraw would
// draw is left out, with `turnBuffers` every buffer layer is drawn the other way up.
void ifeDrawLayers(const ife_interface* iface, float t, bool skipFirst, bool turnBuffers);

// True when the first layer ifeDraw(iface, t) draws copies buffer `buffer` texel for pixel over the
// whole frame, unchanged: blending off, white, unturned, exactly over the whole space, with the
// viewport over the whole frame of width x height pixels. Drawn the other way up over a frame that
// already holds that buffer's picture, it changes no pixel's colour.
bool ifeFirstLayerCopiesBuffer(const ife_interface* iface, float t, int buffer, int width, int height);

// True when every layer after the first that ifeDraw(iface, t) draws is unturned, centred on the
// space's middle row (y = 384), and shows buffer `buffer` or plain white: turning the picture under
// those layers upside down then turns what they draw upside down too, no more.
bool ifeLaterLayersTurnOver(const ife_interface* iface, float t, int buffer);
