/*
 * Queries and sets state on whichever texture the caller has bound, so binding must come first.
 */
#include "interface/texel_for_pixel.h"

bool ifeTextureFitsViewport() {
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A texture with no level 0 image reports zero, which must not match an empty viewport.
    return width > 0 && height > 0 && viewport[2] == width && viewport[3] == height;
}

void ifeSetTextureFilter(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}
