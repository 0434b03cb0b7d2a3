// Buffer objects and client arrays. Arrays in the caller's buffer objects are read where they are;
// arrays in client memory are copied for each draw into the stream buffer (ES 3.0 draws from
// buffer objects only where WebGL 2 is concerned), over the range of vertices the draw reads.
#include "draw.h"
#include "entries.h"
#include "shader_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace fgl {

namespace {

// What the layer knows of a caller's buffer: a version bumped on each upload, and the index range
// of the last draw that needed one from it (the same object draws the same range every frame).
struct BufferInfo {
    // Bumped by BufferData, BufferSubData and writable mappings, so that a remembered index range
    // stops matching once the contents may have changed.
    uint32_t version;
    // Holds version + 1 at the time the range was taken, not version itself: a fresh entry is all
    // zeros, and 0 never equals 0 + 1, so an unfilled range cannot be mistaken for a valid one.
    uint32_t rangeVersion;
    // Offset, count and type must all match the next draw as well; another slice of the same
    // buffer has its own range.
    uintptr_t rangeOffset;
    GLsizei rangeCount;
    GLenum rangeType;
    // Smallest and largest index of the remembered draw, both inclusive.
    uint32_t lo, hi;
    // Where buffers cannot be mapped (WebGL 2): the bytes given to an element buffer, which the
    // layer reads back when it must look at the indices itself.
    std::vector<uint8_t> bytes;
};

// Keyed by buffer name. An entry appears on first use through operator[] and goes away in
// DeleteBuffers, so a name ES hands out again starts with no old range or bytes.
std::unordered_map<GLuint, BufferInfo> buffers;
// Rebuilt 32-bit indices of the current draw, kept between draws so that the allocation is reused.
std::vector<uint32_t> indexScratch;
// Overwritten by each readElements call; a pointer into it is good only until the next one.
std::vector<uint8_t> elementCopy;

// Serves vertex components and index types alike. The default of 4 covers GL_FLOAT, GL_INT and
// GL_UNSIGNED_INT.
size_t typeSize(GLenum type) {
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
        return 2;
    case GL_DOUBLE:
        return 8;
    default:
        return 4;
    }
}

// A stride of 0 means tightly packed in GL, so the step becomes the element's own size: three
// GL_FLOAT components give 12 bytes.
GLsizei effectiveStride(const ClientArray& a) {
    return a.stride ? a.stride : static_cast<GLsizei>(typeSize(a.type) * static_cast<size_t>(a.size));
}

bool validIndexType(GLenum type) {
    return type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT || type == GL_UNSIGNED_INT;
}

// `i` counts indices, not bytes. Types other than byte and short are read as 32-bit, which holds
// because DrawElements lets through only the types validIndexType accepts.
uint32_t indexAt(const void* indices, GLenum type, uint32_t i) {
    switch (type) {
    case GL_UNSIGNED_BYTE:
        return static_cast<const uint8_t*>(indices)[i];
    case GL_UNSIGNED_SHORT:
        return static_cast<const uint16_t*>(indices)[i];
    default:
        return static_cast<const uint32_t*>(indices)[i];
    }
}

// Both ends are inclusive: indices 5, 2, 9 give lo 2 and hi 9. A count of 0 would leave lo above
// hi; DrawElements returns before that can happen.
void indexRange(const void* indices, GLenum type, GLsizei count, uint32_t& lo, uint32_t& hi) {
    lo = ~0u;
    hi = 0;
    for (GLsizei i = 0; i < count; ++i) {
        const uint32_t v = indexAt(indices, type, static_cast<uint32_t>(i));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

// Copies `bytes` of the caller's element buffer at `offset` into elementCopy; false when ES
// cannot map that range (out of the buffer).
bool readElements(uintptr_t offset, size_t bytes) {
    if (!gl.mapsBuffers) {
        const auto it = buffers.find(gl.c.elementBuffer);
        const std::vector<uint8_t>* kept = it == buffers.end() ? nullptr : &it->second.bytes;
        // Compared by subtraction because offset + bytes could wrap. With 12 bytes kept, offset 8
        // and 6 bytes wanted, 6 > 4 refuses the read.
        if (!kept || offset > kept->size() || bytes > kept->size() - offset) {
            SetError(GL_INVALID_OPERATION);
            return false;
        }
        elementCopy.assign(kept->begin() + static_cast<ptrdiff_t>(offset),
                           kept->begin() + static_cast<ptrdiff_t>(offset + bytes));
        return true;
    }
    // Mapping acts on whatever buffer ES has bound to the target, so the caller's is put there
    // first.
    BindEsElementBuffer(gl.c.elementBuffer);
    const void* p = es.MapBufferRange(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                                      static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
    if (!p) {
        SetError(GL_INVALID_OPERATION);
        return false;
    }
    // The bytes are copied out rather than used in place because the buffer has to be unmapped
    // again before ES may draw from it.
    elementCopy.resize(bytes);
    std::memcpy(elementCopy.data(), p, bytes);
    es.UnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    return true;
}

// Disabled arrays do not count. An enabled array with a null pointer and no buffer counts as
// client memory, so the code that copies checks the pointer separately.
bool anyArrayFrom(bool inBuffer) {
    for (const ClientArray& a : gl.c.arrays)
        if (a.enabled && (a.buffer != 0) == inBuffer) return true;
    return false;
}

// One element of a client array as four floats (missing components as GL fills them: 0, 0, 0, 1).
void fetch(const ClientArray& a, bool normalized, uint32_t index, float out[4]) {
    // Widened to size_t before multiplying, so that a large index times the stride does not
    // overflow 32 bits. The pointer must not be null; callers test it.
    const uint8_t* p = static_cast<const uint8_t*>(a.pointer) + size_t(index) * size_t(effectiveStride(a));
    if (a.type == GL_FLOAT) {
        // Only the first a.size floats of `out` are written, here and in the loop below, so the
        // caller has to fill in the remaining components beforehand.
        std::memcpy(out, p, sizeof(float) * size_t(a.size));
        return;
    }
    for (int k = 0; k < a.size; ++k) {
        switch (a.type) {
        case GL_UNSIGNED_BYTE:
            // Normalized, 255 becomes 1.0 and 51 becomes 0.2; otherwise the number is kept as it
            // is.
            out[k] = normalized ? p[k] / 255.0f : float(p[k]);
            break;
        case GL_BYTE: {
            const float v = float(reinterpret_cast<const int8_t*>(p)[k]);
            // Dividing by 127 maps 127 to exactly 1.0 but takes -128 to about -1.008, hence the
            // clamp to -1.
            out[k] = normalized ? std::max(v / 127.0f, -1.0f) : v;
            break;
        }
        case GL_UNSIGNED_SHORT: {
            uint16_t v;
            // Copied with memcpy because the caller's pointer and stride need not keep the value
            // aligned.
            std::memcpy(&v, p + 2 * k, 2);
            out[k] = normalized ? v / 65535.0f : float(v);
            break;
        }
        case GL_SHORT: {
            int16_t v;
            std::memcpy(&v, p + 2 * k, 2);
            out[k] = normalized ? std::max(v / 32767.0f, -1.0f) : float(v);
            break;
        }
        case GL_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p + 4 * k, 4);
            // Divided in double, since a float cannot hold every 32-bit integer, and narrowed only
            // afterwards.
            out[k] = normalized ? float(v / 4294967295.0) : float(v);
            break;
        }
        case GL_INT: {
            int32_t v;
            std::memcpy(&v, p + 4 * k, 4);
            out[k] = normalized ? std::max(float(v / 2147483647.0), -1.0f) : float(v);
            break;
        }
        case GL_DOUBLE: {
            double v;
            std::memcpy(&v, p + 8 * k, 8);
            out[k] = float(v);
            break;
        }
        default:
            out[k] = 0;
            break;
        }
    }
}

// Integer colors and normals are scaled to 0..1 or -1..1, while integer positions and texture
// coordinates keep their value: an unsigned byte color of 255 is 1.0, a short position of 255 is
// 255.0.
bool normalizedArray(int index, GLenum type) {
    return type != GL_FLOAT && type != GL_HALF_FLOAT && type != GL_DOUBLE && index != kArrayVertex &&
           index != kArrayTexCoord;
}

// Whether the draw reads nothing CompactVertex leaves out: no normal (no lighting, no sphere
// map), vertices of at most three coordinates, texture coordinates of at most two.
bool compactFits() {
    const Enables& e = gl.s.enables;
    const TextureUnit& u = gl.s.units[0];
    // Sphere mapping computes s or t from the normal, so either one in that mode on the first unit
    // rules the compact form out.
    const bool sphere = e.texture2D[0] && ((e.texGen[0][0] && u.gen[0].mode == GL_SPHERE_MAP) ||
                                           (e.texGen[0][1] && u.gen[1].mode == GL_SPHERE_MAP));
    if (e.lighting || sphere) return false;
    const ClientArray* a = gl.c.arrays;
    if (a[kArrayVertex].size > 3) return false;
    // An enabled array decides by its size alone; the current r and q are looked at only when the
    // array is off.
    if (a[kArrayTexCoord].enabled) return a[kArrayTexCoord].size <= 2;
    // With the array off every vertex takes the current coordinates, and dropping r and q changes
    // nothing only when they are the defaults 0 and 1.
    return gl.s.current.texCoord[2] == 0.0f && gl.s.current.texCoord[3] == 1.0f;
}

// gatherClientArrays in CompactVertex form.
uint32_t gatherCompact(uint32_t from, uint32_t to) {
    const ServerState& s = gl.s;
    // Template with the current values. Each vertex starts as a copy of it and the arrays that are
    // on then overwrite their part.
    CompactVertex base{};
    base.texCoord[0] = s.current.texCoord[0];
    base.texCoord[1] = s.current.texCoord[1];
    std::memcpy(base.color, s.current.color, sizeof base.color);
    // `to` is inclusive: 10 to 12 is 3 vertices.
    const size_t n = size_t(to - from) + 1;
    uint32_t first = 0;
    CompactVertex* out = BeginCompactVertices(n, &first);
    // Without room to write the loop is skipped, yet EndCompactVertices still runs to pair with
    // the Begin call.
    if (out) {
        const ClientArray& pos = gl.c.arrays[kArrayVertex];
        const ClientArray& col = gl.c.arrays[kArrayColor];
        const ClientArray& tex = gl.c.arrays[kArrayTexCoord];
        // An enabled array with a null pointer is treated as off and leaves the current value in
        // place.
        const bool colors = col.enabled && col.pointer, texCoords = tex.enabled && tex.pointer;
        for (size_t v = 0; v < n; ++v) {
            CompactVertex& o = out[v];
            o = base;
            const uint32_t index = from + uint32_t(v);
            // The defaults matter for two-component positions: fetch leaves f[2] alone, so z is 0.
            float f[4] = {0, 0, 0, 1};
            if (pos.pointer) {
                fetch(pos, false, index, f);
                std::memcpy(o.position, f, sizeof o.position);
            }
            if (texCoords) {
                float t[4] = {0, 0, 0, 1};
                fetch(tex, false, index, t);
                o.texCoord[0] = t[0];
                o.texCoord[1] = t[1];
            }
            if (colors) {
                // Set before the fetch so that a three-component color array gives an opaque alpha
                // instead of the current color's; a four-component one overwrites it.
                o.color[3] = 1.0f;
                fetch(col, normalizedArray(kArrayColor, col.type), index, o.color);
            }
        }
    }
    EndCompactVertices();
    return first;
}

// Vertices `from` to `to` of the client arrays (current values for the arrays that are off),
// gathered straight into the vertex ring as whole vertices; returns the ring index of vertex `from`.
uint32_t gatherClientArrays(uint32_t from, uint32_t to) {
    const ServerState& s = gl.s;
    ImmVertex base{};
    // Position arrays of two or three components leave w untouched, so the template has to carry
    // 1.
    base.position[3] = 1;
    std::memcpy(base.normal, s.current.normal, sizeof base.normal);
    std::memcpy(base.color, s.current.color, sizeof base.color);
    std::memcpy(base.texCoord, s.current.texCoord, sizeof base.texCoord);
    const size_t n = size_t(to - from) + 1;
    uint32_t first = 0;
    ImmVertex* out = BeginVertices(n, &first);
    if (out) {
        const ClientArray* arrays = gl.c.arrays;
        for (size_t v = 0; v < n; ++v) {
            ImmVertex& o = out[v];
            o = base;
            const uint32_t index = from + uint32_t(v);
            for (int i = 0; i < kArrayCount; ++i) {
                const ClientArray& a = arrays[i];
                if (!a.enabled || !a.pointer) continue;
                const bool normalized = normalizedArray(i, a.type);
                // Read through a four-float temporary, the size fetch is declared with, so that
                // only the bytes of o.normal reach the vertex.
                if (i == kArrayNormal) {
                    float tmp[4];
                    fetch(a, normalized, index, tmp);
                    std::memcpy(o.normal, tmp, sizeof o.normal);
                } else {
                    fetch(a, normalized, index,
                          i == kArrayVertex  ? o.position
                          : i == kArrayColor ? o.color
                                             : o.texCoord);
                }
            }
        }
    }
    EndVertices();
    return first;
}

// Binds the attributes of the enabled arrays (the current values for the others) for a draw of
// vertices `from` to `to`, and returns what to add to the caller's vertex numbers. Arrays all in
// client memory are gathered into the vertex ring (whole vertices, the same attribute pointers
// for every such draw); arrays in buffer objects are read where they are, and client arrays beside
// them are copied from vertex 0 (`from` is then 0) with pointers of their own.
int64_t bindArrays(uint32_t from, uint32_t to) {
    // Indexed by the same `i` as gl.c.arrays, so the entries have to stay in the order of the
    // kArray constants.
    static const int kLoc[kArrayCount] = {kLocPosition, kLocNormal, kLocColor, kLocTexCoord};
    const bool client = anyArrayFrom(false), inBuffers = anyArrayFrom(true);
    // The gathered vertices keep their order, so one offset serves for all: if vertex 10 lands at
    // ring index 500 the result is 490, and the caller's vertex 12 is found at 502.
    if (client && !inBuffers)
        return int64_t(compactFits() ? gatherCompact(from, to) : gatherClientArrays(from, to)) -
               int64_t(from);
    size_t streamBytes = 0;
    for (const ClientArray& a : gl.c.arrays) {
        if (!a.enabled || a.buffer != 0 || !a.pointer) continue;
        const size_t stride = static_cast<size_t>(effectiveStride(a));
        // Each array's share is rounded up to 16 bytes: three packed float triples take 2 * 12 +
        // 12 = 36 bytes and count as 48. The conditions and sizes must agree with those of the
        // copying loop below, or the reservation would not cover what StreamPut writes.
        streamBytes +=
            ((to - from) * stride + typeSize(a.type) * static_cast<size_t>(a.size) + 15) & ~size_t(15);
    }
    // Reserved once for all arrays, ahead of the first StreamPut; StreamFinish closes it after the
    // last one.
    if (streamBytes) StreamReserve(streamBytes);
    for (int i = 0; i < kArrayCount; ++i) {
        const ClientArray& a = gl.c.arrays[i];
        const bool normalized = normalizedArray(i, a.type);
        // For an array in a buffer object a.pointer is a byte offset. The caller's stride goes on
        // unchanged, since 0 means tightly packed to ES as well.
        if (a.enabled && a.buffer != 0) {
            AttribArray(kLoc[i], a.buffer, a.size, a.type, normalized, a.stride,
                        reinterpret_cast<uintptr_t>(a.pointer));
        } else if (a.enabled && a.pointer) {
            const size_t stride = static_cast<size_t>(effectiveStride(a));
            // The last vertex counts only its own components, not a whole stride, so the copy does
            // not run past the end of an interleaved array: 4 vertices of three floats at stride
            // 32 are 3 * 32 + 12 = 108 bytes, not 128.
            const size_t bytes = (to - from) * stride + typeSize(a.type) * static_cast<size_t>(a.size);
            const size_t at = StreamPut(static_cast<const uint8_t*>(a.pointer) + from * stride, bytes);
            AttribArray(kLoc[i], StreamBuffer(), a.size, a.type, normalized, static_cast<GLsizei>(stride),
                        at);
        } else {
            // No data for this attribute, so each vertex gets one constant. A position without a
            // pointer stays at the default 0, 0, 0, 1.
            const ServerState& s = gl.s;
            float v[4] = {0, 0, 0, 1};
            if (i == kArrayNormal) std::memcpy(v, s.current.normal, 12);
            if (i == kArrayColor) std::memcpy(v, s.current.color, 16);
            if (i == kArrayTexCoord) std::memcpy(v, s.current.texCoord, 16);
            AttribConstant(kLoc[i], v);
        }
    }
    if (streamBytes) StreamFinish();
    // Copied arrays begin at vertex `from`, so the caller's numbers drop by that much; with `from`
    // at 0 they stay as they are, which is what arrays in buffer objects need.
    return -int64_t(from);
}

// Whether the draw's texture coordinates may have q != 1.
bool texCoordsProjective() {
    // An enabled array of four components counts as projective without its q values being looked
    // at; with fewer, q is 1.
    const ClientArray& t = gl.c.arrays[kArrayTexCoord];
    return t.enabled ? t.size == 4 : gl.s.current.texCoord[3] != 1.0f;
}

// Returns nullptr for an array the layer does not keep; the callers decide whether that is an
// error.
ClientArray* arrayFor(GLenum cap) {
    switch (cap) {
    case GL_VERTEX_ARRAY:
        return &gl.c.arrays[kArrayVertex];
    case GL_NORMAL_ARRAY:
        return &gl.c.arrays[kArrayNormal];
    case GL_COLOR_ARRAY:
        return &gl.c.arrays[kArrayColor];
    case GL_TEXTURE_COORD_ARRAY:
        return &gl.c.arrays[kArrayTexCoord];
    default:
        return nullptr;
    }
}

// A negative stride leaves the array as it was. Size and type are checked by the callers.
void setPointer(ClientArray& a, GLint size, GLenum type, GLsizei stride, const void* pointer) {
    if (stride < 0) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    a.size = size;
    a.type = type;
    a.stride = stride;
    a.pointer = pointer;
    // The array keeps the buffer bound at this moment, as in GL: a later BindBuffer does not move
    // it. With a buffer bound, `pointer` is an offset into it; with none, it is an address.
    a.buffer = gl.c.arrayBuffer;
}

} // namespace

// ---- buffer objects ----

void GenBuffers(GLsizei n, GLuint* names) {
    if (n < 0) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    es.GenBuffers(n, names);
}

void DeleteBuffers(GLsizei n, const GLuint* names) {
    if (n < 0) {
        SetError(GL_INVALID_VALUE);
        return;
    }
    if (!names) return;
    for (GLsizei i = 0; i < n; ++i) {
        const GLuint b = names[i];
        // Zero is not a buffer and is skipped, as GL does.
        if (!b) continue;
        // The layer drops what it knows of the name before ES frees it, because GenBuffers may
        // return the same name later for a different buffer.
        ForgetBuffer(b);
        buffers.erase(b);
        if (gl.c.arrayBuffer == b) gl.c.arrayBuffer = 0;
        if (gl.c.elementBuffer == b) gl.c.elementBuffer = 0;
        // The pointer is cleared together with the buffer: it was an offset, and with buffer 0 it
        // would be taken for an address in client memory.
        for (ClientArray& a : gl.c.arrays)
            if (a.buffer == b) a.buffer = 0, a.pointer = nullptr;
    }
    es.DeleteBuffers(n, names);
}

GLboolean IsBuffer(GLuint buffer) {
    return es.IsBuffer(buffer);
}

void BindBuffer(GLenum target, GLuint buffer) {
    if (RejectInsideBegin()) return;
    switch (target) {
    case GL_ARRAY_BUFFER:
        // gl.c holds the binding as the caller sees it. Draws go by that record, whatever buffer
        // ES has bound at the time.
        gl.c.arrayBuffer = buffer;
        BindEsArrayBuffer(buffer);
        break;
    case GL_ELEMENT_ARRAY_BUFFER:
        gl.c.elementBuffer = buffer;
        BindEsElementBuffer(buffer);
        break;
    case GL_PIXEL_PACK_BUFFER:
    case GL_PIXEL_UNPACK_BUFFER:
    case GL_COPY_READ_BUFFER:
    case GL_COPY_WRITE_BUFFER:
        // Pack and unpack bindings are recorded so that bindCallerBuffer can answer from memory;
        // the copy targets are passed on without a record.
        if (target == GL_PIXEL_PACK_BUFFER) gl.packBuffer = buffer;
        if (target == GL_PIXEL_UNPACK_BUFFER) gl.unpackBuffer = buffer;
        es.BindBuffer(target, buffer);
        break;
    default:
        SetError(GL_INVALID_ENUM);
        break;
    }
}

// The caller's buffer for `target` bound in ES; false (GL_INVALID_ENUM) for a target the layer
// does not know. The pixel and copy targets are bound in ES as the caller left them.
static bool bindCallerBuffer(GLenum target, GLuint& bound) {
    if (target == GL_PIXEL_PACK_BUFFER || target == GL_PIXEL_UNPACK_BUFFER || target == GL_COPY_READ_BUFFER ||
        target == GL_COPY_WRITE_BUFFER) {
        GLint b = 0;
        const GLenum binding = target == GL_PIXEL_PACK_BUFFER     ? GL_PIXEL_PACK_BUFFER_BINDING
                               : target == GL_PIXEL_UNPACK_BUFFER ? GL_PIXEL_UNPACK_BUFFER_BINDING
                               : target == GL_COPY_READ_BUFFER    ? GL_COPY_READ_BUFFER_BINDING
                                                                  : GL_COPY_WRITE_BUFFER_BINDING;
        // Only the copy targets have to be asked of ES; the other two come from what BindBuffer
        // stored.
        if (target == GL_PIXEL_PACK_BUFFER)
            b = GLint(gl.packBuffer);
        else if (target == GL_PIXEL_UNPACK_BUFFER)
            b = GLint(gl.unpackBuffer);
        else
            es.GetIntegerv(binding, &b);
        bound = GLuint(b);
        return true;
    }
    if (target == GL_ARRAY_BUFFER) {
        // Bound again because the ES binding may have moved since the caller's BindBuffer, for
        // instance to a stream buffer. `bound` may come back as 0 with a true result, so callers
        // test it themselves.
        bound = gl.c.arrayBuffer;
        BindEsArrayBuffer(bound);
        return true;
    }
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        bound = gl.c.elementBuffer;
        BindEsElementBuffer(bound);
        return true;
    }
    SetError(GL_INVALID_ENUM);
    return false;
}

void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    GLuint bound = 0;
    // An unknown target has already set GL_INVALID_ENUM here; a known target with nothing bound
    // gets GL_INVALID_OPERATION below.
    if (RejectInsideBegin() || !bindCallerBuffer(target, bound)) return;
    if (!bound) {
        SetError(GL_INVALID_OPERATION);
        return;
    }
    es.BufferData(target, size, data, usage);
    BufferInfo& info = buffers[bound];
    ++info.version;
    // Only uploads through the element target are kept, since the copy is there for reading
    // indices. Null data allocates storage without contents, and the copy is sized with zeros so
    // that a later BufferSubData finds room in it.
    if (!gl.mapsBuffers && target == GL_ELEMENT_ARRAY_BUFFER && size >= 0) {
        const auto* from = static_cast<const uint8_t*>(data);
        if (from)
            info.bytes.assign(from, from + size);
        else
            info.bytes.assign(static_cast<size_t>(size), 0);
    }
}

void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    GLuint bound = 0;
    if (RejectInsideBegin() || !bindCallerBuffer(target, bound)) return;
    if (!bound) {
        SetError(GL_INVALID_OPERATION);
        return;
    }
    es.BufferSubData(target, offset, size, data);
    BufferInfo& info = buffers[bound];
    ++info.version;
    // The copy changes only when the whole update fits in it, again tested by subtraction to avoid
    // overflow. An update that does not fit leaves the kept bytes alone.
    if (!gl.mapsBuffers && target == GL_ELEMENT_ARRAY_BUFFER && data && offset >= 0 && size >= 0 &&
        static_cast<size_t>(offset) <= info.bytes.size() &&
        static_cast<size_t>(size) <= info.bytes.size() - static_cast<size_t>(offset))
        std::memcpy(info.bytes.data() + offset, data, static_cast<size_t>(size));
}

void* MapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
    GLuint bound = 0;
    if (RejectInsideBegin() || !bindCallerBuffer(target, bound)) return nullptr;
    if (!bound) {
        SetError(GL_INVALID_OPERATION);
        return nullptr;
    }
    if (!gl.mapsBuffers) {
        SetError(GL_INVALID_OPERATION); // the context maps no buffers
        return nullptr;
    }
    // The caller writes through the pointer without another call that would tell the layer, so the
    // remembered index range is given up at mapping time.
    if (access & GL_MAP_WRITE_BIT) ++buffers[bound].version;
    return es.MapBufferRange(target, offset, length, access);
}

// Desktop glMapBuffer: the whole buffer, in the access ES expresses as bits.
void* MapBuffer(GLenum target, GLenum access) {
    GLuint bound = 0;
    if (RejectInsideBegin() || !bindCallerBuffer(target, bound)) return nullptr;
    GLbitfield bits = 0;
    switch (access) {
    case 0x88B8: // GL_READ_ONLY
        bits = GL_MAP_READ_BIT;
        break;
    case 0x88B9: // GL_WRITE_ONLY
        bits = GL_MAP_WRITE_BIT;
        break;
    case 0x88BA: // GL_READ_WRITE
        bits = GL_MAP_READ_BIT | GL_MAP_WRITE_BIT;
        break;
    default:
        SetError(GL_INVALID_ENUM);
        return nullptr;
    }
    if (!bound) {
        SetError(GL_INVALID_OPERATION);
        return nullptr;
    }
    // ES 3.0 has no call that maps a whole buffer, so its size is looked up first.
    // bindCallerBuffer has already bound the buffer the query reads.
    GLint size = 0;
    es.GetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    if (size <= 0) {
        SetError(GL_INVALID_OPERATION);
        return nullptr;
    }
    // Goes through the layer's own MapBufferRange so that write access also bumps the version.
    return MapBufferRange(target, 0, size, bits);
}

GLboolean UnmapBuffer(GLenum target) {
    GLuint bound = 0;
    // A mapping belongs to the buffer and not to the target, so the caller's buffer must be the
    // bound one before ES is told to unmap.
    if (RejectInsideBegin() || !bindCallerBuffer(target, bound)) return GL_FALSE;
    if (!gl.mapsBuffers) {
        SetError(GL_INVALID_OPERATION);
        return GL_FALSE;
    }
    return es.UnmapBuffer(target);
}

void GetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data) {
    if (!data || size <= 0) return;
    // ES has no glGetBufferSubData, so the range is mapped and copied. Read access leaves the
    // version alone, so remembered ranges survive. When mapping fails the error is already set and
    // `data` stays untouched.
    const void* p = MapBufferRange(target, offset, size, GL_MAP_READ_BIT);
    if (!p) return;
    std::memcpy(data, p, static_cast<size_t>(size));
    UnmapBuffer(target);
}

// ---- client arrays ----

void EnableClientState(GLenum cap) {
    ClientArray* a = arrayFor(cap);
    if (!a) {
        // Color-index and edge-flag arrays are valid desktop names, so they are accepted without
        // effect rather than reported as errors.
        if (cap != GL_INDEX_ARRAY && cap != GL_EDGE_FLAG_ARRAY) SetError(GL_INVALID_ENUM);
        return;
    }
    // Texture coordinates of other units than the first are not drawn.
    if (cap == GL_TEXTURE_COORD_ARRAY && gl.c.clientActiveUnit != 0) return;
    a->enabled = true;
}

void DisableClientState(GLenum cap) {
    ClientArray* a = arrayFor(cap);
    if (!a) {
        if (cap != GL_INDEX_ARRAY && cap != GL_EDGE_FLAG_ARRAY) SetError(GL_INVALID_ENUM);
        return;
    }
    // Without this test, switching off the array of a second unit would switch off the first
    // unit's, the only one kept.
    if (cap == GL_TEXTURE_COORD_ARRAY && gl.c.clientActiveUnit != 0) return;
    a->enabled = false;
}

void ClientActiveTexture(GLenum unit) {
    if (unit < GL_TEXTURE0 || unit >= GL_TEXTURE0 + kUnits) {
        SetError(GL_INVALID_ENUM);
        return;
    }
    gl.c.clientActiveUnit = static_cast<GLint>(unit - GL_TEXTURE0);
}

void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    // Invalid arguments leave the previous array in place, here and in the other pointer calls.
    if (size < 2 || size > 4) return SetError(GL_INVALID_VALUE);
    if (type != GL_FLOAT && type != GL_SHORT && type != GL_INT && type != GL_HALF_FLOAT)
        return SetError(GL_INVALID_ENUM);
    setPointer(gl.c.arrays[kArrayVertex], size, type, stride, pointer);
}

void NormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    if (type != GL_FLOAT && type != GL_BYTE && type != GL_SHORT && type != GL_INT)
        return SetError(GL_INVALID_ENUM);
    // Normals have no size argument in GL; three components are implied.
    setPointer(gl.c.arrays[kArrayNormal], 3, type, stride, pointer);
}

void ColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    if (size < 3 || size > 4) return SetError(GL_INVALID_VALUE);
    if (type != GL_FLOAT && type != GL_UNSIGNED_BYTE && type != GL_BYTE && type != GL_UNSIGNED_SHORT &&
        type != GL_SHORT && type != GL_UNSIGNED_INT && type != GL_INT)
        return SetError(GL_INVALID_ENUM);
    setPointer(gl.c.arrays[kArrayColor], size, type, stride, pointer);
}

void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    if (size < 1 || size > 4) return SetError(GL_INVALID_VALUE);
    if (type != GL_FLOAT && type != GL_SHORT && type != GL_INT && type != GL_HALF_FLOAT)
        return SetError(GL_INVALID_ENUM);
    // Tested after the argument checks, so a bad call for another unit still sets its error while
    // a good one is dropped.
    if (gl.c.clientActiveUnit != 0) return;
    setPointer(gl.c.arrays[kArrayTexCoord], size, type, stride, pointer);
}

// ---- drawing ----

void DrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (RejectInsideBegin()) return;
    if (!IsValidMode(mode)) return SetError(GL_INVALID_ENUM);
    if (count < 0 || first < 0) return SetError(GL_INVALID_VALUE);
    // Without a vertex array there are no positions, so the call ends without an error and without
    // drawing.
    if (count == 0 || !gl.c.arrays[kArrayVertex].enabled) return;
    // Taken anew for each draw, and before PrepareDraw, because it depends on the arrays and the
    // current texture coordinate of this very call.
    gl.drawProjective = texCoordsProjective();
    if (!PrepareDraw(mode)) return;
    // With every array in client memory only the drawn vertices are copied; an array in a buffer
    // object keeps the caller's numbering.
    const uint32_t from = anyArrayFrom(true) ? 0 : static_cast<uint32_t>(first);
    // Last vertex, inclusive: first 10 and count 4 give 13. The count is at least 1 here, so the
    // subtraction cannot wrap.
    const uint32_t to = static_cast<uint32_t>(first) + static_cast<uint32_t>(count) - 1;
    // With first 10 gathered to ring index 500, bindArrays returns 490 and the draw starts at 500.
    // With an array in a buffer object the offset is 0 and the draw starts at `first`.
    const GLint start = static_cast<GLint>(first + bindArrays(from, to));
    // ES has no quad primitives, so these modes are drawn as indexed triangles whose indices
    // already include `start`. The shade model is passed along because flat shading depends on
    // which vertex of a triangle comes last.
    if (IsQuadLike(mode)) {
        indexScratch.resize(ExpandedCount(static_cast<uint32_t>(count)));
        uint32_t n = 0;
        ExpandQuadLike(
            mode, static_cast<uint32_t>(count), gl.s.lighting.shadeModel == GL_FLAT,
            [start](uint32_t i) { return uint32_t(start) + i; }, indexScratch.data(), n);
        if (n == 0) return;
        const uintptr_t at = StreamIndices(indexScratch.data(), n * sizeof(uint32_t));
        EsDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT, at);
        return;
    }
    EsDrawArrays(mode, start, count);
}

void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    if (RejectInsideBegin()) return;
    if (!IsValidMode(mode) || !validIndexType(type)) return SetError(GL_INVALID_ENUM);
    if (count < 0) return SetError(GL_INVALID_VALUE);
    if (count == 0 || !gl.c.arrays[kArrayVertex].enabled) return;
    // With no element buffer `indices` is an address, so null cannot be read; with one it is an
    // offset, and null simply means the start.
    if (!gl.c.elementBuffer && !indices) return SetError(GL_INVALID_OPERATION);
    gl.drawProjective = texCoordsProjective();
    if (!PrepareDraw(mode)) return;

    const bool clientArrays = anyArrayFrom(false);
    const bool quadLike = IsQuadLike(mode);
    const size_t indexBytes = typeSize(type) * static_cast<size_t>(count);
    const uintptr_t offset = reinterpret_cast<uintptr_t>(indices);

    // The indices in client memory, when the layer has to read them.
    const void* cpuIndices = gl.c.elementBuffer ? nullptr : indices;
    // Only client arrays need the range, to know how many vertices to copy. Arrays in buffer
    // objects are drawn without looking at the indices.
    uint32_t lo = 0, hi = 0;
    if (clientArrays) {
        BufferInfo* info = gl.c.elementBuffer ? &buffers[gl.c.elementBuffer] : nullptr;
        // After a scan at version 3 the stored value is 4. As long as nothing is uploaded 3 + 1
        // still matches; one upload makes it 4 + 1 = 5 and forces a new scan.
        if (info && info->rangeVersion == info->version + 1 && info->rangeOffset == offset &&
            info->rangeCount == count && info->rangeType == type) {
            lo = info->lo;
            hi = info->hi;
        } else {
            if (!cpuIndices) {
                if (!readElements(offset, indexBytes)) return;
                cpuIndices = elementCopy.data();
            }
            indexRange(cpuIndices, type, count, lo, hi);
            if (info) {
                // The range is remembered for this version of the buffer; its bytes stay.
                info->rangeVersion = info->version + 1;
                info->rangeOffset = offset;
                info->rangeCount = count;
                info->rangeType = type;
                info->lo = lo;
                info->hi = hi;
            }
        }
    }
    // The indices may still be unread here: there were no client arrays, or the range came from
    // memory. Indices read above are not read twice.
    if (quadLike && !cpuIndices) {
        if (!readElements(offset, indexBytes)) return;
        cpuIndices = elementCopy.data();
    }

    // Client arrays are copied over the index range; with no array in a buffer object they are
    // gathered into the vertex ring and the indices are moved to where they landed.
    const uint32_t from = clientArrays && !anyArrayFrom(true) ? lo : 0;
    // Without client arrays nothing is copied, so the upper end is not used and 0 will do.
    const int64_t delta = bindArrays(from, clientArrays ? hi : 0);

    if (quadLike || delta != 0) {
        // Reached when the range was remembered but the vertices moved: the index values
        // themselves are needed now, to be shifted.
        if (!cpuIndices) {
            if (!readElements(offset, indexBytes)) return;
            cpuIndices = elementCopy.data();
        }
        const void* src = cpuIndices;
        // Added in 64 bits because the offset may be negative: vertices from 10 on that land at
        // ring index 0 give -10, and index 12 becomes 2.
        auto at = [src, type, delta](uint32_t i) { return uint32_t(int64_t(indexAt(src, type, i)) + delta); };
        uint32_t n = 0;
        if (quadLike) {
            indexScratch.resize(ExpandedCount(static_cast<uint32_t>(count)));
            ExpandQuadLike(mode, static_cast<uint32_t>(count), gl.s.lighting.shadeModel == GL_FLAT, at,
                           indexScratch.data(), n);
            mode = GL_TRIANGLES;
        } else {
            indexScratch.resize(static_cast<size_t>(count));
            for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i)
                indexScratch[i] = at(i);
            n = static_cast<uint32_t>(count);
        }
        if (n == 0) return;
        // From here the offset is the one in the stream buffer, hiding the caller's `offset` of
        // the outer scope.
        const uintptr_t offset = StreamIndices(indexScratch.data(), n * sizeof(uint32_t));
        EsDrawElements(mode, static_cast<GLsizei>(n), GL_UNSIGNED_INT, offset);
        return;
    }
    // Nothing moved and nothing to expand, so the caller's own indices are drawn where they are,
    // in their own type.
    if (gl.c.elementBuffer) {
        BindEsElementBuffer(gl.c.elementBuffer);
        EsDrawElements(mode, count, type, offset);
        return;
    }
    // Indices in client memory that need no change are streamed as they are, without widening to
    // 32 bits.
    const uintptr_t at = StreamIndices(indices, indexBytes);
    EsDrawElements(mode, count, type, at);
}

// The caller's start and end are ignored; DrawElements finds the range from the indices when it
// needs one.
void DrawRangeElements(GLenum mode, GLuint, GLuint, GLsizei count, GLenum type, const void* indices) {
    DrawElements(mode, count, type, indices);
}

} // namespace fgl
