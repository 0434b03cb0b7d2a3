// The texture cache: one fixed table of 1001 nodes that maps an image file name and a filter type
// to an OpenGL texture, loading the file through IM and uploading it on first use. The handle
// callers keep is the GL texture name itself (0 = none). Requests happen only while loading.
// Single-threaded; needs a current GL context.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct txBitmap;

enum { TEX_NODES = 1001 };

// One cache node.
struct TexNode {
    char name[256];   // the file name as requested (at most 255 characters); "empty" when free
    int32_t glref;    // GL texture name; 0 when free
    uint8_t uploaded; // the image went into glref
    uint8_t free;     // the node may be taken
    int32_t filter;   // filter type requested (0..3); 3 when free
    int32_t bpp;      // bits per pixel of the loaded image
};

extern TexNode texNodes[TEX_NODES];

// The scene engine's frame-buffer and glow texture slots (names "RT" and "GLOW" in interfaces,
// "$framebuffer$.jpg" in materials). Nothing creates textures for them, so they hold 0.
extern int32_t texFramebuffer;
extern int32_t texGlow;

// Makes every node free. GL textures that nodes held are not deleted: interfaces keep using them.
void texReset();

// The GL texture of image file `name` with filter type `filter` (0 nearest, 1 linear, 2 nearest
// with mipmaps, 3 trilinear), loaded and uploaded on first use. Returns 0 (and logs) when the
// image cannot be loaded, leaving the node free again, when every node is taken, or (logged) when
// the name is absolute or climbs out of the runtime folder. A filter
// outside 0..3 gives a texture without image data.
int32_t texRequest(const char* name, int32_t filter);

// Uploads `image` into the texture bound to GL_TEXTURE_2D: DXT blocks level by level through
// glCompressedTexImage2DARB, images that bring their own levels level by level, else level 0 only
// (nomipmaps) or a mipmap chain built by gluBuild2DMipmaps. Levels whose data is shorter than
// their size needs are skipped.
void texUpload(const txBitmap* image, bool nomipmaps);

// Live reload: loads the image of every node whose file name (the part of its name after the last
// '/' or '\') is `fileName` again, into the node's own GL texture with its own filter type, so that
// every holder of the texture shows the new picture. Returns the number of nodes reloaded (0: no
// node holds the file), or -1 when an image cannot be loaded: that node keeps its old picture and
// *why names the file.
int texReload(std::string_view fileName, std::string* why);
// texRequest for `name` as one of the show's files names it, below `folder` ("textures", "data"):
// a name that is absolute, or whose ".." leaves the runtime folder, is refused with one log line
// and gives 0, as a missing file does.
int32_t texRequestIn(const char* folder, const char* name, int32_t filter);

// Bits per pixel of the image held under GL texture `handle` (the highest-numbered taken and
// uploaded node with that glref); 0 when no node holds it.
int32_t texBits(int32_t handle);
