// The audio layer's samples: WAV files loaded through SDL_LoadWAV, converted once to 44100 Hz
// stereo 16-bit, and played by the mixer as independent playbacks.
#include <cstring>

#include "layer.h"

using namespace aud;

namespace {

// Converts a loaded WAV to the output format into pcm; false when SDL cannot convert it.
bool convertWav(const SDL_AudioSpec& wav, const Uint8* buf, Uint32 len, std::vector<int16_t>& pcm) {
    // The stream converts sample format, channel count and rate in one pass. It belongs to this
    // function, and both the success and failure paths meet at the free below.
    SDL_AudioStream* conv =
        SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_S16SYS, AUD_CHANNELS, AUD_RATE);
    if (!conv) return false;
    // Flushing tells SDL that no more input follows. Without it the resampler keeps back the last
    // frames and the end of the sound would be missing from the available count.
    bool ok = SDL_AudioStreamPut(conv, buf, static_cast<int>(len)) == 0 && SDL_AudioStreamFlush(conv) == 0;
    if (ok) {
        int avail = SDL_AudioStreamAvailable(conv);
        // Rounds down to whole stereo frames so left and right stay paired: 10 available bytes
        // give 5 values, then 2 frames, so 4 values and a request for 8 bytes.
        pcm.resize(static_cast<size_t>(avail) / sizeof(int16_t) / AUD_CHANNELS * AUD_CHANNELS);
        int want = static_cast<int>(pcm.size() * sizeof(int16_t));
        // A WAV with no audio converts successfully to an empty sample; the read is skipped, as
        // there is nothing to fetch.
        ok = want == 0 || SDL_AudioStreamGet(conv, pcm.data(), want) == want;
    }
    SDL_FreeAudioStream(conv);
    return ok;
}

} // namespace

AUD_Handle AUD_SampleLoad(int fromMemory, const void* file, uint32_t offset, uint32_t length, uint32_t max,
                          uint32_t) {
    Layer& l = layer();
    {
        // The lock is held only for this check, so reading and converting the file below doesn't
        // hold up other users of the layer.
        std::lock_guard<std::mutex> guard(l.lock);
        if (!l.initialised || l.closing) return fail(AUD_ERROR_INIT, AUD_Handle{0});
    }
    // The memory length must fit the int that SDL takes; for a file, length isn't checked because
    // it isn't used.
    if (!file || max < 1 || max > 65535 || (fromMemory && (length == 0 || length > INT32_MAX)))
        return fail(AUD_ERROR_ILLPARAM, AUD_Handle{0});
    SDL_RWops* rw =
        fromMemory ? SDL_RWFromConstMem(static_cast<const uint8_t*>(file) + offset, static_cast<int>(length))
                   : SDL_RWFromFile(static_cast<const char*>(file), "rb");
    if (!rw) return fail(fromMemory ? AUD_ERROR_ILLPARAM : AUD_ERROR_FILEOPEN, AUD_Handle{0});
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close rw whether loading succeeds or fails, so no path here closes it.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buf, &len)) return fail(AUD_ERROR_FILEFORM, AUD_Handle{0});
    auto sample = std::make_unique<Sample>();
    sample->max = max;
    bool ok = convertWav(wav, buf, len, sample->pcm);
    SDL_FreeWAV(buf);
    if (!ok) return fail(AUD_ERROR_FILEFORM, AUD_Handle{0});
    std::lock_guard<std::mutex> guard(l.lock);
    // Checked again because the layer may have been closed while the lock was released; the sample
    // is then dropped by its unique_ptr.
    if (!l.initialised || l.closing) return fail(AUD_ERROR_INIT, AUD_Handle{0});
    AUD_Handle h = newHandle(l);
    l.samples.emplace(h, std::move(sample));
    setError(AUD_OK);
    return h;
}

AUD_Handle AUD_SamplePlay(AUD_Handle handle) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    Sample* s = findSample(l, handle);
    if (!s) return fail(AUD_ERROR_HANDLE, AUD_Handle{0});
    // Counts this sample's current playbacks. With max 2 and two playing, a third is refused and
    // neither of the others is cut short.
    uint32_t playing = 0;
    for (const auto& [h, p] : l.playbacks)
        if (p.sample == handle) ++playing;
    if (playing >= s->max) return fail(AUD_ERROR_NOCHAN, AUD_Handle{0});
    AUD_Handle h = newHandle(l);
    // The playback names its sample by handle, which is what the counting, stopping and freeing
    // here match on.
    l.playbacks.emplace(h, Playback{handle, 0, 0});
    setError(AUD_OK);
    return h;
}

int AUD_SampleStop(AUD_Handle handle) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!findSample(l, handle)) return fail(AUD_ERROR_HANDLE, 0);
    // Ends every playback of the sample but keeps it loaded. Having none to end is still success.
    std::erase_if(l.playbacks, [handle](const auto& entry) { return entry.second.sample == handle; });
    setError(AUD_OK);
    return 1;
}

int AUD_SampleFree(AUD_Handle handle) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!findSample(l, handle)) return fail(AUD_ERROR_HANDLE, 0);
    // Playbacks go before their sample and under the same lock, so no other holder of the lock
    // finds one whose sample is gone.
    std::erase_if(l.playbacks, [handle](const auto& entry) { return entry.second.sample == handle; });
    l.samples.erase(handle);
    setError(AUD_OK);
    return 1;
}
