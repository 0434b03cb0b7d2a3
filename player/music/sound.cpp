// The player's sound unit: output start and stop, the playlist with its end-of-stream handler,
// music seeks, the sample table and reverb presets, on the audio layer (or a test backend).
//
// One recursive lock guards the unit's state. The audio thread takes it in EndOfStream before it
// restarts the music, the main thread whenever it plays, seeks or edits the tables, so a seek and a
// restart never interleave. SoundInit and SoundDone do not hold the lock while they open or close
// the output: SDL holds the device's lock while the audio thread runs EndOfStream, and closing
// waits for that thread, which may be waiting for the unit's lock.
#include "music/sound.h"

#include <dirent.h>
#include <fnmatch.h>

#include <array>
#include <mutex>
#include <string>

#include "log/log.h"
#include "random/random.h"
#include "glider/ospath.h"

namespace {

// One playlist entry: a file (system path) or a block of Ogg Vorbis data in memory.
struct PlaylistEntry {
    bool fromMemory = false;
    std::string name;
    const void* data = nullptr;
    uint32_t length = 0;
};

struct SampleEntry {
    std::string name;
    AUD_Handle handle = 0;
};

const SoundBackend kAudioLayer = {
    AUD_GetVersion,
    AUD_Init,
    AUD_Start,
    AUD_Stop,
    AUD_Free,
    AUD_StreamCreateFile,
    AUD_ChannelSetSync,
    AUD_StreamPlay,
    AUD_ChannelIsActive,
    AUD_StreamFree,
    AUD_ChannelSetPosition,
    AUD_ChannelGetPosition,
    AUD_ChannelGetLevel,
    AUD_SampleLoad,
    AUD_SamplePlay,
    AUD_SampleStop,
    AUD_SetEAXParameters,
    AUD_GetDevice,
};

// Reverb presets 0 .. 25: environment, volume, decay time (s), damping.
struct ReverbPreset {
    int environment;
    float volume, decay, damping;
};
constexpr ReverbPreset kReverbPresets[26] = {
    {0, 0.5f, 1.493f, 0.5f},       {1, 0.25f, 0.1f, 0.0f},       {2, 0.417f, 0.4f, 0.666f},
    {3, 0.653f, 1.499f, 0.166f},   {4, 0.208f, 0.478f, 0.0f},    {5, 0.5f, 2.309f, 0.888f},
    {6, 0.403f, 4.279f, 0.5f},     {7, 0.5f, 3.961f, 0.5f},      {8, 0.5f, 2.886f, 1.304f},
    {9, 0.361f, 7.284f, 0.332f},   {10, 0.5f, 10.0f, 0.3f},      {11, 0.153f, 0.259f, 2.0f},
    {12, 0.361f, 1.493f, 0.0f},    {13, 0.444f, 2.697f, 0.638f}, {14, 0.25f, 1.752f, 0.776f},
    {15, 0.111f, 3.145f, 0.472f},  {16, 0.111f, 2.767f, 0.224f}, {17, 0.194f, 7.841f, 0.472f},
    {18, 1.0f, 1.499f, 0.5f},      {19, 0.097f, 2.767f, 0.224f}, {20, 0.208f, 1.652f, 1.5f},
    {21, 0.652f, 2.886f, 0.25f},   {22, 1.0f, 1.499f, 0.0f},     {23, 0.875f, 8.392f, 1.388f},
    {24, 0.139f, 17.234f, 0.666f}, {25, 0.486f, 7.563f, 0.806f},
};

std::recursive_mutex soundLock;
const SoundBackend* backend = &kAudioLayer;

uint8_t soundDisabled = 0;
int disabledResult = kSoundOk; // what SoundInit reported when it disabled the unit
bool running = false;          // between a successful SoundInit and SoundDone
bool outputLost = false;       // the device went away while running (reported once)

std::array<PlaylistEntry, kPlaylistSize> playlist;
int playlistLast = -1;
int playlistCurrent = -1;
AUD_Handle currentStream = 0;
int playlistMode = kPlaylistRepeat;

std::array<SampleEntry, kSampleTableSize> samples;
int sampleLast = -1;

bool usable() {
    return !soundDisabled && running;
}

void clearTables() {
    playlist.fill(PlaylistEntry{});
    samples.fill(SampleEntry{});
    playlistLast = -1;
    playlistCurrent = -1;
    currentStream = 0;
    sampleLast = -1;
}

// Mode 2: a random entry other than the one that ended; when it cannot be played, another one,
// each entry at most once, the one that ended last. Stops after that one round.
void playRandomEntry() {
    int count = playlistLast + 1;
    if (count <= 0) return;
    int current = playlistCurrent;
    std::array<bool, kPlaylistSize> tried{};
    for (;;) {
        int left = 0;
        for (int i = 0; i < count; ++i)
            if (!tried[i] && i != current) ++left;
        int candidate;
        if (left > 0) {
            do
                candidate = RandomInt(count);
            while (tried[candidate] || candidate == current);
        } else if (current >= 0 && current < count && !tried[current]) {
            candidate = current;
        } else {
            return;
        }
        tried[candidate] = true;
        if (PlaylistPlay(candidate)) return;
    }
}

int addEntry(PlaylistEntry entry) {
    if (!usable() || playlistLast + 1 >= kPlaylistSize) return -1;
    playlist[++playlistLast] = std::move(entry);
    return playlistLast;
}

} // namespace

int SoundInit(int device, void* window) {
    {
        std::lock_guard<std::recursive_mutex> guard(soundLock);
        if (soundDisabled) return disabledResult;
        if (running) return kSoundOk;
        clearTables();
        if (backend->GetVersion() != AUD_VERSION) {
            soundDisabled = 1;
            return disabledResult = kSoundWrongVersion;
        }
    }
    // Opening the output takes the audio device's own lock, which the audio thread holds when
    // it calls EndOfStream for the unit's lock: never take them in the other order.
    bool opened = backend->Init(device, AUD_RATE, 2, window) != 0;
    if (opened) backend->Start();
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!opened) {
        soundDisabled = 1;
        return disabledResult = kSoundNoDevice;
    }
    running = true;
    outputLost = false;
    return kSoundOk;
}

bool SoundOutputRemoved(uint32_t device) {
    {
        std::lock_guard<std::recursive_mutex> guard(soundLock);
        if (!usable() || outputLost || !backend->GetDevice) return false;
    }
    // Asked outside the unit's lock: the layer's lock is taken by its mixer before the unit's.
    const uint32_t ours = backend->GetDevice();
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable() || outputLost || ours == 0 || ours != device) return false;
    outputLost = true;
    LogLine("[sound] the audio device is gone; the show plays on without sound");
    return true;
}

void SoundDone() {
    {
        std::lock_guard<std::recursive_mutex> guard(soundLock);
        if (!usable()) return;
        running = false; // from here on EndOfStream does nothing
        clearTables();
    }
    backend->Stop();
    backend->Free(); // frees every stream and sample
}

int PlaylistAddFile(std::string_view name) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    return addEntry(PlaylistEntry{false, std::string(name), nullptr, 0});
}

int PlaylistAddMemory(const void* data, uint32_t length) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!data || length == 0) return -1;
    return addEntry(PlaylistEntry{true, std::string(), data, length});
}

void PlaylistClear() {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable()) return;
    playlist.fill(PlaylistEntry{});
    playlistLast = -1;
}

const char* PlaylistName(int index) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable() || index < 0 || index > playlistLast || playlist[index].fromMemory) return nullptr;
    return playlist[index].name.c_str();
}

bool PlaylistPlay(int index) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable() || index < 0 || index > playlistLast) return false;
    if (backend->ChannelIsActive(currentStream) > 0) backend->Stop();
    // A stream that has ended is not active any more but still holds its decoder: free it too,
    // or every restart of the music would keep one more stream alive.
    if (currentStream) backend->StreamFree(currentStream);
    currentStream = 0;
    backend->Start();
    const PlaylistEntry& entry = playlist[index];
    std::string osPath;
    const void* source = entry.data;
    if (!entry.fromMemory) {
        osPath = glider::toOsPath(entry.name);
        source = osPath.c_str();
    }
    currentStream = backend->StreamCreateFile(entry.fromMemory ? 1 : 0, source, 0, entry.length, 0);
    if (!currentStream) return false;
    backend->ChannelSetSync(currentStream, AUD_SYNC_END, 0, EndOfStream, nullptr);
    backend->StreamPlay(currentStream, 1, 0);
    playlistCurrent = index;
    return true;
}

void MusicPause(bool paused) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable() || !currentStream) return;
    if (paused) {
        backend->Stop();
    } else {
        backend->Start();
        backend->StreamPlay(currentStream, 0, 0); // resumes where it stopped
    }
}

void SetPlaylistMode(int mode) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    playlistMode = mode;
}

void EndOfStream(AUD_Handle, AUD_Handle channel, uint32_t, void*) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    // A stream that ended just as the main thread replaced it is no longer the music: the new
    // one plays on.
    if (!usable() || channel != currentStream) return;
    if (playlistMode == kPlaylistRepeat)
        PlaylistPlay(playlistCurrent);
    else if (playlistMode == kPlaylistRandom)
        playRandomEntry();
}

void SetMusicPosition(uint32_t bytes) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable() || !currentStream) return;
    backend->ChannelSetPosition(currentStream, bytes); // a refused seek leaves the music where it was
}

int64_t GetMusicPosition() {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable() || !currentStream) return -1;
    return backend->ChannelGetPosition(currentStream);
}

uint32_t GetMusicLevel() {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable() || !currentStream) return 0xFFFFFFFFu;
    return backend->ChannelGetLevel(currentStream);
}

bool SetReverbPreset(int preset) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable()) return false;
    if (preset < 0 || preset >= static_cast<int>(std::size(kReverbPresets)))
        return backend->SetEAXParameters(-1, 0.0f, -1.0f, -1.0f) != 0;
    const ReverbPreset& p = kReverbPresets[preset];
    return backend->SetEAXParameters(p.environment, p.volume, p.decay, p.damping) != 0;
}

int SampleLoad(std::string_view fileName) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable() || sampleLast + 1 >= kSampleTableSize) return -1;
    std::string name(fileName);
    AUD_Handle h = backend->SampleLoad(0, glider::toOsPath(name).c_str(), 0, 0, 65535, 0);
    if (!h) return -1; // a file that cannot be loaded takes no slot
    samples[++sampleLast] = SampleEntry{std::move(name), h};
    return sampleLast;
}

int SampleLoadFolder(std::string_view folder) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable()) return 0;
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
    DIR* dir = opendir(prefix.empty() ? "." : glider::toOsPath(prefix).c_str());
    if (!dir) return 0;
    int loaded = 0;
    while (dirent* e = readdir(dir)) {
        if (fnmatch("*.wav", e->d_name, 0) != 0) continue;
        if (SampleLoad(prefix + e->d_name) >= 0) ++loaded;
    }
    closedir(dir);
    return loaded;
}

bool SamplePlay(int index) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable() || index < 0 || index > sampleLast) return false;
    AUD_Handle h = samples[index].handle;
    if (backend->ChannelIsActive(h) > 0) backend->SampleStop(h);
    return backend->SamplePlay(h) != 0;
}

bool SamplePlayByName(std::string_view name) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (!usable()) return false;
    for (int i = 0; i <= sampleLast; ++i)
        if (samples[i].name == name) return SamplePlay(i);
    return false;
}

void SoundSetBackend(const SoundBackend* b) {
    std::lock_guard<std::recursive_mutex> guard(soundLock);
    if (running) return;
    backend = b ? b : &kAudioLayer;
    // A new output has not failed yet.
    soundDisabled = 0;
    disabledResult = kSoundOk;
}

const SoundBackend& SoundAudioLayer() {
    return kAudioLayer;
}
