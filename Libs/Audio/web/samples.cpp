// The web layer's samples: WAV files decoded by the browser, each playback a voice of its own.
#include <cstring>

#include "js.h"
#include "layer.h"

using namespace aud;

namespace {

// The RIFF WAVE container SDL_LoadWAV reads on the native layer; the browser would take other
// formats too, which the native layer refuses.
bool isWav(const Encoded& e) {
    return e.size >= 12 && std::memcmp(e.bytes.get(), "RIFF", 4) == 0 &&
           std::memcmp(e.bytes.get() + 8, "WAVE", 4) == 0;
}

void stopPlaybacks(Layer& l, AUD_Handle sample) {
    std::erase_if(l.playbacks, [sample](const auto& entry) {
        if (entry.second.sample != sample) return false;
        if (entry.second.voice) aud_js_voice_stop(entry.first);
        return true;
    });
}

} // namespace

AUD_Handle AUD_SampleLoad(int fromMemory, const void* file, uint32_t offset, uint32_t length, uint32_t max,
                          uint32_t) {
    Layer& l = layer();
    if (!l.initialised) return fail(AUD_ERROR_INIT, AUD_Handle{0});
    if (!file || max < 1 || max > 65535 || (fromMemory && (length == 0 || length > INT32_MAX)))
        return fail(AUD_ERROR_ILLPARAM, AUD_Handle{0});
    Encoded encoded;
    const int err = fromMemory ? copyMemory(file, offset, length, &encoded)
                               : readFilePart(static_cast<const char*>(file), 0, 0, &encoded);
    if (err != AUD_OK) return fail(err, AUD_Handle{0});
    if (!isWav(encoded)) return fail(AUD_ERROR_FILEFORM, AUD_Handle{0});
    if (encoded.size > UINT32_MAX) return fail(AUD_ERROR_MEM, AUD_Handle{0});
    const AUD_Handle h = newHandle(l);
    l.samples[h].max = max;
    aud_js_decode(h, encoded.bytes.get(), static_cast<uint32_t>(encoded.size), encoded.what.c_str());
    setError(AUD_OK);
    return h;
}

AUD_Handle AUD_SamplePlay(AUD_Handle handle) {
    Layer& l = layer();
    Sample* s = findSample(l, handle);
    if (!s) return fail(AUD_ERROR_HANDLE, AUD_Handle{0});
    if (s->decoding == Decoding::Failed) return fail(AUD_ERROR_FILEFORM, AUD_Handle{0});
    uint32_t playing = 0;
    for (const auto& [h, p] : l.playbacks)
        if (p.sample == handle) ++playing;
    if (playing >= s->max) return fail(AUD_ERROR_NOCHAN, AUD_Handle{0});
    const AUD_Handle h = newHandle(l);
    l.playbacks.emplace(h, Playback{handle, false});
    startPlaybackVoices(l); // at once when decoded and started, else when both are so
    setError(AUD_OK);
    return h;
}

int AUD_SampleStop(AUD_Handle handle) {
    Layer& l = layer();
    if (!findSample(l, handle)) return fail(AUD_ERROR_HANDLE, 0);
    stopPlaybacks(l, handle);
    setError(AUD_OK);
    return 1;
}

int AUD_SampleFree(AUD_Handle handle) {
    Layer& l = layer();
    if (!findSample(l, handle)) return fail(AUD_ERROR_HANDLE, 0);
    stopPlaybacks(l, handle);
    aud_js_release(handle);
    l.samples.erase(handle);
    setError(AUD_OK);
    return 1;
}
