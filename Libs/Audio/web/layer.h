// The web layer's state: streams, samples, playbacks and syncs, with the browser's side
// (AudioContext, decoded buffers, voices) in audio_web.js. Everything runs on the page's main
// thread, the only one Web Audio objects live on: decodes and ends come back as events between
// the program's own calls, so no call ever runs inside another and no lock is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Audio.h"

namespace aud {

struct Sync {
    AUD_Handle handle = 0;
    AUD_SyncProc proc = nullptr;
    void* user = nullptr;
};

// The browser decodes a whole file before any of it plays, in the background.
enum class Decoding { Running, Done, Failed };

struct Stream {
    Decoding decoding = Decoding::Running;
    std::string what;        // the file (or "the data in memory") for log lines
    uint64_t content = 0;    // hash of the encoded bytes
    int64_t totalFrames = 0; // from the file's pages until decoded, then the decoded length
    bool playing = false;    // asked to play: waits for the decode and for AUD_Start
    bool voice = false;      // its voice runs in the browser
    bool atEnd = false;      // played to its end; playing it again starts from the beginning
    uint64_t posFrames = 0;  // where it stands while no voice runs
    std::vector<Sync> syncs;
};

struct Sample {
    Decoding decoding = Decoding::Running;
    uint32_t max = 1;
};

struct Playback {
    AUD_Handle sample = 0;
    bool voice = false; // false while the sample decodes or the output is stopped
};

struct Layer {
    bool initialised = false;
    bool started = false; // channels are heard (AUD_Start) or every one is stopped (AUD_Stop)
    uint32_t nextHandle = 1;
    std::unordered_map<AUD_Handle, Stream> streams;
    std::unordered_map<AUD_Handle, Sample> samples;
    std::unordered_map<AUD_Handle, Playback> playbacks;
    // Encoded music the browser failed to decode. Such a stream ends at once, and a handler that
    // plays the music again on its end would otherwise decode and fail the same bytes forever.
    std::unordered_set<uint64_t> undecodable;
};

Layer& layer();

// A fresh handle, never 0 and never one in use.
AUD_Handle newHandle(Layer& l);
void setError(int code);
// Sets the error code; returns value so that a failure is one statement.
template <typename T> T fail(int code, T value) {
    setError(code);
    return value;
}
// True while sync handlers run.
bool inSyncHandler();

Stream* findStream(Layer& l, AUD_Handle h);
Sample* findSample(Layer& l, AUD_Handle h);
Playback* findPlayback(Layer& l, AUD_Handle h);

// Starts the stream's voice when it is asked to play, decoded and the output started.
void startStreamVoice(Layer& l, AUD_Handle h, Stream& s);
// Stops the stream's voice, keeping the position it reached.
void stopStreamVoice(AUD_Handle h, Stream& s);
// Starts the voices of every waiting playback of a decoded sample while the output runs.
void startPlaybackVoices(Layer& l);

// The encoded bytes of a stream or sample, copied out of a file or the program's memory.
struct Encoded {
    std::unique_ptr<uint8_t[]> bytes; // allocated without throwing: a file too big is AUD_ERROR_MEM
    size_t size = 0;
    std::string what;
};
// length bytes of path from offset (0: to the end), as the native decoder reads a file part.
// Returns an AUD_Error: AUD_ERROR_FILEOPEN for a file that cannot be opened or read or an offset
// past its end, AUD_ERROR_MEM when the bytes do not fit in memory.
int readFilePart(const char* path, uint64_t offset, uint64_t length, Encoded* out);
int copyMemory(const void* data, uint64_t offset, uint64_t length, Encoded* out);
// 64-bit FNV-1a of the bytes.
uint64_t contentHash(const uint8_t* data, size_t size);

} // namespace aud
