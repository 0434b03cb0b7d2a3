// Interface layers: flat 2D compositions of keyed, textured quads, loaded from small text files
// ("*.ife") and drawn in a 1024 x 768 space with y up. The timeline draws them as overlays and
// for its blur passes, where layers named BUF0.JPG ... BUF7.JPG sample its frame-buffer copies.
// Single-threaded: every call comes from the thread that owns the GL context.
#pragma once

#include "ife/ife_format.h"

#include <cstdint>

// The eight buffer texture names of the timeline (slots 0-3 window size, 4-7 256 x 256), copied
// here by the player before any interface loads; layers named BUF0.JPG ... BUF7.JPG take them.
extern int32_t ifeBuffers[IFE_BUFFERS];

// Loading progress: the counter that ifeLoadingTick advances (the player sets it to 0 after the
// blur interfaces are loaded).
extern int32_t ifeLoadingCounter;

// Fills `iface` from the text file `filename` (system path, '\' separators). File textures are
// requested from the texture cache as texturedir + "/" + name with filter type 1. Logs
// "[ife] load: <filename>". A file that cannot be opened, that ends early or whose count lines are
// not whole numbers ends the process: the message names the file and line and goes to standard
// error and the log; the exit code is 2 (cannot open), 100 (ends early) or 106 (not a number).
void ifeLoad(ife_interface* iface, const char* filename, const char* texturedir);

// The same load without ending the process: 0 on success, else the exit code above with the
// message in `message` (up to `size` bytes, zero-terminated) and `iface` left empty.
int ifeTryLoad(ife_interface* iface, const char* filename, const char* texturedir, char* message, int size);

// Releases what ifeLoad allocated and empties the record. The show calls it only at an end that
// stops Base (leak report, stop signal), so that Base's leak report names no block of the show.
void ifeFree(ife_interface* iface);

// Draws every layer of `iface` at time t (the unit of the key times). Leaves the orthographic
// projection with the last layer's transform in GL_PROJECTION, the model-view matrix as it was,
// depth test, lighting, alpha test and culling off, blending and texturing as the last layer set
// them. A layer without keys is not drawn.
void ifeDraw(const ife_interface* iface, float t);

// The key interpolation from a to b at f in 0..1: mode 0 linear, 1 ease-out, 2 ease-in; any other
// mode is linear.
float ifeInterpolate(int mode, float a, float b, float f);

// One loading step: advances the counter, draws the (empty) loading interface and presents the
// frame through ifeLoadingPresent, so that the window keeps answering while files load.
void ifeLoadingTick();
// The presentation of a loading step, set by whoever owns the window (the show's start-up hands
// it PresentFrame); nothing is presented while it is empty.
extern bool (*ifeLoadingPresent)();
