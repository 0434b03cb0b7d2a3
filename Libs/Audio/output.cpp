// The audio layer's output: version, error code, opening and closing the SDL audio device, start
// and stop, and the mixer that SDL calls on its audio thread.
//
// Lock order: SDL holds its device lock while it runs the mixer, and the mixer takes the layer's
// lock. So the layer never calls into SDL's device functions while it holds its own lock, and
// AUD_Init / AUD_Free serialise among themselves with a separate lock that the mixer never takes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "layer.h"

namespace aud {
namespace {

thread_local int lastError = AUD_OK;
thread_local bool runningSyncs = false;
std::mutex deviceLock; // AUD_Init and AUD_Free

struct Fired {
    Sync sync;
    AUD_Handle channel;
};

// Mixes every playing channel into out; collects the syncs of streams that reached their end.
void mixLocked(Layer& l, int16_t* out, size_t frames, std::vector<Fired>& fired) {
    std::memset(out, 0, frames * AUD_BYTES_PER_FRAME);
    if (!l.initialised || l.closing || !l.started) return;
    thread_local std::vector<int32_t> acc;
    thread_local std::vector<int16_t> tmp;
    acc.assign(frames * 2, 0);
    tmp.resize(frames * 2);
    for (auto& [handle, s] : l.streams) {
        if (!s->playing) continue;
        size_t n = decoderRead(s->dec, tmp.data(), frames);
        for (size_t i = 0; i < n * 2; ++i)
            acc[i] += tmp[i];
        s->posFrames += n;
        s->level = peakLevel(tmp.data(), n);
        if (n < frames) {
            s->playing = false;
            s->atEnd = true;
            for (const Sync& sync : s->syncs)
                fired.push_back({sync, handle});
        }
    }
    for (auto it = l.playbacks.begin(); it != l.playbacks.end();) {
        Sample* sample = findSample(l, it->second.sample);
        size_t total = sample ? sample->pcm.size() / 2 : 0;
        size_t n = it->second.posFrames < total ? std::min(frames, total - it->second.posFrames) : 0;
        const int16_t* src = n ? sample->pcm.data() + it->second.posFrames * 2 : nullptr;
        for (size_t i = 0; i < n * 2; ++i)
            acc[i] += src[i];
        it->second.posFrames += n;
        it->second.level = n ? peakLevel(src, n) : 0;
        if (it->second.posFrames >= total)
            it = l.playbacks.erase(it);
        else
            ++it;
    }
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

void SDLCALL mixer(void*, Uint8* stream, int len) {
    Layer& l = layer();
    thread_local std::vector<Fired> fired;
    fired.clear();
    {
        std::lock_guard<std::mutex> guard(l.lock);
        mixLocked(l, reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / AUD_BYTES_PER_FRAME,
                  fired);
    }
    // Outside the lock: a handler usually frees the stream that ended and plays another one.
    runningSyncs = true;
    for (const Fired& f : fired)
        f.sync.proc(f.sync.handle, f.channel, 0, f.sync.user);
    runningSyncs = false;
}

} // namespace

Layer& layer() {
    static Layer instance;
    return instance;
}

AUD_Handle newHandle(Layer& l) {
    for (;;) {
        AUD_Handle h = l.nextHandle++;
        if (l.nextHandle == 0) l.nextHandle = 1;
        if (h != 0 && !l.streams.count(h) && !l.samples.count(h) && !l.playbacks.count(h)) return h;
    }
}

void setError(int code) {
    lastError = code;
}
bool inSyncHandler() {
    return runningSyncs;
}

Stream* findStream(Layer& l, AUD_Handle h) {
    auto it = l.streams.find(h);
    return it == l.streams.end() ? nullptr : it->second.get();
}

Sample* findSample(Layer& l, AUD_Handle h) {
    auto it = l.samples.find(h);
    return it == l.samples.end() ? nullptr : it->second.get();
}

uint32_t peakLevel(const int16_t* pcm, size_t frames) {
    uint32_t left = 0, right = 0;
    for (size_t i = 0; i < frames; ++i) {
        left = std::max<uint32_t>(left, static_cast<uint32_t>(std::abs(static_cast<int>(pcm[2 * i]))));
        right = std::max<uint32_t>(right, static_cast<uint32_t>(std::abs(static_cast<int>(pcm[2 * i + 1]))));
    }
    return left | (right << 16);
}

} // namespace aud

using namespace aud;

uint32_t AUD_GetVersion(void) {
    setError(AUD_OK);
    return AUD_VERSION;
}

int AUD_ErrorGetCode(void) {
    return lastError;
}

int AUD_Init(int device, uint32_t freq, uint32_t, void*) {
    Layer& l = layer();
    std::lock_guard<std::mutex> serial(deviceLock);
    {
        std::lock_guard<std::mutex> guard(l.lock);
        if (l.initialised) return fail(AUD_ERROR_ALREADY, 0);
    }
    if (freq != AUD_RATE) return fail(AUD_ERROR_FORMAT, 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(AUD_ERROR_DRIVER, 0);
    const char* name = nullptr;
    if (device >= 1) {
        name = SDL_GetAudioDeviceName(device - 1, 0);
        if (!name) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return fail(AUD_ERROR_DEVICE, 0);
        }
    } else if (device < -1) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(AUD_ERROR_DEVICE, 0);
    }
    SDL_AudioSpec want{};
    want.freq = AUD_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = AUD_CHANNELS;
    want.samples = 1024;
    want.callback = mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes, the mixer sees our format.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(AUD_ERROR_DEVICE, 0);
    }
    {
        std::lock_guard<std::mutex> guard(l.lock);
        l.initialised = true;
        l.closing = false;
        l.started = false;
        l.device = id;
    }
    // The device runs from now on; the mixer sends silence until AUD_Start.
    SDL_PauseAudioDevice(id, 0);
    setError(AUD_OK);
    return 1;
}

int AUD_Start(void) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised || l.closing) return fail(AUD_ERROR_INIT, 0);
    l.started = true;
    setError(AUD_OK);
    return 1;
}

int AUD_Stop(void) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.initialised || l.closing) return fail(AUD_ERROR_INIT, 0);
    l.started = false;
    for (auto& [handle, s] : l.streams)
        s->playing = false;
    l.playbacks.clear();
    setError(AUD_OK);
    return 1;
}

void AUD_Free(void) {
    Layer& l = layer();
    // Closing the device waits for the audio thread, which is the caller here.
    if (inSyncHandler()) return setError(AUD_ERROR_ILLPARAM);
    std::lock_guard<std::mutex> serial(deviceLock);
    SDL_AudioDeviceID id;
    {
        std::lock_guard<std::mutex> guard(l.lock);
        if (!l.initialised) return setError(AUD_ERROR_INIT);
        l.closing = true;
        l.started = false;
        id = l.device;
    }
    // Without the layer's lock: a sync handler running now may still call into the layer.
    SDL_CloseAudioDevice(id);
    {
        std::lock_guard<std::mutex> guard(l.lock);
        l.streams.clear();
        l.playbacks.clear();
        l.samples.clear();
        l.initialised = false;
        l.closing = false;
        l.device = 0;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setError(AUD_OK);
}

uint32_t AUD_GetDevice(void) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    setError(AUD_OK);
    return l.initialised ? l.device : 0;
}

int AUD_SetEAXParameters(int, float, float, float) {
    return fail(AUD_ERROR_NOEAX, 0);
}
