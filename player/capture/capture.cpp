// Capture mode: the exact virtual clock, read-back and motion blur on the render thread, the
// worker thread that writes frames, music.wav and the video, the benchmark's figures, and the
// orderly end on a failed write or a stop signal.
#include "capture/capture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include "Audio/Audio.h"
#include "capture/capture_picture.h"
#include "capture/capture_queue.h"
#include "capture/capture_readback.h"
#include "capture/capture_video_load.h"
#include "loop/stop_signal.h"
#include "loop/window.h"
#include "startup/gl.h"
#include "startup/im.h"
#include "log/log.h"
#include "random/random.h"

namespace {

// Buffers of pictures waiting at most, by size: a few at 800 x 600, fewer at 8K (about 100 MB a
// picture), where the worker is never far behind anyway.
constexpr size_t kQueueBytes = 256u << 20;

// The music of the whole span, decoded once: sample frame s of the show is pcm[2 * (s - base)].
struct SpanMusic {
    int16_t* pcm = nullptr;
    size_t frames = 0;
    uint64_t base = 0; // show sample of pcm[0]
};

// What the worker writes for each frame.
struct Outputs {
    const CaptureSettings* settings = nullptr;
    FrameRate rate;
    uint64_t first = 0; // number of the first frame
    int width = 0, height = 0;
    bool frames = false;
    WavStream wav;
    bool music = false;
    const VideoEncoderApi* encoder = nullptr; // the video library's functions, while `video` is open
    VideoEncoder* video = nullptr;
    const SpanMusic* span = nullptr;
    std::vector<uint8_t> rgb; // the PNG frame's rows (RGB, top to bottom)
    uint64_t written = 0;     // frames completely handled
};

// The benchmark's figures: the time of every frame, from the end of the one before.
struct FrameTimes {
    std::chrono::steady_clock::time_point last;
    double slowest = 0; // seconds
    uint64_t slowestFrame = 0;
    std::vector<double> second; // rendering time summed per whole second of show time
    std::vector<uint32_t> framesInSecond;
};

struct CaptureRun {
    const CaptureSettings* settings = nullptr;
    FrameRate rate;
    uint32_t subs = 1;  // renders per frame
    uint64_t first = 0; // first frame number
    uint64_t total = 0; // frames of the span
    uint64_t step = 0;  // renders done (frame first + step / subs, render step % subs)
    FrameQueue* queue = nullptr;
    CaptureReadback readback;    // renders being read back, one render behind the renderer
    std::vector<uint8_t> render; // one render read back (motion blur)
    std::vector<uint16_t> sum;   // renders summed (motion blur)
    std::chrono::steady_clock::time_point started;
    FrameTimes times;
};

// The loop's presentation ends the run early after a stop signal or a failed write; the loop
// has no other way to hear of either. A stop signal waits for the end of the current frame
// (its last blur render); a failed write ends the run at once.
std::atomic<bool> stopRequested{false};
const CaptureRun* presenting = nullptr;

bool presentOrStop() {
    const bool quit = PresentFrame();
    const bool frameDone = !presenting || presenting->step % presenting->subs == 0;
    if (StopSignalCaught() && frameDone) stopRequested = true;
    return quit || stopRequested;
}

// The clock the frame loop reads: the exact time of the current render.
uint32_t captureNow(void* self) {
    const auto* run = static_cast<const CaptureRun*>(self);
    return CaptureFrameTime(run->first + run->step / run->subs, run->rate,
                            static_cast<uint32_t>(run->step % run->subs), run->subs);
}

void timeFrame(CaptureRun& run, uint64_t n) {
    FrameTimes& t = run.times;
    const auto now = std::chrono::steady_clock::now();
    const double spent = std::chrono::duration<double>(now - t.last).count();
    t.last = now;
    if (spent > t.slowest) {
        t.slowest = spent;
        t.slowestFrame = n;
    }
    const size_t second = CaptureFrameTime(n, run.rate) / 1000;
    if (t.second.size() <= second) {
        t.second.resize(second + 1, 0.0);
        t.framesInSecond.resize(second + 1, 0);
    }
    t.second[second] += spent;
    t.framesInSecond[second] += 1;
}

void printBenchmark(const CaptureRun& run, uint64_t done) {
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
            static_cast<unsigned long long>(done), spent, spent > 0 ? done / spent : 0.0, t.slowest * 1000.0,
            CaptureFrameTime(t.slowestFrame, run.rate), worstRate, worstSecond);
}

void progress(const CaptureRun& run, uint64_t done) {
    if (run.settings->quiet) return;
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
    const double rate = spent > 0 ? static_cast<double>(done) / spent : 0;
    const double left = rate > 0 ? static_cast<double>(run.total - done) / rate : 0;
    fprintf(stderr, "\rcapture: %llu / %llu frames, %.1f frames per second, %.0f s left   ",
            static_cast<unsigned long long>(done), static_cast<unsigned long long>(run.total), rate, left);
    if (done == run.total) fputc('\n', stderr);
}

// Hands the oldest read-back render to its frame: queued for the worker as it is, or added to
// the frame's sum (motion blur) and queued as the average after the frame's last render. False
// when the worker has failed or the picture could not be read (the queue then holds the reason).
bool deliverRender(CaptureRun& run) {
    uint64_t step = 0;
    CaptureFrame f;
    if (run.subs == 1) {
        if (!FrameQueueBuffer(*run.queue, &f.pixels)) return false;
        if (!CaptureReadbackTake(run.readback, f.pixels.data(), &step)) {
            FrameQueueGiveBack(*run.queue, std::move(f.pixels));
            FrameQueueFail(*run.queue, "cannot read back the picture of frame " +
                                           std::to_string(run.first + step) + " from the graphics driver");
            return false;
        }
        f.index = run.first + step;
        FrameQueuePut(*run.queue, std::move(f));
        return true;
    }
    if (!CaptureReadbackTake(run.readback, run.render.data(), &step)) {
        FrameQueueFail(*run.queue, "cannot read back the picture of frame " +
                                       std::to_string(run.first + step / run.subs) +
                                       " from the graphics driver");
        return false;
    }
    const uint32_t sub = static_cast<uint32_t>(step % run.subs);
    if (sub == 0) std::fill(run.sum.begin(), run.sum.end(), 0);
    for (size_t i = 0; i < run.sum.size(); ++i)
        run.sum[i] = static_cast<uint16_t>(run.sum[i] + run.render[i]);
    if (sub + 1 < run.subs) return true;
    if (!FrameQueueBuffer(*run.queue, &f.pixels)) return false;
    f.index = run.first + step / run.subs;
    const uint32_t half = run.subs / 2;
    for (size_t i = 0; i < run.sum.size(); ++i)
        f.pixels[i] = static_cast<uint8_t>((run.sum[i] + half) / run.subs);
    FrameQueuePut(*run.queue, std::move(f));
    return true;
}

// After the projects of a render are drawn: start reading the picture back, and hand on the one
// read before it, whose copy the driver has finished meanwhile.
void captureRender(void* user, uint32_t) {
    auto* run = static_cast<CaptureRun*>(user);
    const uint64_t step = run->step++;
    const uint64_t n = run->first + step / run->subs;
    const uint32_t sub = static_cast<uint32_t>(step % run->subs);
    if (!run->queue) {
        // Rendering only: still wait for the picture, as the writing run does.
        uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    } else {
        CaptureReadbackStart(run->readback, step);
        while (CaptureReadbackWaiting(run->readback) >= kCaptureReadbackSlots)
            if (!deliverRender(*run)) {
                stopRequested = true;
                return;
            }
    }
    if (sub + 1 < run->subs) return;
    if (run->settings->benchmark) timeFrame(*run, n);
    progress(*run, n - run->first + 1);
}

// The worker: each frame's samples in music.wav, the frame as a PNG file, both in the video.
bool writeOutputs(Outputs& out, CaptureFrame& f, std::string* why) {
    const int16_t* samples = nullptr;
    size_t count = 0;
    if (out.span && out.span->pcm) {
        const uint64_t a = CaptureFrameSample(f.index, out.rate) - out.span->base;
        const uint64_t b = CaptureFrameSample(f.index + 1, out.rate) - out.span->base;
        const uint64_t end = std::min<uint64_t>(b, out.span->frames);
        if (a < end) {
            samples = out.span->pcm + 2 * a;
            count = static_cast<size_t>(end - a);
        }
    }
    if (out.music && count && !WavStreamAppend(&out.wav, samples, count, why)) return false;
    const CaptureSettings& s = *out.settings;
    if (out.frames) {
        CapturePictureToRgb(f.pixels.data(), out.width, out.height, out.rgb.data());
        if (!CaptureWritePng(s.dir, f.index, out.width, out.height, out.rgb.data(), why)) return false;
    }
    if (out.video) {
        if (!out.encoder->addFrame(out.video, f.pixels.data(), static_cast<int64_t>(f.index - out.first),
                                   why))
            return false;
        if (count && !out.encoder->addSound(out.video, samples, count, why)) return false;
    }
    return true;
}

// The worker runs at normal priority beside the renderer: the renderer waits for it only when
// the queue is full. (At the idle scheduling class, or niced, any other busy program on the
// machine starves the encoder, and the capture with it.)
void workerMain(FrameQueue* q, Outputs* out) {
    for (CaptureFrame f; FrameQueueTake(*q, &f);) {
        std::string why;
        if (!writeOutputs(*out, f, &why)) {
            FrameQueueFail(*q, why);
            stopRequested = true;
            return;
        }
        ++out->written;
        FrameQueueGiveBack(*q, std::move(f.pixels));
    }
}

bool decodeMusic(const CaptureSettings& s, FrameRate rate, uint64_t first, uint64_t end, SpanMusic* m,
                 std::string* why) {
    // Whole milliseconds around the frames' exact sample span.
    const uint32_t fromMs = CaptureFrameTime(first, rate);
    const uint32_t toMs = CaptureResumeTime(end, rate) + 1;
    m->base = AUD_FRAME_OF_MS(fromMs);
    if (AUD_RenderSpan(s.music.c_str(), fromMs, toMs, 1, &m->pcm, &m->frames)) return true;
    *why = "cannot decode the music " + s.music + " (audio error " + std::to_string(AUD_ErrorGetCode()) + ")";
    return false;
}

// Closes music.wav and the video: kept when `keep`, else removed. The first failure's message
// goes to *why.
bool closeOutputs(Outputs& out, bool keep, std::string* why) {
    bool ok = true;
    std::string reason;
    if (out.music && !WavStreamClose(&out.wav, keep, &reason) && keep) {
        ok = false;
        *why = reason;
    }
    if (out.video && !out.encoder->close(out.video, keep, &reason) && keep && ok) {
        ok = false;
        *why = reason;
    }
    out.video = nullptr;
    return ok;
}

} // namespace

uint64_t CaptureFrameCount(uint32_t from, uint32_t to, FrameRate rate) {
    if (to <= from || rate.num == 0 || rate.den == 0) return 0;
    return CaptureFrameAt(to, rate) - CaptureFrameAt(from, rate);
}

int RunCapture(const CaptureSettings& s) {
    const FrameRate rate{s.fps, s.fpsDenominator ? s.fpsDenominator : 1};
    const bool frames = s.writeFrames && !s.dir.empty();
    const bool files = !s.dir.empty() || !s.video.empty();
    if (frames && !txSave) {
        fprintf(stderr, "glider: capture needs the image module (Modules/IM-w32.so) to write "
                        "PNG frames, and it is not loaded\n");
        return kExitCaptureUnavailable;
    }
    LogLine("[capture] " + (s.dir.empty() ? s.video : s.dir) + " : " + std::to_string(s.from) + " to " +
            std::to_string(s.to) + " ms at " + std::to_string(rate.num) + "/" + std::to_string(rate.den) +
            " fps");
    std::string why;
    if (!s.dir.empty() && !CaptureMakeFolder(s.dir, &why)) {
        fprintf(stderr, "glider: %s\n", why.c_str());
        return kExitCaptureCannotCreate;
    }

    CaptureRun run;
    run.settings = &s;
    run.rate = rate;
    run.subs = std::max<uint32_t>(1, s.blurSamples);
    run.first = CaptureFrameAt(s.from, rate);
    run.total = CaptureFrameCount(s.from, s.to, rate);

    Outputs out;
    out.settings = &s;
    out.rate = rate;
    out.first = run.first;
    out.width = displayRequest.width;
    out.height = displayRequest.height;
    out.frames = frames;
    SpanMusic span;
    const bool sound = files && s.writeMusic;
    if (sound && !decodeMusic(s, rate, run.first, run.first + run.total, &span, &why)) {
        fprintf(stderr, "glider: %s\n", why.c_str());
        return kExitCaptureNoMusic;
    }
    out.span = &span;
    // Every file is opened before the first render: a name that cannot be written is an error
    // at once, not after minutes of rendering.
    if (!s.video.empty()) {
        VideoSettings vs;
        vs.path = s.video;
        vs.width = out.width;
        vs.height = out.height;
        vs.rate = rate;
        vs.crf = s.crf;
        vs.sound = sound;
        int code = kExitCaptureUnavailable;
        out.encoder = VideoEncoderLoad(&why);
        out.video = out.encoder ? out.encoder->open(vs, &why, &code) : nullptr;
        if (!out.video) {
            AUD_FreePcm(span.pcm);
            fprintf(stderr, "glider: %s\n", why.c_str());
            return code;
        }
    }
    if (sound && frames) {
        out.music = WavStreamOpen(&out.wav, s.dir + "/music.wav", &why);
        if (!out.music) {
            closeOutputs(out, false, &why);
            AUD_FreePcm(span.pcm);
            fprintf(stderr, "glider: %s\n", why.c_str());
            return kExitCaptureCannotCreate;
        }
    }

    // A write beyond a file size limit fails with EFBIG and is reported, instead of killing the
    // process with SIGXFSZ; SIGINT and SIGTERM end the capture after the current frame.
    signal(SIGXFSZ, SIG_IGN);
    StopSignalsInstall();
    stopRequested = false;

    // Fast deflate: the frames must keep pace with the renderer; the pictures are the same at
    // every level.
    if (frames && txOptions) txOptions(TX_OPT_PNG_ZCOMPRESSION, 1);
    const size_t pictureBytes = CapturePictureBytes(out.width, out.height);
    FrameQueue queue;
    std::thread worker;
    if (files) {
        const size_t fit = std::max<size_t>(1, kQueueBytes / std::max<size_t>(1, pictureBytes));
        FrameQueueInit(queue, std::min(std::max<size_t>(1, s.queueFrames), fit), pictureBytes);
        run.queue = &queue;
        CaptureReadbackOpen(run.readback, out.width, out.height, s.pixelBuffers);
        if (run.subs > 1) {
            run.render.resize(pictureBytes);
            run.sum.resize(pictureBytes);
        }
        if (frames) out.rgb.resize(CaptureRgbBytes(out.width, out.height));
        worker = std::thread(workerMain, &queue, &out);
    }

    run.started = std::chrono::steady_clock::now();
    run.times.last = run.started;
    FrameLoop loop;
    loop.clock = ShowClock{captureNow, &run};
    // The frame limit ends the run; the last frame's blur renders may lie past the span's end.
    loop.endTime = UINT32_MAX;
    loop.present = presentOrStop;
    presenting = &run;
    loop.keys = keyFlags;
    // Every run of the same command draws the same pictures.
    RandomReset();
    FrameLoopStart(loop, captureNow(&run));
    FrameLoopRun(loop, FrameDriver{run.total * run.subs, captureRender, &run});

    presenting = nullptr;
    if (files) {
        // The renders still being read back: the last frames, also after a stop signal (which
        // waits for a whole frame). After a failure they are dropped.
        while (!FrameQueueFailed(queue) && CaptureReadbackWaiting(run.readback) > 0)
            if (!deliverRender(run)) break;
        CaptureReadbackClose(run.readback);
        FrameQueueClose(queue);
        worker.join();
    }
    const uint64_t rendered = run.step / run.subs;
    const uint64_t written = files ? out.written : rendered;
    const std::string failure = files ? FrameQueueFailure(queue) : std::string();
    const int signal = StopSignalCaught();
    int code = 0;
    if (!failure.empty()) {
        // The frames before the failure stay; music.wav keeps their samples; the video, which
        // would end early, is removed.
        if (out.music) WavStreamClose(&out.wav, true, &why);
        out.music = false;
        closeOutputs(out, false, &why);
        fprintf(stderr, "\nglider: %s\n", failure.c_str());
        code = kExitCaptureFailed;
    } else if (!closeOutputs(out, true, &why)) {
        fprintf(stderr, "\nglider: %s\n", why.c_str());
        code = kExitCaptureFailed;
    } else if (written < run.total) {
        const uint64_t next = run.first + written;
        fprintf(stderr,
                "\nglider: capture stopped%s after %llu of %llu frames (frames %llu to %llu); "
                "--from %u resumes there\n",
                signal ? (signal == SIGINT ? " by SIGINT" : " by SIGTERM") : "",
                static_cast<unsigned long long>(written), static_cast<unsigned long long>(run.total),
                static_cast<unsigned long long>(run.first),
                static_cast<unsigned long long>(next ? next - 1 : 0), CaptureResumeTime(next, rate));
        code = signal ? StopSignalExitCode(signal) : kExitCaptureFailed;
    } else if (s.benchmark) {
        printBenchmark(run, rendered);
    }
    AUD_FreePcm(span.pcm);
    return code;
}
