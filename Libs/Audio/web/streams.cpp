// The web layer's streams and channels: creation from a file or memory, play, free, syncs, byte
// positions and levels. A stream exists at once; the browser decodes it in the background and
// it starts when decoded, from the position it was given meanwhile.
#include "js.h"
#include "layer.h"
#include "ogg_probe.h"

using namespace aud;

namespace {

// A stream the browser failed to decode has ended for good: every call that needs its music says
// why with AUD_ERROR_FILEFORM.
bool undecoded(const Stream& s) {
    return s.decoding == Decoding::Failed;
}

} // namespace

AUD_Handle AUD_StreamCreateFile(int fromMemory, const void* source, uint32_t offset, uint32_t length,
                                uint32_t) {
    Layer& l = layer();
    if (!l.initialised) return fail(AUD_ERROR_INIT, AUD_Handle{0});
    if (!source) return fail(AUD_ERROR_ILLPARAM, AUD_Handle{0});
    Encoded encoded;
    const int err = fromMemory ? copyMemory(source, offset, length, &encoded)
                               : readFilePart(static_cast<const char*>(source), offset, length, &encoded);
    if (err != AUD_OK) return fail(err, AUD_Handle{0});
    OggVorbisInfo info;
    if (oggVorbisProbe(encoded.bytes.get(), encoded.size, &info) != AUD_OK)
        return fail(AUD_ERROR_FILEFORM, AUD_Handle{0});
    const uint64_t content = contentHash(encoded.bytes.get(), encoded.size);
    if (l.undecodable.count(content)) return fail(AUD_ERROR_FILEFORM, AUD_Handle{0});
    // The browser's decoder takes a JavaScript array, at most 2^32 - 1 bytes on every engine.
    if (encoded.size > UINT32_MAX) return fail(AUD_ERROR_MEM, AUD_Handle{0});
    const AUD_Handle h = newHandle(l);
    Stream& s = l.streams[h];
    s.what = encoded.what;
    s.content = content;
    s.totalFrames = outputFramesOf(info.frames, info.rate);
    // The decoder copies the bytes before it returns; the result comes back as an event later.
    aud_js_decode(h, encoded.bytes.get() + info.start, static_cast<uint32_t>(encoded.size - info.start),
                  s.what.c_str());
    setError(AUD_OK);
    return h;
}

int AUD_StreamPlay(AUD_Handle handle, int flush, uint32_t) {
    Layer& l = layer();
    Stream* s = findStream(l, handle);
    if (!s) return fail(AUD_ERROR_HANDLE, 0);
    if (undecoded(*s)) return fail(AUD_ERROR_FILEFORM, 0);
    if (flush || s->atEnd) {
        stopStreamVoice(handle, *s);
        s->posFrames = 0;
        s->atEnd = false;
    }
    s->playing = true;
    startStreamVoice(l, handle, *s);
    setError(AUD_OK);
    return 1;
}

int AUD_StreamFree(AUD_Handle handle) {
    Layer& l = layer();
    Stream* s = findStream(l, handle);
    if (!s) return fail(AUD_ERROR_HANDLE, 0);
    stopStreamVoice(handle, *s);
    aud_js_release(handle);
    l.streams.erase(handle);
    setError(AUD_OK);
    return 1;
}

int64_t AUD_StreamGetLength(AUD_Handle handle) {
    Layer& l = layer();
    Stream* s = findStream(l, handle);
    if (!s) return fail(AUD_ERROR_HANDLE, int64_t{-1});
    if (undecoded(*s)) return fail(AUD_ERROR_FILEFORM, int64_t{-1});
    setError(AUD_OK);
    return s->totalFrames * AUD_BYTES_PER_FRAME;
}

int AUD_ChannelIsActive(AUD_Handle channel) {
    Layer& l = layer();
    setError(AUD_OK);
    if (Stream* s = findStream(l, channel)) {
        if (undecoded(*s)) return fail(AUD_ERROR_FILEFORM, 0);
        return s->playing ? 1 : 0;
    }
    if (findPlayback(l, channel)) return 1;
    if (findSample(l, channel)) {
        for (const auto& [h, p] : l.playbacks)
            if (p.sample == channel) return 1;
        return 0;
    }
    return fail(AUD_ERROR_HANDLE, 0);
}

AUD_Handle AUD_ChannelSetSync(AUD_Handle channel, uint32_t type, uint64_t, AUD_SyncProc proc, void* user) {
    Layer& l = layer();
    Stream* s = findStream(l, channel);
    if (!s) return fail(AUD_ERROR_HANDLE, AUD_Handle{0});
    if (type != AUD_SYNC_END) return fail(AUD_ERROR_ILLTYPE, AUD_Handle{0});
    if (!proc) return fail(AUD_ERROR_ILLPARAM, AUD_Handle{0});
    // Sync handles share the counter with channels, so they are unique too.
    const AUD_Handle h = newHandle(l);
    s->syncs.push_back({h, proc, user});
    setError(AUD_OK);
    return h;
}

int AUD_ChannelSetPosition(AUD_Handle channel, uint64_t bytes) {
    Layer& l = layer();
    Stream* s = findStream(l, channel);
    if (!s) return fail(AUD_ERROR_HANDLE, 0);
    if (undecoded(*s)) return fail(AUD_ERROR_FILEFORM, 0);
    const uint64_t frame = bytes / AUD_BYTES_PER_FRAME;
    if (frame >= static_cast<uint64_t>(s->totalFrames)) return fail(AUD_ERROR_POSITION, 0);
    stopStreamVoice(channel, *s);
    s->posFrames = frame;
    s->atEnd = false;
    startStreamVoice(l, channel, *s); // a playing stream goes on from there
    setError(AUD_OK);
    return 1;
}

int64_t AUD_ChannelGetPosition(AUD_Handle channel) {
    Layer& l = layer();
    Stream* s = findStream(l, channel);
    if (!s) return fail(AUD_ERROR_HANDLE, int64_t{-1});
    if (undecoded(*s)) return fail(AUD_ERROR_FILEFORM, int64_t{-1});
    uint64_t frames = s->posFrames;
    if (s->voice) {
        const double heard = aud_js_voice_position(channel);
        if (heard >= 0) frames = static_cast<uint64_t>(heard);
    }
    setError(AUD_OK);
    return static_cast<int64_t>(frames * AUD_BYTES_PER_FRAME);
}

uint32_t AUD_ChannelGetLevel(AUD_Handle channel) {
    Layer& l = layer();
    setError(AUD_OK);
    if (Stream* s = findStream(l, channel)) return s->voice ? aud_js_voice_level(channel) : 0;
    if (Playback* p = findPlayback(l, channel)) return p->voice ? aud_js_voice_level(channel) : 0;
    return fail(AUD_ERROR_HANDLE, 0xFFFFFFFFu);
}
