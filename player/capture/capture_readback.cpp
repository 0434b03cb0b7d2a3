// Read-back through two pixel buffer objects (mapped with glMapBufferRange, which both desktop
// OpenGL and OpenGL ES 3 have), or plain reads into memory where they are missing.
#include "capture/capture_readback.h"

#include <cstring>

#include "capture/capture_picture.h"
#include "loop/window.h"
#include "startup/gl.h"

namespace {

bool haveBufferNames() {
    return glGenBuffers && glDeleteBuffers && glBindBuffer && glBufferData && glMapBufferRange &&
           glUnmapBuffer;
}

// Makes the buffers and maps each once: an entry point that is there but does nothing (the ES
// layer's stand-ins) or a driver that cannot map them shows here, before the first render.
bool makeBuffers(CaptureReadback& r) {
    glGenBuffers(static_cast<GLsizei>(kCaptureReadbackSlots), r.buffers);
    bool ok = true;
    for (uint32_t b : r.buffers) {
        if (!b) {
            ok = false;
            break;
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, b);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(r.bytes), nullptr, GL_STREAM_READ);
        const void* p =
            glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(r.bytes), GL_MAP_READ_BIT);
        if (!p) {
            ok = false;
            break;
        }
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!ok) {
        glDeleteBuffers(static_cast<GLsizei>(kCaptureReadbackSlots), r.buffers);
        for (uint32_t& b : r.buffers)
            b = 0;
    }
    return ok;
}

} // namespace

bool CaptureReadbackOpen(CaptureReadback& r, int width, int height, bool useBuffers) {
    CaptureReadbackClose(r);
    r.width = width;
    r.height = height;
    r.bytes = CapturePictureBytes(width, height);
    r.started = r.taken = 0;
    r.buffered = useBuffers && r.bytes > 0 && haveBufferNames() && makeBuffers(r);
    if (!r.buffered)
        for (auto& slot : r.plain)
            slot.resize(r.bytes);
    return r.buffered;
}

size_t CaptureReadbackWaiting(const CaptureReadback& r) {
    return static_cast<size_t>(r.started - r.taken);
}

bool CaptureReadbackStart(CaptureReadback& r, uint64_t tag) {
    if (CaptureReadbackWaiting(r) >= kCaptureReadbackSlots || r.bytes == 0) return false;
    const size_t slot = static_cast<size_t>(r.started % kCaptureReadbackSlots);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, RenderFramebuffer());
    // RGBA rows are whole words: the same layout at any pack alignment.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (r.buffered) {
        // Into the buffer: the call returns once the copy is queued. The pack buffer is unbound at
        // once, so that no other read of the show lands in it.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffers[slot]);
        glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    } else {
        glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, r.plain[slot].data());
    }
    r.tags[slot] = tag;
    ++r.started;
    return true;
}

bool CaptureReadbackTake(CaptureReadback& r, uint8_t* out, uint64_t* tag) {
    if (r.taken == r.started) return false;
    const size_t slot = static_cast<size_t>(r.taken % kCaptureReadbackSlots);
    ++r.taken;
    *tag = r.tags[slot];
    if (!r.buffered) {
        std::memcpy(out, r.plain[slot].data(), r.bytes);
        return true;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffers[slot]);
    const void* p =
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(r.bytes), GL_MAP_READ_BIT);
    bool ok = p != nullptr;
    if (ok) {
        std::memcpy(out, p, r.bytes);
        // False: the store was lost while mapped, and the copy may be wrong.
        ok = glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return ok;
}

void CaptureReadbackClose(CaptureReadback& r) {
    if (r.buffered) glDeleteBuffers(static_cast<GLsizei>(kCaptureReadbackSlots), r.buffers);
    for (uint32_t& b : r.buffers)
        b = 0;
    for (auto& slot : r.plain)
        std::vector<uint8_t>().swap(slot);
    r.buffered = false;
    r.started = r.taken = 0;
}
