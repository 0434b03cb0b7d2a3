// Program selection, attribute bindings and the stream buffers every draw goes through. The ES
// attribute state is cached so that a draw like the last one sends no attribute call at all.
#include "draw.h"
#include "program.h"
#include "program_key.h"
#include "shader_source.h"

#include <cstring>
#include <vector>

namespace fgl {

namespace {

// Draws reach ES through two ring buffers, one for vertices and one for indices, and through a
// cache of what ES was last told about each attribute. A draw first selects its program with
// PrepareDraw, then writes its data into a mapped or staged range, ends that range, points the
// attributes at it and issues the call. The bindings and the program in use are cached in gl, so
// code that changes them in ES must update those fields too. InitDrawResources has to run before
// any of this, as it creates the buffers and puts the caches in a known state.
struct EsAttrib {
    bool array;
    GLuint buffer;
    GLint size;
    GLenum type;
    bool normalized;
    GLsizei stride;
    uintptr_t offset;
    // False until AttribConstant has sent a value, so the zeroes in value are not mistaken for
    // what ES holds.
    bool valueKnown;
    float value[4];
};

// Indexed by attribute location, one entry for each of the kLocCount locations.
EsAttrib attribs[kLocCount];

struct Ring {
    GLuint buffer;
    GLenum target;
    // A size of 0 means that the ring has no storage yet. The cursor is the byte after the last
    // range handed out.
    size_t size, cursor;
    // Where buffers cannot be mapped: the range handed out, written here and sent at unmapRing.
    std::vector<uint8_t> staging;
    size_t stagedAt;
};

// 4 << 20 is 4194304 bytes, or 4 MiB.
constexpr size_t kRingStart = size_t(4) << 20;

Ring vertexRing{0, GL_ARRAY_BUFFER, 0, 0, {}, 0}, indexRing{0, GL_ELEMENT_ARRAY_BUFFER, 0, 0, {}, 0};
// The range of the vertex ring mapped by StreamReserve.
uint8_t* mapped = nullptr;
// mappedOffset counts from the start of the buffer, mappedCursor from the start of the mapped
// range; StreamPut returns their sum.
size_t mappedOffset = 0, mappedSize = 0, mappedCursor = 0;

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

// The enable switch and the pointer are cached apart: an attribute that goes from array to
// constant and back with the same layout costs one enable call and no new pointer. Fresh storage
// for a ring keeps the buffer's name, so a cached pointer into it still holds.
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
    // VertexAttribPointer takes its buffer from the current GL_ARRAY_BUFFER binding, so the bind
    // must come first.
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

// ES uses the constant only while the array is disabled. The comparison is by bits, so 0.0 and
// -0.0 count as different and merely cause one more send.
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

// ES may give a deleted name to a new buffer, and a stale entry would then match it and skip a
// pointer that is needed. The value ~0u marks the pointer as unknown. The bindings become 0
// because ES itself reverts to 0 when a bound buffer is deleted.
void ForgetBuffer(GLuint buffer) {
    for (EsAttrib& a : attribs)
        if (a.buffer == buffer) a.buffer = ~0u;
    if (gl.esArrayBuffer == buffer) gl.esArrayBuffer = 0;
    if (gl.esElementBuffer == buffer) gl.esElementBuffer = 0;
}

namespace {

// Fresh storage for the ring (at least `bytes`); the driver keeps the old storage for the draws
// still reading it.
void orphan(Ring& r, size_t bytes) {
    // Sizes are kRingStart doubled as often as needed and never shrink: a 10 MiB request on a new
    // ring goes 4, 8, 16 MiB. The ring's buffer must be bound to its target.
    size_t size = r.size ? r.size : kRingStart;
    while (size < bytes)
        size *= 2;
    r.size = size;
    es.BufferData(r.target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
    r.cursor = 0;
}

// Maps `bytes` at the ring's cursor (the ring's buffer bound to its target) and advances it.
// The cursor starts at a multiple of `unit`, so that a range of whole vertices can be addressed by
// its first vertex.
uint8_t* mapRing(Ring& r, size_t bytes, size_t* offset, size_t unit = 16) {
    // Rounds up by division because a unit need not be a power of two. From cursor 100, unit 60
    // gives 120, unit 36 gives 108 and unit 16 gives 112.
    size_t at = (r.cursor + unit - 1) / unit * unit;
    // A range is never split across the end of the ring. Offset 0 after the orphan is a multiple
    // of any unit.
    if (r.size == 0 || at + bytes > r.size) {
        orphan(r, bytes);
        at = 0;
    }
    *offset = at;
    // The cursor moves on before the mapping is tried, so a range that fails to map is skipped,
    // not handed out again.
    r.cursor = at + bytes;
    if (!gl.mapsBuffers) {
        r.staging.resize(bytes);
        r.stagedAt = at;
        return r.staging.data();
    }
    // Unsynchronized access makes ES skip the wait for earlier draws. That works because ranges in
    // the same storage do not overlap; moving the cursor back without calling orphan would
    // overwrite vertices still being read.
    void* p = es.MapBufferRange(r.target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes),
                                GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    return static_cast<uint8_t*>(p);
}

// Ends the range mapRing handed out (the ring's buffer bound to its target).
void unmapRing(Ring& r) {
    if (gl.mapsBuffers) {
        es.UnmapBuffer(r.target);
        return;
    }
    es.BufferSubData(r.target, static_cast<GLintptr>(r.stagedAt), static_cast<GLsizeiptr>(r.staging.size()),
                     r.staging.data());
}

} // namespace

// Only one reservation can be open at a time, as its range lives in the shared mapped variables.
// If mapping fails, mappedSize is 0 and StreamPut copies nothing.
void StreamReserve(size_t bytes) {
    BindEsArrayBuffer(vertexRing.buffer);
    mapped = mapRing(vertexRing, bytes, &mappedOffset);
    mappedSize = mapped ? bytes : 0;
    mappedCursor = 0;
}

size_t StreamPut(const void* data, size_t bytes) {
    const size_t at = mappedCursor;
    if (!mapped || at + bytes > mappedSize) return mappedOffset + at; // never past what was reserved
    std::memcpy(mapped + at, data, bytes);
    // Each piece starts on a multiple of 16, so the reservation must count the padding: two pieces
    // of 36 bytes lie at 0 and 48 and need 84 bytes, not 72.
    mappedCursor = (at + bytes + 15) & ~size_t(15);
    return mappedOffset + at;
}

// Must come before the draw, since ES refuses to draw from a mapped buffer. A second call does
// nothing. The ring is bound again because AttribArray may have bound another buffer in between.
void StreamFinish() {
    if (!mapped) return;
    BindEsArrayBuffer(vertexRing.buffer);
    unmapRing(vertexRing);
    mapped = nullptr;
}

GLuint StreamBuffer() {
    return vertexRing.buffer;
}

// The range starts at a multiple of the 60-byte vertex, so the byte offset divides evenly: offset
// 120 gives first = 2. Keeps no record in the variables of StreamReserve, so it is ended by
// EndVertices and not by StreamFinish.
ImmVertex* BeginVertices(size_t count, uint32_t* first) {
    BindEsArrayBuffer(vertexRing.buffer);
    size_t offset = 0;
    void* p = mapRing(vertexRing, sizeof(ImmVertex) * count, &offset, sizeof(ImmVertex));
    *first = static_cast<uint32_t>(offset / sizeof(ImmVertex));
    return static_cast<ImmVertex*>(p);
}

void EndVertices() {
    BindEsArrayBuffer(vertexRing.buffer);
    unmapRing(vertexRing);
    // The attributes read the ring from its start, always with the same pointers: only the first
    // vertex of the draw moves, and the driver sees no change of vertex state between draws.
    const GLuint ring = vertexRing.buffer;
    const GLsizei stride = sizeof(ImmVertex);
    AttribArray(kLocPosition, ring, 4, GL_FLOAT, false, stride, offsetof(ImmVertex, position));
    AttribArray(kLocNormal, ring, 3, GL_FLOAT, false, stride, offsetof(ImmVertex, normal));
    AttribArray(kLocColor, ring, 4, GL_FLOAT, false, stride, offsetof(ImmVertex, color));
    AttribArray(kLocTexCoord, ring, 4, GL_FLOAT, false, stride, offsetof(ImmVertex, texCoord));
}

// Works in units of 36 bytes in the same ring, so both vertex formats can follow each other: after
// a cursor of 100 the range starts at 108 and first is 3.
CompactVertex* BeginCompactVertices(size_t count, uint32_t* first) {
    BindEsArrayBuffer(vertexRing.buffer);
    size_t offset = 0;
    void* p = mapRing(vertexRing, sizeof(CompactVertex) * count, &offset, sizeof(CompactVertex));
    *first = static_cast<uint32_t>(offset / sizeof(CompactVertex));
    return static_cast<CompactVertex*>(p);
}

void EndCompactVertices() {
    BindEsArrayBuffer(vertexRing.buffer);
    unmapRing(vertexRing);
    const GLuint ring = vertexRing.buffer;
    const GLsizei stride = sizeof(CompactVertex);
    // ES fills in the components left out: w is 1 for the position, r is 0 and q is 1 for the
    // texture coordinate.
    AttribArray(kLocPosition, ring, 3, GL_FLOAT, false, stride, offsetof(CompactVertex, position));
    AttribArray(kLocColor, ring, 4, GL_FLOAT, false, stride, offsetof(CompactVertex, color));
    AttribArray(kLocTexCoord, ring, 2, GL_FLOAT, false, stride, offsetof(CompactVertex, texCoord));
    // The compact vertex carries no normal, so the current one holds for the whole draw.
    // AttribConstant reads four floats, hence the padded copy.
    const float normal[4] = {gl.s.current.normal[0], gl.s.current.normal[1], gl.s.current.normal[2], 0};
    AttribConstant(kLocNormal, normal);
}

uint32_t StreamVertices(const ImmVertex* v, size_t count) {
    uint32_t first = 0;
    ImmVertex* p = BeginVertices(count, &first);
    if (p) std::memcpy(p, v, sizeof(ImmVertex) * count);
    EndVertices();
    return first;
}

// ES draws here take no base vertex, so the shift is written into the indices: 0, 1, 2 with add 2
// become 2, 3, 4. The sum is made in 64 bits so that add may be negative, as long as each result
// fits 32 bits.
uintptr_t StreamIndicesPlus(const uint32_t* indices, size_t count, int64_t add) {
    BindEsElementBuffer(indexRing.buffer);
    size_t offset = 0;
    uint32_t* p = reinterpret_cast<uint32_t*>(mapRing(indexRing, count * sizeof(uint32_t), &offset));
    if (p) {
        for (size_t i = 0; i < count; ++i)
            p[i] = static_cast<uint32_t>(int64_t(indices[i]) + add);
        unmapRing(indexRing);
    }
    return offset;
}

// The bytes go in unchanged, so the caller draws with the type they already have. The offset is a
// multiple of 16, which suits 8, 16 and 32-bit indices alike.
uintptr_t StreamIndices(const void* data, size_t bytes) {
    BindEsElementBuffer(indexRing.buffer);
    size_t offset = 0;
    uint8_t* p = mapRing(indexRing, bytes, &offset);
    if (p) {
        std::memcpy(p, data, bytes);
        unmapRing(indexRing);
    }
    return offset;
}

// Returns false when no program can be had, and the caller must then skip the draw. A user program
// takes precedence and gets no uniforms from the layer.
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
    // Comes after UseProgram because plain glUniform calls write to the program in use.
    UploadUniforms(*p);
    return true;
}

void EsDrawArrays(GLenum mode, GLint first, GLsizei count) {
    es.DrawArrays(mode, first, count);
    ++gl.drawCount;
}

// With an element buffer bound, ES reads the pointer argument as a byte offset into it, so the
// index buffer must be bound beforehand.
void EsDrawElements(GLenum mode, GLsizei count, GLenum type, uintptr_t offset) {
    es.DrawElements(mode, count, type, reinterpret_cast<const void*>(offset));
    ++gl.drawCount;
}

// The program is settled before anything is streamed, so a refused draw uses no ring space.
// Indices count from v[0] and are shifted by first to the place of the vertices in the ring. With
// indices the call is GL_TRIANGLES whatever mode says; without them mode is drawn as given.
void DrawImmediate(GLenum mode, const ImmVertex* v, int count, const uint32_t* indices, int indexCount) {
    if (count <= 0 || !PrepareDraw(mode)) return;
    const uint32_t first = StreamVertices(v, static_cast<size_t>(count));
    if (indices) {
        const uintptr_t offset = StreamIndicesPlus(indices, static_cast<size_t>(indexCount), first);
        EsDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, offset);
    } else {
        EsDrawArrays(mode, static_cast<GLint>(first), count);
    }
}

bool InitDrawResources() {
    // All zero matches a new vertex array object, where every attribute is disabled. The buffer
    // names are then set to ~0u so that the first pointer of each attribute is sent.
    std::memset(attribs, 0, sizeof attribs);
    for (EsAttrib& a : attribs)
        a.buffer = ~0u;
    es.GenVertexArrays(1, &gl.vao);
    // Bound before the index ring, because the element buffer binding is stored in the vertex
    // array object.
    es.BindVertexArray(gl.vao);
    GLuint buffers[2] = {0, 0};
    es.GenBuffers(2, buffers);
    vertexRing = Ring{buffers[0], GL_ARRAY_BUFFER, 0, 0, {}, 0};
    indexRing = Ring{buffers[1], GL_ELEMENT_ARRAY_BUFFER, 0, 0, {}, 0};
    mapped = nullptr;
    // ~0u matches neither ring, which forces the two binds below to reach ES whatever the cache
    // held before.
    gl.esArrayBuffer = gl.esElementBuffer = ~0u;
    BindEsArrayBuffer(vertexRing.buffer);
    orphan(vertexRing, kRingStart);
    BindEsElementBuffer(indexRing.buffer);
    orphan(indexRing, kRingStart / 4);
    return gl.vao != 0 && vertexRing.buffer != 0 && indexRing.buffer != 0;
}

// ES ignores the name 0 in the delete calls, so this also works when some objects were not
// created. The fresh Ring values drop the staging memory and the old sizes; the attribute cache is
// left for InitDrawResources to reset.
void ReleaseDrawResources() {
    GLuint buffers[2] = {vertexRing.buffer, indexRing.buffer};
    es.BindVertexArray(0);
    es.DeleteBuffers(2, buffers);
    es.DeleteVertexArrays(1, &gl.vao);
    vertexRing = Ring{0, GL_ARRAY_BUFFER, 0, 0, {}, 0};
    indexRing = Ring{0, GL_ELEMENT_ARRAY_BUFFER, 0, 0, {}, 0};
    gl.vao = 0;
}

} // namespace fgl
