// Pixel storage and read-back: glReadPixels of formats ES cannot read directly (RGB, BGR(A),
// luminance) goes through an RGBA read and a conversion; glGetTexImage reads the level through a
// framebuffer of the layer's own.
#include "entries.h"
#include "pixel_convert.h"
#include "texture.h"

#include <vector>

namespace fgl {

namespace {

std::vector<uint8_t> rgba;
GLuint readbackFramebuffer = 0;

// Reads RGBA bytes of the rectangle from the current read framebuffer into `rgba`, tightly packed.
void readRgba(GLint x, GLint y, GLsizei width, GLsizei height) {
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (gl.c.pixels.packRowLength) es.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (gl.c.pixels.packAlignment != 4) es.PixelStorei(GL_PACK_ALIGNMENT, 4);
    es.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (gl.c.pixels.packRowLength) es.PixelStorei(GL_PACK_ROW_LENGTH, gl.c.pixels.packRowLength);
    if (gl.c.pixels.packAlignment != 4) es.PixelStorei(GL_PACK_ALIGNMENT, gl.c.pixels.packAlignment);
}

void writeConverted(GLsizei width, GLsizei height, GLenum format, void* pixels) {
    const size_t row =
        RowBytes(width, FormatComponents(format), gl.c.pixels.packRowLength, gl.c.pixels.packAlignment);
    ConvertFromRgba(rgba.data(), width, height, format, static_cast<uint8_t*>(pixels), row);
}

} // namespace

void PixelStorei(GLenum pname, GLint value) {
    if (RejectInsideBegin()) return;
    PixelStore& p = gl.c.pixels;
    switch (pname) {
    case GL_PACK_ALIGNMENT:
    case GL_UNPACK_ALIGNMENT:
        if (value != 1 && value != 2 && value != 4 && value != 8) return SetError(GL_INVALID_VALUE);
        (pname == GL_PACK_ALIGNMENT ? p.packAlignment : p.unpackAlignment) = value;
        es.PixelStorei(pname, value);
        return;
    case GL_PACK_ROW_LENGTH:
    case GL_UNPACK_ROW_LENGTH:
        if (value < 0) return SetError(GL_INVALID_VALUE);
        (pname == GL_PACK_ROW_LENGTH ? p.packRowLength : p.unpackRowLength) = value;
        es.PixelStorei(pname, value);
        return;
    case GL_PACK_SKIP_ROWS:
    case GL_PACK_SKIP_PIXELS:
    case GL_UNPACK_SKIP_ROWS:
    case GL_UNPACK_SKIP_PIXELS:
        // Accepted only at 0: the conversions above do not skip.
        if (value != 0) SetError(GL_INVALID_VALUE);
        return;
    case GL_UNPACK_SWAP_BYTES:
    case GL_UNPACK_LSB_FIRST:
    case GL_PACK_SWAP_BYTES:
    case GL_PACK_LSB_FIRST:
        if (value != 0) SetError(GL_INVALID_VALUE);
        return;
    default:
        SetError(GL_INVALID_ENUM);
        return;
    }
}

void PixelStoref(GLenum pname, GLfloat value) {
    PixelStorei(pname, static_cast<GLint>(value));
}

void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    if (RejectInsideBegin()) return;
    if (width < 0 || height < 0) return SetError(GL_INVALID_VALUE);
    if (width == 0 || height == 0) return;
    // Into a pixel buffer `pixels` is an offset: only what ES reads itself goes there.
    if (gl.packBuffer) {
        if (format == GL_RGBA && type == GL_UNSIGNED_BYTE)
            es.ReadPixels(x, y, width, height, format, type, pixels);
        else
            SetError(GL_INVALID_OPERATION);
        return;
    }
    if (!pixels) return;
    if ((format == GL_RGBA && type == GL_UNSIGNED_BYTE) || type != GL_UNSIGNED_BYTE ||
        !FormatComponents(format)) {
        es.ReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    readRgba(x, y, width, height);
    writeConverted(width, height, format, pixels);
}

void GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels) {
    if (RejectInsideBegin()) return;
    TextureRecord* t = BoundTexture(target);
    if (!t || !pixels) return;
    if (level < 0 || level >= kLevels) return SetError(GL_INVALID_VALUE);
    const TextureLevel& l = t->levels[level];
    if (l.width <= 0 || l.height <= 0) return;
    if (type != GL_UNSIGNED_BYTE || !FormatComponents(format)) return SetError(GL_INVALID_ENUM);
    // Only colour-renderable levels can be read back on ES.
    const GLenum base = BaseFormatOf(l.internalFormat);
    if (t->compressed || (base != GL_RGB && base != GL_RGBA)) return SetError(GL_INVALID_OPERATION);
    if (!readbackFramebuffer) es.GenFramebuffers(1, &readbackFramebuffer);
    es.BindFramebuffer(GL_READ_FRAMEBUFFER, readbackFramebuffer);
    es.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->name, level);
    if (es.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        readRgba(0, 0, l.width, l.height);
        // A texture without alpha reads back opaque.
        if (base == GL_RGB)
            for (size_t i = 3; i < rgba.size(); i += 4)
                rgba[i] = 255;
        writeConverted(l.width, l.height, format, pixels);
    } else {
        SetError(GL_INVALID_OPERATION);
    }
    es.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    es.BindFramebuffer(GL_READ_FRAMEBUFFER, gl.readFramebuffer);
}

void ReleasePixelResources(bool deleteFromEs) {
    if (readbackFramebuffer && deleteFromEs) es.DeleteFramebuffers(1, &readbackFramebuffer);
    readbackFramebuffer = 0;
}

} // namespace fgl
