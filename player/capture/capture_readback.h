// Reading the rendered pictures back for capture without stalling the renderer. Each render is
// read into one of two pixel buffer objects (glReadPixels into GL_PIXEL_PACK_BUFFER returns at
// once) and mapped only when the caller takes it, after the next render has been issued, so the
// driver finishes the copy while the next frame is drawn. Where pixel buffer objects are missing
// or cannot be mapped, a plain glReadPixels fills a slot in memory at once instead; the pictures
// are the same either way, and so is the order in which they come out.
//
// Pictures are read as the driver stores them: RGBA, 4 bytes a pixel, rows bottom to top (GL's
// order), the one form every OpenGL and OpenGL ES 3 driver reads without converting. The worker
// thread turns them over and converts them (capture_picture.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kCaptureReadbackSlots = 2;

struct CaptureReadback {
    int width = 0, height = 0;
    size_t bytes = 0;      // of one picture
    bool buffered = false; // pixel buffer objects in use
    uint32_t buffers[kCaptureReadbackSlots] = {};
    std::vector<uint8_t> plain[kCaptureReadbackSlots]; // the slots without buffers
    uint64_t tags[kCaptureReadbackSlots] = {};         // the caller's number of each read
    uint64_t started = 0;                              // reads started (slot started % slots)
    uint64_t taken = 0;                                // reads taken out (slot taken % slots)
};

// Sets up the read-back of the render framebuffer (width x height) on the current GL context:
// pixel buffer objects when `useBuffers` and the driver has them (a buffer is made and mapped once
// to make sure), else plain reads. Returns whether buffers are in use.
bool CaptureReadbackOpen(CaptureReadback& r, int width, int height, bool useBuffers);
// Reads waiting to be taken (at most kCaptureReadbackSlots).
size_t CaptureReadbackWaiting(const CaptureReadback& r);
// Starts reading the current render, numbered `tag`. False, starting nothing, while every slot
// holds a read not yet taken.
bool CaptureReadbackStart(CaptureReadback& r, uint64_t tag);
// Copies the oldest waiting read into `out` (CapturePictureBytes bytes) and gives its number in
// *tag. False when none waits, or when its buffer cannot be mapped: that picture is lost, and the
// caller ends the capture with an error rather than write a wrong frame.
bool CaptureReadbackTake(CaptureReadback& r, uint8_t* out, uint64_t* tag);
// Frees the buffers; reads still waiting are dropped.
void CaptureReadbackClose(CaptureReadback& r);
