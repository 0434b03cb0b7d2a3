// Texture images: uploads with the conversions ES needs (internal formats 1 to 4 and sized ones,
// BGR(A), a client format other than the texture's base format), copies from the framebuffer and
// compressed images, each recorded level by level.
#include "entries.h"
#include "pixel_convert.h"
#include "texture.h"

#include <vector>

namespace fgl {

namespace {

std::vector<uint8_t> scratch;

// Sends tightly packed pixels with ES's unpack state set for them, then puts the caller's back.
void withTightUnpack(void (*send)(void*), void* arg) {
    es.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (gl.c.pixels.unpackRowLength) es.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    send(arg);
    es.PixelStorei(GL_UNPACK_ALIGNMENT, gl.c.pixels.unpackAlignment);
    if (gl.c.pixels.unpackRowLength) es.PixelStorei(GL_UNPACK_ROW_LENGTH, gl.c.pixels.unpackRowLength);
}

// The caller's pixels in the base format `base`: either the caller's own pointer (nothing to
// convert) or the converted copy in `scratch`. False (and an error raised) when the layer cannot
// convert them.
bool prepare(GLenum base, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels,
             const void** out, bool* converted) {
    *converted = false;
    *out = pixels;
    // Pixels already in the base format (of any type ES takes with it) go to ES as they are.
    if (format == base || (!pixels && !gl.unpackBuffer)) return true;
    // From a pixel buffer, `pixels` is an offset into it: nothing the layer can convert.
    if (gl.unpackBuffer) {
        SetError(GL_INVALID_OPERATION);
        return false;
    }
    const int inSize = FormatComponents(format);
    if (!inSize) {
        SetError(GL_INVALID_ENUM);
        return false;
    }
    if (type != GL_UNSIGNED_BYTE) {
        Logf("texture image: format 0x%04x with type 0x%04x cannot be converted to base format 0x%04x",
             format, type, base);
        SetError(GL_INVALID_OPERATION);
        return false;
    }
    const size_t srcRow = RowBytes(width, inSize, gl.c.pixels.unpackRowLength, gl.c.pixels.unpackAlignment);
    scratch.resize(static_cast<size_t>(width) * static_cast<size_t>(height) *
                   static_cast<size_t>(FormatComponents(base)));
    ConvertToBase(static_cast<const uint8_t*>(pixels), format, srcRow, width, height, base, scratch.data());
    *out = scratch.data();
    *converted = true;
    return true;
}

struct TexImageCall {
    GLenum target;
    GLint level;
    GLenum base;
    GLsizei width, height;
    GLenum type;
    const void* pixels;
    GLint x, y; // for sub-images
    bool sub;
};

void sendTexImage(void* arg) {
    const TexImageCall& c = *static_cast<const TexImageCall*>(arg);
    if (c.sub)
        es.TexSubImage2D(c.target, c.level, c.x, c.y, c.width, c.height, c.base, c.type, c.pixels);
    else
        es.TexImage2D(c.target, c.level, static_cast<GLint>(c.base), c.width, c.height, 0, c.base, c.type,
                      c.pixels);
}

bool validSize(GLint level, GLsizei width, GLsizei height, GLint border) {
    // Larger than ES can hold: refused before any conversion buffer is sized for it.
    const GLint max = gl.maxTextureSize > 0 ? gl.maxTextureSize : 16384;
    if (level < 0 || level >= kLevels || width < 0 || height < 0 || width > max || height > max ||
        border != 0) {
        SetError(GL_INVALID_VALUE);
        return false;
    }
    return true;
}

} // namespace

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels) {
    if (RejectInsideBegin()) return;
    TextureRecord* t = BoundTexture(target);
    if (!t || !validSize(level, width, height, border)) return;
    const GLenum base = BaseFormatOf(internalFormat);
    if (!base) return SetError(GL_INVALID_VALUE);
    TexImageCall call{target, level, base, width, height, type, nullptr, 0, 0, false};
    bool converted = false;
    if (!prepare(base, width, height, format, type, pixels, &call.pixels, &converted)) return;
    if (converted)
        withTightUnpack(sendTexImage, &call);
    else
        sendTexImage(&call);
    if (level == 0) t->compressed = false;
    RecordLevel(*t, level, width, height, internalFormat);
}

void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                   GLenum type, const void* pixels) {
    if (RejectInsideBegin()) return;
    TextureRecord* t = BoundTexture(target);
    if (!t || !validSize(level, width, height, 0)) return;
    const GLenum base = BaseFormatOf(t->levels[level].internalFormat);
    if (!base) return SetError(GL_INVALID_OPERATION);
    TexImageCall call{target, level, base, width, height, type, nullptr, x, y, true};
    bool converted = false;
    if (!prepare(base, width, height, format, type, pixels, &call.pixels, &converted)) return;
    if (converted)
        withTightUnpack(sendTexImage, &call);
    else
        sendTexImage(&call);
    if (level == 0 && t->generateMipmap) GenerateMipmapFor(*t);
}

void CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                    GLsizei height, GLint border) {
    if (RejectInsideBegin()) return;
    TextureRecord* t = BoundTexture(target);
    if (!t || !validSize(level, width, height, border)) return;
    const GLenum base = BaseFormatOf(static_cast<GLint>(internalFormat));
    if (!base) return SetError(GL_INVALID_VALUE);
    es.CopyTexImage2D(target, level, base, x, y, width, height, 0);
    if (level == 0) t->compressed = false;
    RecordLevel(*t, level, width, height, static_cast<GLint>(internalFormat));
}

void CopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                       GLsizei width, GLsizei height) {
    if (RejectInsideBegin()) return;
    TextureRecord* t = BoundTexture(target);
    if (!t || !validSize(level, width, height, 0)) return;
    es.CopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height);
    if (level == 0 && t->generateMipmap) GenerateMipmapFor(*t);
}

void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                          GLint border, GLsizei imageSize, const void* data) {
    if (RejectInsideBegin()) return;
    TextureRecord* t = BoundTexture(target);
    if (!t || !validSize(level, width, height, border)) return;
    const bool s3tc = internalFormat >= GL_COMPRESSED_RGB_S3TC_DXT1_EXT &&
                      internalFormat <= GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    if (s3tc && !gl.hasS3tc) return SetError(GL_INVALID_ENUM);
    es.CompressedTexImage2D(target, level, internalFormat, width, height, 0, imageSize, data);
    if (level == 0) t->compressed = true;
    RecordLevel(*t, level, width, height, static_cast<GLint>(internalFormat));
    t->levels[level].compressedBytes = imageSize > 0 ? imageSize : 0;
}

} // namespace fgl
