// The bounded frame queue between renderer and worker.
#include "capture/capture_queue.h"

#include <utility>

void FrameQueueInit(FrameQueue& q, size_t length, size_t bytes) {
    std::lock_guard<std::mutex> guard(q.lock);
    // At length 0 the wait in FrameQueuePut could end only by a failure, so at least one frame may
    // wait.
    q.length = length ? length : 1;
    q.bytes = bytes;
    q.made = 0;
    q.waiting.clear();
    q.spare.clear();
    q.closed = q.failed = false;
    q.failure.clear();
}

bool FrameQueueBuffer(FrameQueue& q, std::vector<uint8_t>* out) {
    std::unique_lock<std::mutex> guard(q.lock);
    // One buffer being filled, `length` waiting and one with the worker.
    q.changed.wait(guard, [&q] { return q.failed || !q.spare.empty() || q.made < q.length + 2; });
    // Tested before the spares, because a failure also ends the wait and may itself have filled
    // them.
    if (q.failed) return false;
    if (!q.spare.empty()) {
        *out = std::move(q.spare.back());
        q.spare.pop_back();
    } else {
        // Counted under the lock before allocating, so the pool limit holds while the slow fill
        // runs unlocked.
        ++q.made;
        guard.unlock();
        out->assign(q.bytes, 0);
        return true;
    }
    // A spare keeps its old pixels; the caller must overwrite the whole picture.
    out->resize(q.bytes);
    return true;
}

void FrameQueuePut(FrameQueue& q, CaptureFrame frame) {
    {
        std::unique_lock<std::mutex> guard(q.lock);
        // A buffer comes only from the pool, so the queue never holds more than the pool allows;
        // the wait is for the length limit when the pool is larger than it.
        q.changed.wait(guard, [&q] { return q.failed || q.waiting.size() < q.length; });
        if (q.failed) {
            // After a failure the frame is dropped, but its buffer still returns to the pool.
            q.spare.push_back(std::move(frame.pixels));
            return;
        }
        q.waiting.push_back(std::move(frame));
    }
    // Renderer and worker wait on one condition variable for different things, so all are woken; a
    // single wake-up could reach the wrong one.
    q.changed.notify_all();
}

bool FrameQueueTake(FrameQueue& q, CaptureFrame* out) {
    std::unique_lock<std::mutex> guard(q.lock);
    q.changed.wait(guard, [&q] { return q.closed || q.failed || !q.waiting.empty(); });
    // Closing alone does not end the worker: waiting frames are still handed out first. A failure
    // ends it at once.
    if (q.failed || q.waiting.empty()) return false;
    *out = std::move(q.waiting.front());
    q.waiting.pop_front();
    guard.unlock();
    q.changed.notify_all();
    return true;
}

void FrameQueueGiveBack(FrameQueue& q, std::vector<uint8_t> buffer) {
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.spare.push_back(std::move(buffer));
    }
    q.changed.notify_all();
}

void FrameQueueFail(FrameQueue& q, const std::string& message) {
    {
        std::lock_guard<std::mutex> guard(q.lock);
        // Later failures often follow from the first, so only the first message is kept.
        if (!q.failed) q.failure = message;
        q.failed = true;
        for (CaptureFrame& f : q.waiting)
            q.spare.push_back(std::move(f.pixels));
        q.waiting.clear();
    }
    // Wakes a renderer waiting in FrameQueueBuffer or FrameQueuePut, which then sees the failure.
    q.changed.notify_all();
}

void FrameQueueClose(FrameQueue& q) {
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.closed = true;
    }
    q.changed.notify_all();
}

std::string FrameQueueFailure(FrameQueue& q) {
    std::lock_guard<std::mutex> guard(q.lock);
    // The copy is made while the lock is held, so the worker cannot change the text meanwhile.
    return q.failure;
}

bool FrameQueueFailed(FrameQueue& q) {
    std::lock_guard<std::mutex> guard(q.lock);
    return q.failed;
}
