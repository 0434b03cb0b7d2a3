// The web layer's output: version, error code, opening and closing the AudioContext, start and
// stop, and the events the browser sends back (a decode done or failed, a voice at its end).
#include <cstdio>
#include <vector>

#include "js.h"
#include "layer.h"

namespace aud {
namespace {

int lastError = AUD_OK;
bool runningSyncs = false;

void fireSyncs(AUD_Handle channel, const std::vector<Sync>& syncs) {
    // A copy: a handler usually frees the stream that ended and creates another.
    const std::vector<Sync> fired = syncs;
    runningSyncs = true;
    for (const Sync& sync : fired)
        sync.proc(sync.handle, channel, 0, sync.user);
    runningSyncs = false;
}

void streamDecoded(Layer& l, AUD_Handle h, Stream& s, int64_t frames) {
    s.decoding = Decoding::Done;
    s.totalFrames = frames;
    // A position taken while the length came from the file's pages may lie past what the browser
    // decoded; the native layer refuses such a seek and plays on from where it was.
    if (s.posFrames >= static_cast<uint64_t>(frames)) {
        std::fprintf(stderr,
                     "glider: error: %s: position %.0f ms lies past the decoded music's end (%.0f ms); "
                     "it plays from its start\n",
                     s.what.c_str(), s.posFrames * 1000.0 / AUD_RATE, frames * 1000.0 / AUD_RATE);
        s.posFrames = 0;
    }
    startStreamVoice(l, h, s);
}

void streamFailed(Layer& l, AUD_Handle h, Stream& s) {
    s.decoding = Decoding::Failed;
    l.undecodable.insert(s.content);
    const bool wasPlaying = s.playing;
    s.playing = false;
    if (!wasPlaying) return; // whoever plays it later hears of it from AUD_StreamPlay
    // The channel ends as a stream that played to its end would, so the program goes on; the
    // handler can tell why from the error code.
    setError(AUD_ERROR_FILEFORM);
    fireSyncs(h, s.syncs);
}

void onJsEvent(int event, uint32_t id, double value) {
    Layer& l = layer();
    if (!l.initialised) return;
    if (Stream* s = findStream(l, id)) {
        if (event == kJsDecoded && s->decoding == Decoding::Running) {
            streamDecoded(l, id, *s, value > 0 ? static_cast<int64_t>(value) : 0);
        } else if (event == kJsFailed && s->decoding == Decoding::Running) {
            streamFailed(l, id, *s);
        } else if (event == kJsEnded && s->voice) {
            s->voice = false;
            s->playing = false;
            s->atEnd = true;
            s->posFrames = static_cast<uint64_t>(s->totalFrames);
            fireSyncs(id, s->syncs);
        }
    } else if (Sample* sample = findSample(l, id)) {
        if (sample->decoding != Decoding::Running) return;
        if (event == kJsDecoded) {
            sample->decoding = Decoding::Done;
            startPlaybackVoices(l);
        } else if (event == kJsFailed) {
            sample->decoding = Decoding::Failed;
            std::erase_if(l.playbacks, [id](const auto& entry) { return entry.second.sample == id; });
        }
    } else if (event == kJsEnded) {
        l.playbacks.erase(id);
    }
}

} // namespace

Layer& layer() {
    static Layer instance;
    return instance;
}

AUD_Handle newHandle(Layer& l) {
    for (;;) {
        const AUD_Handle h = l.nextHandle++;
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
    return it == l.streams.end() ? nullptr : &it->second;
}

Sample* findSample(Layer& l, AUD_Handle h) {
    auto it = l.samples.find(h);
    return it == l.samples.end() ? nullptr : &it->second;
}

Playback* findPlayback(Layer& l, AUD_Handle h) {
    auto it = l.playbacks.find(h);
    return it == l.playbacks.end() ? nullptr : &it->second;
}

void startStreamVoice(Layer& l, AUD_Handle h, Stream& s) {
    if (!s.playing || s.voice || !l.started || s.decoding != Decoding::Done) return;
    s.voice = aud_js_voice_start(h, h, static_cast<double>(s.posFrames)) != 0;
}

void stopStreamVoice(AUD_Handle h, Stream& s) {
    if (!s.voice) return;
    const double reached = aud_js_voice_stop(h);
    s.voice = false;
    if (reached >= 0) s.posFrames = static_cast<uint64_t>(reached);
}

void startPlaybackVoices(Layer& l) {
    if (!l.started) return;
    for (auto& [h, p] : l.playbacks) {
        const Sample* sample = findSample(l, p.sample);
        if (p.voice || !sample || sample->decoding != Decoding::Done) continue;
        p.voice = aud_js_voice_start(h, p.sample, 0) != 0;
    }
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
    if (l.initialised) return fail(AUD_ERROR_ALREADY, 0);
    if (freq != AUD_RATE) return fail(AUD_ERROR_FORMAT, 0);
    // The page has one output: the default, which is also the first of the list.
    if (device < -1 || device > 1) return fail(AUD_ERROR_DEVICE, 0);
    const int err = aud_js_open(onJsEvent);
    if (err != AUD_OK) return fail(err, 0);
    l.initialised = true;
    l.started = false;
    setError(AUD_OK);
    return 1;
}

int AUD_Start(void) {
    Layer& l = layer();
    if (!l.initialised) return fail(AUD_ERROR_INIT, 0);
    l.started = true;
    aud_js_resume();
    for (auto& [h, s] : l.streams)
        startStreamVoice(l, h, s);
    startPlaybackVoices(l);
    setError(AUD_OK);
    return 1;
}

int AUD_Stop(void) {
    Layer& l = layer();
    if (!l.initialised) return fail(AUD_ERROR_INIT, 0);
    l.started = false;
    for (auto& [h, s] : l.streams) {
        stopStreamVoice(h, s);
        s.playing = false;
    }
    for (auto& [h, p] : l.playbacks)
        if (p.voice) aud_js_voice_stop(h);
    l.playbacks.clear();
    setError(AUD_OK);
    return 1;
}

void AUD_Free(void) {
    Layer& l = layer();
    // As on the native layer, where closing waits for the thread that runs the handler.
    if (inSyncHandler()) return setError(AUD_ERROR_ILLPARAM);
    if (!l.initialised) return setError(AUD_ERROR_INIT);
    aud_js_close();
    l.streams.clear();
    l.samples.clear();
    l.playbacks.clear();
    l.undecodable.clear();
    l.initialised = false;
    l.started = false;
    setError(AUD_OK);
}

uint32_t AUD_GetDevice(void) {
    setError(AUD_OK);
    // No device events come on the page; a non-zero name only says the output is open.
    return layer().initialised ? 1 : 0;
}

// No reverb on the page either: the header's promise holds as it is.
int AUD_SetEAXParameters(int, float, float, float) {
    return fail(AUD_ERROR_NOEAX, 0);
}
