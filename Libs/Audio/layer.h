// The audio layer's shared state: the output device, streams, samples, playbacks and syncs, all
// guarded by one mutex. The mixer (output.cpp) runs on SDL's audio thread and calls sync handlers
// after it has released the mutex, so a handler may call back into the layer.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Audio.h"
#include "decoder.h"

namespace aud {

struct Sync {
    AUD_Handle handle = 0;
    AUD_SyncProc proc = nullptr;
    void* user = nullptr;
};

struct Stream {
    Decoder dec;
    bool playing = false;
    bool atEnd = false;     // decoded to its end; playing it again starts from the beginning
    uint64_t posFrames = 0; // frames sent to the output since the start
    uint32_t level = 0;
    std::vector<Sync> syncs;

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() { decoderClose(dec); }
};

struct Sample {
    std::vector<int16_t> pcm; // interleaved stereo at 44100 Hz
    uint32_t max = 1;
};

struct Playback {
    AUD_Handle sample = 0;
    size_t posFrames = 0;
    uint32_t level = 0;
};

struct Layer {
    std::mutex lock;
    bool initialised = false;
    bool closing = false; // AUD_Free is closing the device: no new channels
    bool started = false; // the output mixes (AUD_Start) or sends silence (AUD_Stop)
    SDL_AudioDeviceID device = 0;
    uint32_t nextHandle = 1;
    std::unordered_map<AUD_Handle, std::unique_ptr<Stream>> streams;
    std::unordered_map<AUD_Handle, std::unique_ptr<Sample>> samples;
    std::unordered_map<AUD_Handle, Playback> playbacks;
};

Layer& layer();

// A fresh handle, never 0 and never one in use (caller holds the lock).
AUD_Handle newHandle(Layer& l);
// Sets the calling thread's error code; returns fail so that a failure is one statement.
template <typename T> T fail(int code, T value);
void setError(int code);
// True on the audio thread while it runs sync handlers.
bool inSyncHandler();

// Stream and sample lookups under the lock; nullptr when the handle is not one.
Stream* findStream(Layer& l, AUD_Handle h);
Sample* findSample(Layer& l, AUD_Handle h);

// Peak level of a block of interleaved stereo: left in the low 16 bits, right in the high.
uint32_t peakLevel(const int16_t* pcm, size_t frames);

template <typename T> T fail(int code, T value) {
    setError(code);
    return value;
}

} // namespace aud
