// The audio layer's streams and channels: creation from a file or memory, play, free, syncs,
// byte positions and levels.
#include "layer.h"

using namespace aud;

namespace {

// The playback behind a channel handle, nullptr when it is not one (caller holds the lock).
Playback* findPlayback(Layer& l, AUD_Handle h) {
    // The pointer leads into the map, so it must not be used after the entry is erased or the lock
    // released.
    auto it = l.playbacks.find(h);
    return it == l.playbacks.end() ? nullptr : &it->second;
}

} // namespace

AUD_Handle AUD_StreamCreateFile(int fromMemory, const void* source, uint32_t offset, uint32_t length,
                                uint32_t) {
    Layer& l = layer();
    {
        // A first check that spares opening a file for a closed layer. It proves nothing about
        // later, hence the second one before the stream is stored.
        std::lock_guard<std::mutex> guard(l.lock);
        if (!l.initialised || l.closing) return fail(AUD_ERROR_INIT, AUD_Handle{0});
    }
    if (!source) return fail(AUD_ERROR_ILLPARAM, AUD_Handle{0});
    // Until it is put in the map, the stream is known only to this call, so filling its decoder
    // needs no lock, and an early return destroys it.
    auto stream = std::make_unique<Stream>();
    // Opening parses headers and finds the length: done outside the lock, so the mixer goes on.
    int err = fromMemory
                  ? decoderOpenMemory(stream->dec, static_cast<const uint8_t*>(source) + offset, length)
                  : decoderOpenFile(stream->dec, static_cast<const char*>(source), offset, length);
    if (err != AUD_OK) return fail(err, AUD_Handle{0});
    std::lock_guard<std::mutex> guard(l.lock);
    // The layer may have closed during the opening, and a stream must not be added to it then.
    if (!l.initialised || l.closing) return fail(AUD_ERROR_INIT, AUD_Handle{0});
    AUD_Handle h = newHandle(l);
    l.streams.emplace(h, std::move(stream));
    setError(AUD_OK);
    return h;
}

int AUD_StreamPlay(AUD_Handle handle, int flush, uint32_t) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    Stream* s = findStream(l, handle);
    if (!s) return fail(AUD_ERROR_HANDLE, 0);
    // Without flush, a stream that hasn't ended goes on from its current position; one at its end
    // would have nothing left to play, so it is rewound too.
    if (flush || s->atEnd) {
        // A failed rewind returns before any field changes, so the position, the end mark and the
        // playing state stay as they were.
        if (!decoderSeek(s->dec, 0)) return fail(AUD_ERROR_FILEFORM, 0);
        s->posFrames = 0;
        s->atEnd = false;
    }
    s->playing = true;
    setError(AUD_OK);
    return 1;
}

int AUD_StreamFree(AUD_Handle handle) {
    Layer& l = layer();
    // Declared outside the locked block so that the stream outlives the guard. Erasing the map
    // entry then destroys only an empty pointer.
    std::unique_ptr<Stream> doomed;
    {
        std::lock_guard<std::mutex> guard(l.lock);
        auto it = l.streams.find(handle);
        if (it == l.streams.end()) return fail(AUD_ERROR_HANDLE, 0);
        doomed = std::move(it->second);
        l.streams.erase(it);
    }
    // The decoder closes its file outside the lock.
    doomed.reset();
    setError(AUD_OK);
    return 1;
}

int64_t AUD_StreamGetLength(AUD_Handle handle) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    Stream* s = findStream(l, handle);
    // Failure is -1 because 0 is a possible length.
    if (!s) return fail(AUD_ERROR_HANDLE, int64_t{-1});
    setError(AUD_OK);
    return s->dec.totalFrames * AUD_BYTES_PER_FRAME;
}

int AUD_ChannelIsActive(AUD_Handle channel) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    // Set first because several returns below succeed; the failure at the end overwrites it.
    setError(AUD_OK);
    if (Stream* s = findStream(l, channel)) return s->playing ? 1 : 0;
    if (findPlayback(l, channel)) return 1;
    // A sample's handle is accepted as well: it is active while at least one playback refers to
    // it. A single playback is active for as long as it is in the map.
    if (findSample(l, channel)) {
        for (const auto& [h, p] : l.playbacks)
            if (p.sample == channel) return 1;
        return 0;
    }
    return fail(AUD_ERROR_HANDLE, 0);
}

AUD_Handle AUD_ChannelSetSync(AUD_Handle channel, uint32_t type, uint64_t, AUD_SyncProc proc, void* user) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    // Only streams take syncs; the handle of a sample or playback fails here as unknown.
    Stream* s = findStream(l, channel);
    if (!s) return fail(AUD_ERROR_HANDLE, AUD_Handle{0});
    if (type != AUD_SYNC_END) return fail(AUD_ERROR_ILLTYPE, AUD_Handle{0});
    if (!proc) return fail(AUD_ERROR_ILLPARAM, AUD_Handle{0});
    // Sync handles share the counter with channels, so they are unique too.
    AUD_Handle h = newHandle(l);
    // Syncs are appended, so registering the same handler twice gives two entries with different
    // handles.
    s->syncs.push_back({h, proc, user});
    setError(AUD_OK);
    return h;
}

int AUD_ChannelSetPosition(AUD_Handle channel, uint64_t bytes) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    Stream* s = findStream(l, channel);
    if (!s) return fail(AUD_ERROR_HANDLE, 0);
    // Rounds down to a whole frame: with 4-byte frames, byte 10 becomes frame 2, and the position
    // then reads back as byte 8.
    uint64_t frame = bytes / AUD_BYTES_PER_FRAME;
    // The end itself is refused: a stream of 100 frames accepts 0 to 99. This also keeps an offset
    // far too large away from the decoder.
    if (frame >= static_cast<uint64_t>(s->dec.totalFrames)) return fail(AUD_ERROR_POSITION, 0);
    if (!decoderSeek(s->dec, frame)) return fail(AUD_ERROR_POSITION, 0);
    s->posFrames = frame;
    // Clearing this lets a later play without flush start from the new position instead of
    // rewinding to 0. Whether the stream is playing doesn't change.
    s->atEnd = false;
    setError(AUD_OK);
    return 1;
}

int64_t AUD_ChannelGetPosition(AUD_Handle channel) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    Stream* s = findStream(l, channel);
    if (!s) return fail(AUD_ERROR_HANDLE, int64_t{-1});
    setError(AUD_OK);
    return static_cast<int64_t>(s->posFrames * AUD_BYTES_PER_FRAME);
}

uint32_t AUD_ChannelGetLevel(AUD_Handle channel) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    setError(AUD_OK);
    // A stream that isn't playing, or a stopped output, reads as silence rather than the last
    // level stored.
    if (Stream* s = findStream(l, channel)) return s->playing && l.started ? s->level : 0;
    if (Playback* p = findPlayback(l, channel)) return l.started ? p->level : 0;
    // All bits set marks the failure, since 0 means silence. Unlike the activity query, a sample's
    // own handle is an error here.
    return fail(AUD_ERROR_HANDLE, 0xFFFFFFFFu);
}
