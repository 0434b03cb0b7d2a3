// Frame-buffer copies drawn back onto the frame texel for pixel. When the bound texture is exactly
// the viewport's size and a quad over the whole viewport shows it from corner to corner (either
// way up), every pixel centre falls on a texel centre, where linear filtering returns that one
// texel: nearest filtering gives the same picture and costs a software rasteriser a third less per
// pixel. Needs a current GL context; main thread only.
#pragma once

#include "startup/gl.h"

// True when the texture bound to GL_TEXTURE_2D has a level 0 of exactly the viewport's size.
bool ifeTextureFitsViewport();

// Sets the minifying and magnifying filters of the texture bound to GL_TEXTURE_2D. The frame
// buffers are made with linear filters and get them back after a texel-for-pixel draw.
void ifeSetTextureFilter(GLint filter);
