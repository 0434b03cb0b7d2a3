// Capture mode: virtual clock, read-back, PNG writer thread, WAV of the span, optional video.
#include "capture/capture.h"

#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Audio/Audio.h"
#include "startup/im.h"
#include "startup/gl.h"
#include "startup/log.h"
#include "startup/random.h"
#include "loop/window.h"

extern char** environ;

namespace {

struct Frame {
    uint64_t index;
    std::vector<uint8_t> rgb;
};

// The writer thread, its bounded queue, and the picture buffers of written frames, which the next
// read-backs take again instead of allocating (and faulting in) a few megabytes a frame.
struct Writer {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Frame> queue;
    std::vector<std::vector<uint8_t>> spare;
    bool closed = false;
    bool failed = false;
    std::string failure;
    std::string dir;
    int width = 0, height = 0;
    size_t capacity = 0; // frames waiting at most
    std::thread thread;
};

void writeFrame(Writer& w, Frame& f) {
    txBitmap bmp =
        txBitmapOver(w.width, w.height, 24, TX_TYPE_RGB, TX_SUB_COLOR_RGB, f.rgb.data(), f.rgb.size());
    const std::string path = w.dir + "/" + CaptureFrameName(f.index);
    const int result = txSave(TX_PNG, path.c_str(), &bmp);
    std::lock_guard<std::mutex> guard(w.lock);
    if (result != 0) {
        if (!w.failed) w.failure = "cannot write " + path;
        w.failed = true;
    }
    w.spare.push_back(std::move(f.rgb));
}

// The oldest waiting frame, if there is one.
bool takeFrame(Writer& w, Frame* f) {
    std::lock_guard<std::mutex> guard(w.lock);
    if (w.queue.empty()) return false;
    *f = std::move(w.queue.front());
    w.queue.pop_front();
    return true;
}

// The writer runs at the idle scheduling class: it encodes in the time the renderer leaves over.
// At normal priority it takes cores from the renderer's rasterizer threads, and one of those
// preempted holds up the whole frame, which costs more than the encoding itself. The main thread
// writes frames itself when the queue is full, so a machine that is never idle still captures.
void writerMain(Writer* w) {
    sched_param idle{};
    sched_setscheduler(0, SCHED_IDLE, &idle); // best effort: refused, the writer runs as before
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(w->lock);
            w->changed.wait(guard, [w] { return w->closed || !w->queue.empty(); });
            if (w->queue.empty()) return;
        }
        Frame f;
        if (takeFrame(*w, &f)) writeFrame(*w, f);
    }
}

// The benchmark's figures: the time of every frame, from the end of the one before.
struct FrameTimes {
    std::chrono::steady_clock::time_point last;
    double slowest = 0; // seconds
    uint64_t slowestFrame = 0;
    std::vector<double> second; // rendering time summed per whole second of show time
    std::vector<uint32_t> framesInSecond;
};

struct CaptureRun {
    const CaptureSettings* settings;
    VirtualClock* clock;
    Writer* writer;
    uint64_t total;
    std::chrono::steady_clock::time_point started;
    FrameTimes times;
};

uint32_t frameShowTime(const CaptureSettings& s, uint64_t k) {
    return static_cast<uint32_t>(s.from + k * 1000 / s.fps);
}

void timeFrame(CaptureRun& run, uint64_t k) {
    FrameTimes& t = run.times;
    const auto now = std::chrono::steady_clock::now();
    const double spent = std::chrono::duration<double>(now - t.last).count();
    t.last = now;
    if (spent > t.slowest) {
        t.slowest = spent;
        t.slowestFrame = k;
    }
    const size_t second = frameShowTime(*run.settings, k) / 1000;
    if (t.second.size() <= second) {
        t.second.resize(second + 1, 0.0);
        t.framesInSecond.resize(second + 1, 0);
    }
    t.second[second] += spent;
    t.framesInSecond[second] += 1;
}

void printBenchmark(const CaptureRun& run) {
    const FrameTimes& t = run.times;
    const double spent = std::chrono::duration<double>(t.last - run.started).count();
    // The slowest whole second of show time, as frames per second of rendering.
    double worstRate = 0;
    size_t worstSecond = 0;
    for (size_t s = 0; s < t.second.size(); ++s) {
        if (t.framesInSecond[s] == 0 || t.second[s] <= 0) continue;
        const double rate = t.framesInSecond[s] / t.second[s];
        if (worstRate == 0 || rate < worstRate) {
            worstRate = rate;
            worstSecond = s;
        }
    }
    fprintf(stdout,
            "benchmark: %llu frames in %.2f s: %.1f frames per second on average; slowest frame "
            "%.1f ms at %u ms; slowest second %.1f frames per second at %zu s\n",
            static_cast<unsigned long long>(run.total), spent, spent > 0 ? run.total / spent : 0.0,
            t.slowest * 1000.0, frameShowTime(*run.settings, t.slowestFrame), worstRate, worstSecond);
}

void progress(const CaptureRun& run, uint64_t done) {
    if (run.settings->quiet) return;
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
    const double left = done ? spent / static_cast<double>(done) * static_cast<double>(run.total - done) : 0;
    fprintf(stderr, "\rcapture: %llu / %llu frames, %.0f s left   ", static_cast<unsigned long long>(done),
            static_cast<unsigned long long>(run.total), left);
    if (done == run.total) fputc('\n', stderr);
}

// After the projects of frame k are drawn: read the picture, queue it, move the clock on.
void captureFrame(void* user, uint32_t) {
    auto* run = static_cast<CaptureRun*>(user);
    const uint64_t k = run->clock->frame;
    if (run->writer) {
        Writer& w = *run->writer;
        Frame f{k, {}};
        Frame oldest;
        bool full = false;
        {
            std::lock_guard<std::mutex> guard(w.lock);
            if (!w.spare.empty()) {
                f.rgb = std::move(w.spare.back());
                w.spare.pop_back();
            }
        }
        f.rgb.resize(static_cast<size_t>(w.width) * w.height * 3);
        ReadRenderPicture(f.rgb.data());
        {
            std::lock_guard<std::mutex> guard(w.lock);
            w.queue.push_back(std::move(f));
            if (w.queue.size() > w.capacity) {
                oldest = std::move(w.queue.front());
                w.queue.pop_front();
                full = true;
            }
        }
        w.changed.notify_all();
        if (full) writeFrame(w, oldest); // the writer is behind: help it
    } else {
        // Rendering only: still wait for the picture, as the writing run does.
        uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    if (run->settings->benchmark) timeFrame(*run, k);
    run->clock->frame = k + 1;
    progress(*run, k + 1);
}

// The first executable "ffmpeg" along PATH; empty when there is none.
std::string findFfmpeg() {
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/ffmpeg";
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Runs ffmpeg with an argument vector (no shell); true when it ends with 0.
bool runFfmpeg(const std::string& ffmpeg, const CaptureSettings& s, bool withMusic) {
    std::vector<std::string> args = {ffmpeg,       "-y",
                                     "-loglevel",  "error",
                                     "-framerate", std::to_string(s.fps),
                                     "-i",         s.dir + "/frame_%06d.png"};
    if (withMusic) args.insert(args.end(), {"-i", s.dir + "/music.wav"});
    args.insert(args.end(), {"-pix_fmt", "yuv420p", "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2"});
    if (withMusic) args.push_back("-shortest");
    args.push_back(s.video);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, ffmpeg.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool writeMusic(const CaptureSettings& s, std::string* why) {
    int16_t* pcm = nullptr;
    size_t frames = 0;
    if (!AUD_RenderSpan(s.music.c_str(), s.from, s.to, 1, &pcm, &frames)) {
        *why = "cannot decode the music " + s.music + " (audio error " + std::to_string(AUD_ErrorGetCode()) +
               ")";
        return false;
    }
    const std::string wav = s.dir + "/music.wav";
    const bool ok = AUD_WriteWav(wav.c_str(), pcm, frames) != 0;
    AUD_FreePcm(pcm);
    if (!ok) *why = "cannot write " + wav;
    return ok;
}

} // namespace

uint64_t CaptureFrameCount(uint32_t from, uint32_t to, uint32_t fps) {
    if (to <= from || fps == 0) return 0;
    const uint64_t span = static_cast<uint64_t>(to - from) * fps;
    return (span + 999) / 1000;
}

std::string CaptureFrameName(uint64_t k) {
    char name[40];
    snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(k));
    return name;
}

int RunCapture(const CaptureSettings& s) {
    if (s.writeFrames && !txSave) {
        fprintf(stderr, "glider: capture needs the image module (Modules/IM-w32.so) to write "
                        "PNG frames, and it is not loaded\n");
        return kExitCaptureUnavailable;
    }
    LogLine("[capture] " + s.dir + " : " + std::to_string(s.from) + " to " + std::to_string(s.to) +
            " ms at " + std::to_string(s.fps) + " fps");

    // Fast deflate: the frames are an intermediate for the video and must keep pace with the
    // renderer; the pictures are the same at every level.
    if (txOptions) txOptions(TX_OPT_PNG_ZCOMPRESSION, 1);

    Writer writer;
    writer.dir = s.dir;
    writer.width = displayRequest.width;
    writer.height = displayRequest.height;
    writer.capacity = s.queueFrames;
    if (s.writeFrames) writer.thread = std::thread(writerMain, &writer);

    VirtualClock vc;
    vc.fps = s.fps;
    CaptureRun run{&s,
                   &vc,
                   s.writeFrames ? &writer : nullptr,
                   CaptureFrameCount(s.from, s.to, s.fps),
                   std::chrono::steady_clock::now(),
                   {}};
    run.times.last = run.started;
    FrameLoop loop;
    loop.clock = MakeVirtualClock(&vc);
    loop.endTime = s.to;
    loop.present = PresentFrame;
    loop.keys = keyFlags;
    // Every run of the same command draws the same pictures.
    RandomReset();
    FrameLoopStart(loop, s.from);
    // Capture drives the loop: as many frames as the span has, each read back before presentation.
    FrameLoopRun(loop, FrameDriver{run.total, captureFrame, &run});

    if (s.writeFrames) {
        // The frames still waiting are written by both threads.
        for (Frame f; takeFrame(writer, &f);)
            writeFrame(writer, f);
        {
            std::lock_guard<std::mutex> guard(writer.lock);
            writer.closed = true;
        }
        writer.changed.notify_all();
        writer.thread.join();
    }
    if (loop.framesDone < run.total) {
        fprintf(stderr, "\nglider: capture stopped after %llu of %llu frames\n",
                static_cast<unsigned long long>(loop.framesDone), static_cast<unsigned long long>(run.total));
        return kExitCaptureFailed;
    }
    if (writer.failed) {
        fprintf(stderr, "glider: %s\n", writer.failure.c_str());
        return kExitCaptureFailed;
    }
    if (s.benchmark) printBenchmark(run);
    if (!s.writeFrames || !s.writeMusic) return 0;

    std::string why;
    const bool music = writeMusic(s, &why);
    if (!music) fprintf(stderr, "glider: %s\n", why.c_str());
    if (!s.video.empty()) {
        const std::string ffmpeg = findFfmpeg();
        if (ffmpeg.empty()) {
            fprintf(stderr,
                    "glider: ffmpeg is not installed: no video written (the frames and "
                    "music.wav are in %s)\n",
                    s.dir.c_str());
            return kExitCaptureUnavailable;
        }
        if (!runFfmpeg(ffmpeg, s, music)) {
            fprintf(stderr, "glider: ffmpeg could not write %s\n", s.video.c_str());
            return kExitCaptureFailed;
        }
    }
    return music ? 0 : kExitCaptureFailed;
}
