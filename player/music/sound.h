// The player's sound unit: start and stop of the audio output with its version check, a playlist
// of up to 32 music entries with the end-of-stream handler that loops or shuffles them, seeking
// by byte position (44.1 x 4 bytes per millisecond), and a table of up to 128 samples.
//
// The show uses SoundInit, PlaylistAddFile, PlaylistPlay, SetMusicPosition and SoundDone. When
// the output cannot start, SoundInit reports it and the unit stays disabled for the rest of the
// run: every operation is then safe to call, does nothing and reports failure (false, -1 or 0).
//
// Threads: everything runs on the main thread except EndOfStream, which the audio layer calls on
// its own thread; the unit's lock serialises that restart with seeks and playlist calls.
// File names are the system's (backslash) form; they are converted at the audio layer's door.
#pragma once

#include <cstdint>
#include <string_view>

#include "Audio/Audio.h"

// SoundInit results.
constexpr int kSoundOk = 0;
constexpr int kSoundWrongVersion = 1; // the audio layer is not version 1.5
constexpr int kSoundNoDevice = 2;     // the output device cannot be opened

constexpr int kPlaylistSize = 32;
constexpr int kSampleTableSize = 128;

// Playlist modes: what happens when the playing stream ends.
constexpr int kPlaylistNothing = 0;
constexpr int kPlaylistRepeat = 1; // the initial mode: the same entry starts over
constexpr int kPlaylistRandom = 2; // a random other entry

// Starts the output on device (0 = the default) for window (not used on Linux). Returns kSoundOk,
// kSoundWrongVersion or kSoundNoDevice; on a failure the unit is disabled. Once disabled, later
// calls return the same failure at once. Calling it while running returns kSoundOk.
int SoundInit(int device, void* window);
// Stops and releases the output; the playlist and sample table are emptied. Nothing when
// disabled or not running.
void SoundDone();

// Appends a music file (system path) to the playlist; returns its index, -1 when disabled, not
// running, or when the playlist already holds 32 entries.
int PlaylistAddFile(std::string_view name);
// Appends length bytes of Ogg Vorbis data in memory (kept by the caller while the entry may
// play); returns its index or -1 as PlaylistAddFile.
int PlaylistAddMemory(const void* data, uint32_t length);
// Forgets every entry (playlistLast = -1). The stream playing goes on to its end.
void PlaylistClear();
// The file name of an entry; nullptr for a memory entry, an index out of range, or when disabled.
const char* PlaylistName(int index);
// Plays an entry from its beginning, replacing the stream playing. False when disabled, when
// index is not an entry (the stream playing goes on) or when the stream cannot be created.
bool PlaylistPlay(int index);
// Pauses the music playing (the output stops) or resumes it where it stopped. Nothing when
// nothing plays or when disabled.
void MusicPause(bool paused);
// Sets the playlist mode (kPlaylistNothing, kPlaylistRepeat, kPlaylistRandom; any other value
// acts as kPlaylistNothing).
void SetPlaylistMode(int mode);

// Seeks the current stream to a byte offset. A refused seek (past the end) is ignored: the music
// goes on from where it was.
void SetMusicPosition(uint32_t bytes);
// The byte position of the current stream; -1 when nothing plays or when disabled.
int64_t GetMusicPosition();
// The current stream's level (left in the low 16 bits, right in the high 16 bits);
// 0xFFFFFFFF when nothing plays or when disabled.
uint32_t GetMusicLevel();

// Sets reverb preset 0 .. 25 (any other value switches reverb off). False when the output does not
// offer reverb, which is always the case on Linux.
bool SetReverbPreset(int preset);

// Loads a WAV file (system path) into the sample table; returns its index, -1 when disabled, not
// running, the table holds 128 samples, or the file cannot be loaded.
int SampleLoad(std::string_view fileName);
// Loads every folder\*.wav in directory order; returns the number of samples loaded.
int SampleLoadFolder(std::string_view folder);
// Plays a sample from its start (stopping it first if it plays); true when it plays.
bool SamplePlay(int index);
// Plays the first sample whose file name equals name; false when there is none.
bool SamplePlayByName(std::string_view name);

// The window's event pump reports that SDL removed audio output device `device`. When it is the
// device the music plays on, the unit logs "[sound] the audio device is gone; the show plays on
// without sound" once and returns true. Nothing else changes: the output goes on at the device's
// pace in silence, seeks and restarts still work and SoundDone still closes it, so the show keeps
// its clock (which never depended on the music).
bool SoundOutputRemoved(uint32_t device);

// The end-of-stream handler, called by the audio layer on its thread (its arguments are not
// used): mode 1 plays the current entry again, mode 2 a random other entry, mode 0 nothing.
void EndOfStream(AUD_Handle handle, AUD_Handle channel, uint32_t data, void* user);

// The audio calls the unit makes, as a record of function pointers so that tests can stand in for
// the output (a different version, a refused seek). SoundSetBackend(nullptr) restores the audio
// layer. Called while the unit is not running (else it does nothing); it also clears the disabled
// state, since the new output has not failed yet.
struct SoundBackend {
    uint32_t (*GetVersion)();
    int (*Init)(int device, uint32_t freq, uint32_t flags, void* window);
    int (*Start)();
    int (*Stop)();
    void (*Free)();
    AUD_Handle (*StreamCreateFile)(int fromMemory, const void* source, uint32_t offset, uint32_t length,
                                   uint32_t flags);
    AUD_Handle (*ChannelSetSync)(AUD_Handle channel, uint32_t type, uint64_t param, AUD_SyncProc proc,
                                 void* user);
    int (*StreamPlay)(AUD_Handle stream, int flush, uint32_t flags);
    int (*ChannelIsActive)(AUD_Handle channel);
    int (*StreamFree)(AUD_Handle stream);
    int (*ChannelSetPosition)(AUD_Handle channel, uint64_t bytes);
    int64_t (*ChannelGetPosition)(AUD_Handle channel);
    uint32_t (*ChannelGetLevel)(AUD_Handle channel);
    AUD_Handle (*SampleLoad)(int fromMemory, const void* file, uint32_t offset, uint32_t length, uint32_t max,
                             uint32_t flags);
    AUD_Handle (*SamplePlay)(AUD_Handle sample);
    int (*SampleStop)(AUD_Handle sample);
    int (*SetEAXParameters)(int environment, float volume, float decay, float damping);
    uint32_t (*GetDevice)(); // the output's SDL device; may be empty (no device events)
};
void SoundSetBackend(const SoundBackend* backend);
// The audio layer's calls, for a test backend that changes only some of them.
const SoundBackend& SoundAudioLayer();
