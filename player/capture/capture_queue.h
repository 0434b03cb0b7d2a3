// The frames between the renderer and the capture's worker thread: a queue of fixed length over a
// fixed pool of picture buffers. The renderer takes a free buffer (waiting while every buffer is
// in use), fills it and queues it; the worker takes the oldest frame, writes and encodes it and
// gives the buffer back. Memory stays at (length + 2) pictures whatever the size or the length of
// the capture. The first failure of the worker is kept and wakes the renderer.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

struct CaptureFrame {
    uint64_t index = 0;
    std::vector<uint8_t> pixels; // the picture as read back (capture_readback.h)
};

struct FrameQueue {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<CaptureFrame> waiting;
    std::vector<std::vector<uint8_t>> spare;
    size_t length = 4;   // frames waiting at most
    size_t made = 0;     // buffers allocated so far (at most length + 2)
    size_t bytes = 0;    // of each buffer
    bool closed = false; // no more frames will come
    bool failed = false; // the worker could not write or encode a frame
    std::string failure; // its message
};

// Sets the queue up for pictures of `bytes` each.
void FrameQueueInit(FrameQueue& q, size_t length, size_t bytes);
// A buffer to fill: a spare one, a new one while fewer than length + 2 exist, else waits for one.
// Returns false (no buffer) when the worker has failed.
bool FrameQueueBuffer(FrameQueue& q, std::vector<uint8_t>* out);
// Queues a filled frame for the worker.
void FrameQueuePut(FrameQueue& q, CaptureFrame frame);
// The worker's next frame: waits for one; false once the queue is closed and empty.
bool FrameQueueTake(FrameQueue& q, CaptureFrame* out);
// The worker gives a buffer back.
void FrameQueueGiveBack(FrameQueue& q, std::vector<uint8_t> buffer);
// The worker's failure (the first one is kept); the frames still waiting are dropped.
void FrameQueueFail(FrameQueue& q, const std::string& message);
// No more frames: the worker ends after the waiting ones.
void FrameQueueClose(FrameQueue& q);
// The failure message, or empty.
std::string FrameQueueFailure(FrameQueue& q);
// Whether the worker has failed.
bool FrameQueueFailed(FrameQueue& q);
