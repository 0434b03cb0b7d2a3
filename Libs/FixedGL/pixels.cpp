// Pixel storage and read-back: glReadPixels of formats ES cannot read directly (RGB, BGR(A),
// luminance) goes through an RGBA read and a conversion; glGetTexImage reads the level through a
// framebuffer of the layer's own.
#include "entries.h"
#include "pixel_convert.h"
#include "texture.h"

#include <algorithm>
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

namespace {

// Levels ES cannot attach to a framebuffer (luminance, alpha, compressed) are drawn texel by texel
// into a renderbuffer of the layer's own by this program, then read from there.
const char* const kCopyVertex =
    "#version 300 es\n"
    "void main() {\n"
    "    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1));\n"
    "    gl_Position = vec4(p, 0.0, 1.0);\n"
    "}\n";
const char* const kCopyFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform highp sampler2D u_texture;\n"
    "out vec4 o_color;\n"
    "void main() { o_color = texelFetch(u_texture, ivec2(gl_FragCoord.xy), 0); }\n";

GLuint copyProgram = 0, copyFramebuffer = 0, copyRenderbuffer = 0;
GLint copySampler = -1;
int copyWidth = 0, copyHeight = 0;
bool copyFailed = false;

GLuint compileCopyShader(GLenum type, const char* source) {
    const GLuint shader = es.CreateShader(type);
    es.ShaderSource(shader, 1, &source, nullptr);
    es.CompileShader(shader);
    GLint ok = 0;
    es.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        es.GetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
        Logf("the texture read-back shader did not compile: %s", info);
        es.DeleteShader(shader);
        return 0;
    }
    return shader;
}

bool makeCopyProgram() {
    if (copyProgram) return true;
    if (copyFailed) return false;
    const GLuint vs = compileCopyShader(GL_VERTEX_SHADER, kCopyVertex);
    const GLuint fs = vs ? compileCopyShader(GL_FRAGMENT_SHADER, kCopyFragment) : 0;
    if (vs && fs) {
        copyProgram = es.CreateProgram();
        es.AttachShader(copyProgram, vs);
        es.AttachShader(copyProgram, fs);
        es.LinkProgram(copyProgram);
        GLint ok = 0;
        es.GetProgramiv(copyProgram, GL_LINK_STATUS, &ok);
        if (!ok) {
            es.DeleteProgram(copyProgram);
            copyProgram = 0;
        }
    }
    if (vs) es.DeleteShader(vs);
    if (fs) es.DeleteShader(fs);
    copyFailed = copyProgram == 0;
    if (copyProgram) copySampler = es.GetUniformLocation(copyProgram, "u_texture");
    return copyProgram != 0;
}

// Draws level `level` of `t` (bound to the active unit) into the copy renderbuffer and reads it
// into `rgba`; false when it cannot. All the state it changes is put back.
bool drawLevel(TextureRecord& t, GLint level, int width, int height) {
    if (!makeCopyProgram()) return false;
    if (!copyFramebuffer) {
        es.GenFramebuffers(1, &copyFramebuffer);
        es.GenRenderbuffers(1, &copyRenderbuffer);
    }
    es.BindFramebuffer(GL_FRAMEBUFFER, copyFramebuffer);
    if (copyWidth < width || copyHeight < height) {
        copyWidth = std::max(copyWidth, width);
        copyHeight = std::max(copyHeight, height);
        es.BindRenderbuffer(GL_RENDERBUFFER, copyRenderbuffer);
        es.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, copyWidth, copyHeight);
        es.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, copyRenderbuffer);
    }
    const bool complete = es.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // The level alone, unfiltered: the texture is complete for the fetch whatever its filters.
        es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level);
        es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
        es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE})
            es.Disable(cap);
        es.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        es.Viewport(0, 0, width, height);
        es.UseProgram(copyProgram);
        es.Uniform1i(copySampler, gl.s.activeUnit);
        es.DrawArrays(GL_TRIANGLES, 0, 3);
        readRgba(0, 0, width, height);
        es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, t.maxLevel);
        es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.minFilter);
    }
    es.BindFramebuffer(GL_READ_FRAMEBUFFER, gl.readFramebuffer);
    es.BindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.drawFramebuffer);
    gl.esProgram = 0; // the next draw binds its program again
    ApplyServerStateToEs();
    return complete;
}

} // namespace

void GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels) {
    if (RejectInsideBegin()) return;
    TextureRecord* t = BoundTexture(target);
    if (!t || !pixels) return;
    if (level < 0 || level >= kLevels) return SetError(GL_INVALID_VALUE);
    const TextureLevel& l = t->levels[level];
    if (l.width <= 0 || l.height <= 0) return;
    if (type != GL_UNSIGNED_BYTE || !FormatComponents(format)) return SetError(GL_INVALID_ENUM);
    const GLenum base = BaseFormatOf(l.internalFormat);
    bool read = false;
    if (!t->compressed && (base == GL_RGB || base == GL_RGBA)) {
        // Colour-renderable levels are read straight from a framebuffer they are attached to.
        if (!readbackFramebuffer) es.GenFramebuffers(1, &readbackFramebuffer);
        es.BindFramebuffer(GL_READ_FRAMEBUFFER, readbackFramebuffer);
        es.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->name, level);
        read = es.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (read) readRgba(0, 0, l.width, l.height);
        es.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        es.BindFramebuffer(GL_READ_FRAMEBUFFER, gl.readFramebuffer);
    } else {
        read = drawLevel(*t, level, l.width, l.height);
    }
    if (!read) return SetError(GL_INVALID_OPERATION);
    // The texel as GL hands it out: luminance in red (green and blue 0), opaque without alpha.
    const bool luminance = base == GL_LUMINANCE || base == GL_LUMINANCE_ALPHA;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (luminance) rgba[i + 1] = rgba[i + 2] = 0;
        if (base == GL_RGB || base == GL_LUMINANCE) rgba[i + 3] = 255;
    }
    writeConverted(l.width, l.height, format, pixels);
}

void ReleasePixelResources(bool deleteFromEs) {
    if (deleteFromEs) {
        if (readbackFramebuffer) es.DeleteFramebuffers(1, &readbackFramebuffer);
        if (copyFramebuffer) es.DeleteFramebuffers(1, &copyFramebuffer);
        if (copyRenderbuffer) es.DeleteRenderbuffers(1, &copyRenderbuffer);
        if (copyProgram) es.DeleteProgram(copyProgram);
    }
    readbackFramebuffer = copyFramebuffer = copyRenderbuffer = copyProgram = 0;
    copyWidth = copyHeight = 0;
    copyFailed = false;
}

} // namespace fgl
