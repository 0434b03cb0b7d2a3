// Program selection, attribute bindings and the stream buffers every draw goes through. The ES
// attribute state is cached so that a draw like the last one sends no attribute call at all.
#include "draw.h"
#include "program.h"
#include "program_key.h"
#include "shader_source.h"

#include <cstring>

namespace fgl {

namespace {

struct EsAttrib {
    bool array;
    GLuint buffer;
    GLint size;
    GLenum type;
    bool normalized;
    GLsizei stride;
    uintptr_t offset;
    bool valueKnown;
    float value[4];
};

EsAttrib attribs[kLocCount];

GLuint vertexStream = 0, indexStream = 0;
size_t streamCursor = 0, streamSize = 0;

} // namespace

bool IsValidMode(GLenum mode) {
    return mode <= GL_POLYGON; // GL_POINTS (0) to GL_POLYGON (9)
}

void BindEsArrayBuffer(GLuint buffer) {
    if (gl.esArrayBuffer == buffer) return;
    es.BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.esArrayBuffer = buffer;
}

void BindEsElementBuffer(GLuint buffer) {
    if (gl.esElementBuffer == buffer) return;
    es.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    gl.esElementBuffer = buffer;
}

void AttribArray(int loc, GLuint buffer, GLint size, GLenum type, bool normalized, GLsizei stride,
                 uintptr_t offset) {
    EsAttrib& a = attribs[loc];
    if (!a.array) {
        es.EnableVertexAttribArray(static_cast<GLuint>(loc));
        a.array = true;
    }
    if (a.buffer == buffer && a.size == size && a.type == type && a.normalized == normalized &&
        a.stride == stride && a.offset == offset)
        return;
    BindEsArrayBuffer(buffer);
    es.VertexAttribPointer(static_cast<GLuint>(loc), size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                           reinterpret_cast<const void*>(offset));
    a.buffer = buffer;
    a.size = size;
    a.type = type;
    a.normalized = normalized;
    a.stride = stride;
    a.offset = offset;
}

void AttribConstant(int loc, const float v[4]) {
    EsAttrib& a = attribs[loc];
    if (a.array) {
        es.DisableVertexAttribArray(static_cast<GLuint>(loc));
        a.array = false;
    }
    if (a.valueKnown && std::memcmp(a.value, v, sizeof a.value) == 0) return;
    es.VertexAttrib4fv(static_cast<GLuint>(loc), v);
    std::memcpy(a.value, v, sizeof a.value);
    a.valueKnown = true;
}

void ForgetBuffer(GLuint buffer) {
    for (EsAttrib& a : attribs)
        if (a.buffer == buffer) a.buffer = ~0u;
    if (gl.esArrayBuffer == buffer) gl.esArrayBuffer = 0;
    if (gl.esElementBuffer == buffer) gl.esElementBuffer = 0;
}

void StreamReserve(size_t bytes) {
    BindEsArrayBuffer(vertexStream);
    // Fresh storage for every draw: the driver keeps the old one for the draws still using it.
    es.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    streamCursor = 0;
    streamSize = bytes;
}

size_t StreamPut(const void* data, size_t bytes) {
    const size_t at = streamCursor;
    if (at + bytes > streamSize) return at; // never past what was reserved
    BindEsArrayBuffer(vertexStream);
    es.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
    streamCursor = (at + bytes + 15) & ~size_t(15);
    return at;
}

GLuint StreamBuffer() {
    return vertexStream;
}

void StreamIndices(const void* data, size_t bytes) {
    BindEsElementBuffer(indexStream);
    es.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

bool PrepareDraw(GLenum esMode) {
    if (gl.userProgram) {
        if (gl.esProgram != gl.userProgram) {
            es.UseProgram(gl.userProgram);
            gl.esProgram = gl.userProgram;
        }
        return true;
    }
    Program* p = ProgramFor(CurrentKey(esMode == GL_POINTS));
    if (!p) return false;
    if (gl.esProgram != p->id) {
        es.UseProgram(p->id);
        gl.esProgram = p->id;
    }
    UploadUniforms(*p);
    return true;
}

void EsDrawArrays(GLenum mode, GLint first, GLsizei count) {
    es.DrawArrays(mode, first, count);
    ++gl.drawCount;
}

void EsDrawElements(GLenum mode, GLsizei count, GLenum type, uintptr_t offset) {
    es.DrawElements(mode, count, type, reinterpret_cast<const void*>(offset));
    ++gl.drawCount;
}

void DrawImmediate(GLenum mode, const ImmVertex* v, int count, const uint32_t* indices, int indexCount) {
    if (count <= 0 || !PrepareDraw(mode)) return;
    const size_t bytes = sizeof(ImmVertex) * static_cast<size_t>(count);
    StreamReserve(bytes);
    const uintptr_t at = StreamPut(v, bytes);
    const GLsizei stride = sizeof(ImmVertex);
    AttribArray(kLocPosition, vertexStream, 4, GL_FLOAT, false, stride, at + offsetof(ImmVertex, position));
    AttribArray(kLocNormal, vertexStream, 3, GL_FLOAT, false, stride, at + offsetof(ImmVertex, normal));
    AttribArray(kLocColor, vertexStream, 4, GL_FLOAT, false, stride, at + offsetof(ImmVertex, color));
    AttribArray(kLocTexCoord, vertexStream, 4, GL_FLOAT, false, stride, at + offsetof(ImmVertex, texCoord));
    if (indices) {
        StreamIndices(indices, sizeof(uint32_t) * static_cast<size_t>(indexCount));
        EsDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, 0);
    } else {
        EsDrawArrays(mode, 0, count);
    }
}

bool InitDrawResources() {
    std::memset(attribs, 0, sizeof attribs);
    for (EsAttrib& a : attribs)
        a.buffer = ~0u;
    es.GenVertexArrays(1, &gl.vao);
    es.BindVertexArray(gl.vao);
    GLuint buffers[2] = {0, 0};
    es.GenBuffers(2, buffers);
    vertexStream = buffers[0];
    indexStream = buffers[1];
    gl.esArrayBuffer = gl.esElementBuffer = ~0u;
    BindEsArrayBuffer(vertexStream);
    BindEsElementBuffer(indexStream);
    return gl.vao != 0 && vertexStream != 0 && indexStream != 0;
}

void ReleaseDrawResources() {
    GLuint buffers[2] = {vertexStream, indexStream};
    es.BindVertexArray(0);
    es.DeleteBuffers(2, buffers);
    es.DeleteVertexArrays(1, &gl.vao);
    vertexStream = indexStream = 0;
    gl.vao = 0;
}

} // namespace fgl
