// Interface layers: flat 2D compositions of keyed, textured quads, loaded from small text files
// ("*.ife") and drawn in a 1024 x 768 space with y up. The timeline draws them as overlays and
// for its blur passes, where layers named BUF0.JPG ... BUF7.JPG sample its frame-buffer copies.
// Single-threaded: every call comes from the thread that owns the GL context.
#pragma once

#include <cstdint>

// One key of a layer (44 bytes in memory).
struct ife_keys {
    int32_t time;   // in the unit of the time handed to ifeDraw
    float x, y;     // centre of the quad, interface units (origin bottom left, y up)
    uint8_t interp; // to the next key: 0 linear, 1 ease-out, 2 ease-in; above 2 draws as 0
    float angle;    // degrees, counter-clockwise about the quad's centre
    float width, height;
    float r, g, b, a; // 0..255
};
static_assert(sizeof(ife_keys) == 44, "ife_keys keeps its 44-byte layout");

// One layer: a quad with its texture and keys. Names are zero-terminated, at most 255 characters.
struct ife_layer {
    char texture[256]; // file name, or "BUF0.JPG".."BUF7.JPG", "RT", "GLOW"; "white.tga" = untextured
    char info1[256];   // stored, no effect
    char info2[256];   // stored, no effect
    int32_t handle;    // GL texture name drawn with (0 = none)
    int32_t keycount;
    uint8_t blend;  // 0 off, 1 add, 2 alpha, 3 inverse alpha, 4 colour; other values: unchanged
    ife_keys* keys; // keycount keys in file order (tracked memory)
};

// One interface file.
struct ife_interface {
    int32_t layercount;
    int32_t headernumber; // stored, no effect
    ife_layer* layers;    // layercount layers, drawn in order (tracked memory)
};

// The eight buffer texture names of the timeline (slots 0-3 window size, 4-7 256 x 256), copied
// here by the player before any interface loads; layers named BUF0.JPG ... BUF7.JPG take them.
extern int32_t ifeBuffers[8];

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

// Releases what ifeLoad allocated and empties the record (the show never calls it; tests do).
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
// frame, so that the window keeps answering while files load.
void ifeLoadingTick();
