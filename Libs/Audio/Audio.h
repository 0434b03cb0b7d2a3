// glider's audio layer: music streams, samples and end-of-stream notifications on SDL 2 audio
// output with Ogg Vorbis decoding (vorbisfile), plus an off-line renderer for capture.
//
// The output always runs at 44100 Hz, stereo, signed 16-bit. Every stream is decoded to that
// format (resampled when the file differs), so a byte position is 44.1 x 4 bytes per millisecond
// of music. Samples are WAV files, converted to the same format when loaded and mixed into the
// output. Notifications (syncs) run on the audio thread, outside the layer's lock, so a handler may
// call any function of the layer (a handler that restarts the music is the usual case).
//
// Threads: every call may come from any thread; one mutex inside the layer serialises them with
// the mixer. Handles are never reused while the layer runs, so a stale handle fails cleanly.
//
// Errors: a failing call returns 0 (or -1 where a position is returned) and sets the layer's
// error code, read with AUD_ErrorGetCode. Paths are Linux paths.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "glider/types.h"

// Version word: major in the low 16 bits, minor in the high 16 bits. This layer is version 1.5.
#define AUD_VERSION_MAJOR 1u
#define AUD_VERSION_MINOR 5u
#define AUD_VERSION ((AUD_VERSION_MINOR << 16) | AUD_VERSION_MAJOR)

// The output format every stream and sample is converted to.
#define AUD_RATE 44100
#define AUD_CHANNELS 2
#define AUD_BYTES_PER_FRAME 4

// Sync types for AUD_ChannelSetSync.
#define AUD_SYNC_END 2u // the stream has played to its end

// Error codes (AUD_ErrorGetCode).
enum AUD_Error {
    AUD_OK = 0,
    AUD_ERROR_MEM = 1,       // out of memory
    AUD_ERROR_FILEOPEN = 2,  // the file cannot be opened
    AUD_ERROR_DRIVER = 3,    // no audio output (no driver)
    AUD_ERROR_HANDLE = 5,    // unknown or freed handle
    AUD_ERROR_FORMAT = 6,    // unsupported output format (AUD_Init's rate)
    AUD_ERROR_POSITION = 7,  // position outside the stream
    AUD_ERROR_INIT = 8,      // AUD_Init has not succeeded
    AUD_ERROR_ALREADY = 14,  // already initialised
    AUD_ERROR_NOCHAN = 18,   // a sample has reached its number of simultaneous playbacks
    AUD_ERROR_ILLTYPE = 19,  // unsupported sync type
    AUD_ERROR_ILLPARAM = 20, // an argument is invalid
    AUD_ERROR_DEVICE = 23,   // no such output device, or it cannot be opened
    AUD_ERROR_NOEAX = 31,    // reverb presets are not available
    AUD_ERROR_CREATE = 33,   // a file cannot be created (AUD_WriteWav)
    AUD_ERROR_FILEFORM = 41, // not an Ogg Vorbis stream / not a WAV file
};

typedef uint32_t AUD_Handle; // stream, sample, sample playback or sync; 0 = none

// Called on the audio thread: handle = the sync, channel = the stream, data = 0, user as given.
typedef void (*AUD_SyncProc)(AUD_Handle handle, AUD_Handle channel, uint32_t data, void* user);

// --- Output ------------------------------------------------------------------------------------

// The layer's version word, AUD_VERSION.
GLIDER_API uint32_t AUD_GetVersion(void);
// The error code of the calling thread's last layer call (AUD_OK after a success).
GLIDER_API int AUD_ErrorGetCode(void);

// Opens the output. device: 0 or -1 the default output, n >= 1 SDL's output device n - 1.
// freq must be 44100 (else AUD_ERROR_FORMAT); flags and window are accepted and not used. The
// output sends silence until AUD_Start.
// Returns non-zero on success; 0 with AUD_ERROR_ALREADY, AUD_ERROR_DEVICE or AUD_ERROR_DRIVER.
GLIDER_API int AUD_Init(int device, uint32_t freq, uint32_t flags, void* window);
// Starts (or resumes) the output; channels played after it are heard. Non-zero on success.
GLIDER_API int AUD_Start(void);
// Stops the output and every channel playing (streams and samples stay loaded and can be played
// again). Non-zero on success.
GLIDER_API int AUD_Stop(void);
// Closes the output and frees every stream, sample and sync. Called from a sync handler it does
// nothing (AUD_ERROR_ILLPARAM: closing waits for the audio thread). Safe when not initialised.
GLIDER_API void AUD_Free(void);

// The SDL audio device the output plays on, as SDL names it in its device events
// (SDL_AUDIODEVICEREMOVED); 0 when the output is not open. A device that goes away while open
// keeps the layer running against the clock, in silence: SDL goes on calling the mixer at the
// device's pace, so streams advance and end-of-stream notifications still come.
GLIDER_API uint32_t AUD_GetDevice(void);

// --- Streams -----------------------------------------------------------------------------------

// Creates an Ogg Vorbis stream. fromMemory = 0: source is a zero-terminated Linux path, offset is
// where the stream starts in the file and length its size in bytes (0 = to the end of the file).
// fromMemory != 0: source points at length bytes of data (plus offset) that must stay valid until
// the stream is freed. flags are accepted and not used. Returns the stream handle, 0 on failure
// (AUD_ERROR_INIT, AUD_ERROR_FILEOPEN, AUD_ERROR_FILEFORM, AUD_ERROR_ILLPARAM, AUD_ERROR_MEM).
GLIDER_API AUD_Handle AUD_StreamCreateFile(int fromMemory, const void* source, uint32_t offset,
                                           uint32_t length, uint32_t flags);
// Plays a stream; flush != 0 starts it from its beginning, 0 resumes where it stopped.
// Non-zero on success.
GLIDER_API int AUD_StreamPlay(AUD_Handle stream, int flush, uint32_t flags);
// Frees a stream (and its syncs); it stops at once. Non-zero on success.
GLIDER_API int AUD_StreamFree(AUD_Handle stream);
// The length of a stream in bytes of decoded output; -1 on failure.
GLIDER_API int64_t AUD_StreamGetLength(AUD_Handle stream);

// --- Channels (a stream, a sample or one playback of a sample) ---------------------------------

// 1 while the channel plays (a sample: while any playback of it plays), 0 otherwise, also for an
// unknown handle.
GLIDER_API int AUD_ChannelIsActive(AUD_Handle channel);
// Sets a notification; only AUD_SYNC_END on a stream is supported (param is not used). The
// handler runs on the audio thread once each time the stream reaches its end. Returns the sync
// handle, 0 on failure (AUD_ERROR_HANDLE, AUD_ERROR_ILLTYPE).
GLIDER_API AUD_Handle AUD_ChannelSetSync(AUD_Handle channel, uint32_t type, uint64_t param, AUD_SyncProc proc,
                                         void* user);
// Moves a stream to a byte position of its decoded output (rounded down to a whole frame).
// Non-zero on success; 0 with AUD_ERROR_POSITION when the position lies at or past the end, and
// the stream goes on from where it was.
GLIDER_API int AUD_ChannelSetPosition(AUD_Handle channel, uint64_t bytes);
// The byte position of a stream's playback; -1 on failure.
GLIDER_API int64_t AUD_ChannelGetPosition(AUD_Handle channel);
// The peak level of the last block a stream or playback sent to the output: left in the low 16
// bits, right in the high 16 bits, each 0 .. 32768; 0 when not playing; 0xFFFFFFFF on failure.
GLIDER_API uint32_t AUD_ChannelGetLevel(AUD_Handle channel);

// --- Samples -----------------------------------------------------------------------------------

// Loads a WAV file (through SDL_LoadWAV) as a sample, converted to the output format.
// fromMemory = 0: file is a Linux path (offset and length not used); otherwise file points at
// length bytes of WAV data starting at offset. max = the number of simultaneous playbacks (1 ..
// 65535). Returns the sample handle, 0 on failure (AUD_ERROR_INIT, AUD_ERROR_ILLPARAM,
// AUD_ERROR_FILEOPEN, AUD_ERROR_FILEFORM).
GLIDER_API AUD_Handle AUD_SampleLoad(int fromMemory, const void* file, uint32_t offset, uint32_t length,
                                     uint32_t max, uint32_t flags);
// Plays a sample from its start; returns the playback's channel handle, 0 on failure
// (AUD_ERROR_INIT, AUD_ERROR_HANDLE, AUD_ERROR_NOCHAN).
GLIDER_API AUD_Handle AUD_SamplePlay(AUD_Handle sample);
// Stops every playback of a sample. Non-zero on success.
GLIDER_API int AUD_SampleStop(AUD_Handle sample);
// Frees a sample and stops its playbacks. Non-zero on success.
GLIDER_API int AUD_SampleFree(AUD_Handle sample);

// --- Effects -----------------------------------------------------------------------------------

// Reverb presets are not offered on this output: always returns 0 with AUD_ERROR_NOEAX.
GLIDER_API int AUD_SetEAXParameters(int environment, float volume, float decay, float damping);

// --- Off-line rendering (capture) --------------------------------------------------------------

// Frame index of a time in milliseconds at 44100 Hz: ms * 44100 / 1000, rounded down.
#define AUD_FRAME_OF_MS(ms) ((uint64_t)(ms)*441u / 10u)

// Decodes the Ogg Vorbis file osPath to 44100 Hz stereo 16-bit PCM for the span [fromMs, toMs)
// without any audio device. The span has AUD_FRAME_OF_MS(toMs) - AUD_FRAME_OF_MS(fromMs) frames
// (3000 ms from 0: 132300 frames). loop != 0: the music starts over at its end, as the show's
// playlist does (a span beyond the music's end holds the music again from its start); loop = 0:
// past the end the span is silent. On success *pcm gets a block of frames * 2 interleaved
// samples (left, right) to release with AUD_FreePcm and *frames its frame count; returns
// non-zero. On failure returns 0, sets the error code (AUD_ERROR_ILLPARAM for toMs < fromMs or
// empty outputs, AUD_ERROR_FILEOPEN, AUD_ERROR_FILEFORM, AUD_ERROR_MEM) and leaves the outputs
// untouched. An empty span (fromMs == toMs) succeeds with *pcm = NULL and *frames = 0.
GLIDER_API int AUD_RenderSpan(const char* osPath, uint32_t fromMs, uint32_t toMs, int loop, int16_t** pcm,
                              size_t* frames);
// Releases a block from AUD_RenderSpan; NULL is ignored.
GLIDER_API void AUD_FreePcm(int16_t* pcm);
// Writes frames of 44100 Hz stereo 16-bit PCM as a canonical WAV file (44-byte RIFF header,
// "fmt " chunk of 16 bytes, PCM, then the "data" chunk). Spans that do not fit a WAV file's 32-bit
// sizes fail with AUD_ERROR_ILLPARAM; a file that cannot be written fails with AUD_ERROR_CREATE.
// Returns non-zero on success.
GLIDER_API int AUD_WriteWav(const char* osPath, const int16_t* pcm, size_t frames);
