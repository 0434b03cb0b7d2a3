// Texture helpers shared by the texture files.
#pragma once

#include "state.h"

namespace fgl {

// The base format (GL_RGBA, GL_RGB, GL_LUMINANCE, GL_ALPHA, GL_LUMINANCE_ALPHA) of a desktop
// internal format (1 to 4, unsized, sized or compressed), or 0 when it is not one the layer knows.
GLenum BaseFormatOf(GLint internalFormat);
// The texture record bound to the active unit for `target` (only GL_TEXTURE_2D is recorded), or
// nullptr with GL_INVALID_ENUM raised.
TextureRecord* BoundTexture(GLenum target);
// Records level `level` of `t` (a new level 0 sets the texture's base format) and, when the
// texture asks for it, builds the mipmap chain below level 0.
void RecordLevel(TextureRecord& t, GLint level, int width, int height, GLint internalFormat);
void GenerateMipmapFor(TextureRecord& t);

} // namespace fgl
