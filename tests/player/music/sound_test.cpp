// The player's sound unit, on the audio layer with SDL's dummy driver and on a scripted backend:
// the show's sequence, looping at the end of the music, playlist modes, out-of-range plays, the
// table limits, seeks (also refused ones and ones racing a restart), samples, reverb presets and
// every operation while the unit is disabled. Playback waits poll with generous timeouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "random/random.h"
#include "music/sound.h"
#include "fixtures.h"
#include "glider/ospath.h"

namespace {

bool waitFor(const std::function<bool()>& cond) {
    for (int i = 0; i < 2000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cond();
}

// --- The audio layer with counted stream creations ---------------------------------------------

std::atomic<int> creations{0};
std::atomic<int> failedCreations{0};

AUD_Handle countedCreate(int fromMemory, const void* source, uint32_t offset, uint32_t length,
                         uint32_t flags) {
    ++creations;
    AUD_Handle h = AUD_StreamCreateFile(fromMemory, source, offset, length, flags);
    if (!h) ++failedCreations;
    return h;
}

SoundBackend countedLayer() {
    SoundBackend b = SoundAudioLayer();
    b.StreamCreateFile = countedCreate;
    return b;
}

// --- A scripted backend: no audio at all -------------------------------------------------------

struct Script {
    uint32_t version = AUD_VERSION;
    bool initOk = true;
    int initCalls = 0;
    AUD_Handle next = 100;
    AUD_Handle playing = 0;
    std::vector<std::string> opened; // sources of stream creations, in order
    uint64_t position = 0;
    std::vector<AUD_Handle> samplePlays;
    int eaxEnvironment = 0;
    float eax[3] = {};
} script;

SoundBackend scripted() {
    SoundBackend b{};
    b.GetVersion = [] { return script.version; };
    b.Init = [](int, uint32_t, uint32_t, void*) { return ++script.initCalls, script.initOk ? 1 : 0; };
    b.Start = [] { return 1; };
    b.Stop = [] { return script.playing = 0, 1; };
    b.Free = [] {};
    b.StreamCreateFile = [](int fromMemory, const void* source, uint32_t, uint32_t, uint32_t) -> AUD_Handle {
        std::string name = fromMemory ? "<memory>" : static_cast<const char*>(source);
        script.opened.push_back(name);
        return name.find("bad") == std::string::npos ? script.next++ : 0;
    };
    b.ChannelSetSync = [](AUD_Handle, uint32_t, uint64_t, AUD_SyncProc, void*) -> AUD_Handle { return 1; };
    b.StreamPlay = [](AUD_Handle h, int, uint32_t) { return script.playing = h, 1; };
    b.ChannelIsActive = [](AUD_Handle h) { return h != 0 && h == script.playing ? 1 : 0; };
    b.StreamFree = [](AUD_Handle h) {
        if (h == script.playing) script.playing = 0;
        return 1;
    };
    // Seeks past 10 seconds of music are refused, as the layer refuses seeks past the end.
    b.ChannelSetPosition = [](AUD_Handle, uint64_t bytes) {
        if (bytes >= 1764000) return 0;
        return script.position = bytes, 1;
    };
    b.ChannelGetPosition = [](AUD_Handle) { return static_cast<int64_t>(script.position); };
    b.ChannelGetLevel = [](AUD_Handle) { return 0x12345678u; };
    b.SampleLoad = [](int, const void* file, uint32_t, uint32_t, uint32_t, uint32_t) -> AUD_Handle {
        return std::string(static_cast<const char*>(file)).find("bad") == std::string::npos ? script.next++
                                                                                            : 0;
    };
    b.SamplePlay = [](AUD_Handle h) -> AUD_Handle { return script.samplePlays.push_back(h), h + 1000; };
    b.SampleStop = [](AUD_Handle) { return 1; };
    b.SetEAXParameters = [](int env, float vol, float decay, float damp) {
        script.eaxEnvironment = env;
        script.eax[0] = vol, script.eax[1] = decay, script.eax[2] = damp;
        return 0;
    };
    return b;
}

class Sound : public ::testing::Test {
  protected:
    void SetUp() override {
        SoundSetBackend(nullptr);
        SetPlaylistMode(kPlaylistRepeat);
        RandomReset();
        creations = 0;
        failedCreations = 0;
        script = Script{};
        dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        SoundDone();
        SoundSetBackend(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Writes an Ogg fixture and returns its path in the system's backslash form.
    std::string music(const char* name, double seconds) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(writeBytes(path, makeSineOgg(44100, 2, seconds)));
        return glider::toSystemPath(path);
    }
    void use(const SoundBackend& b) {
        backend = b;
        SoundSetBackend(&backend);
    }
    SoundBackend backend{};
    std::string dir;
};

TEST_F(Sound, ShowSequencePlaysAndSeeks) {
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    EXPECT_EQ(SoundInit(0, nullptr), kSoundOk); // already running
    std::string name = music("music.ogg", 3.0);
    ASSERT_EQ(PlaylistAddFile(name), 0);
    EXPECT_STREQ(PlaylistName(0), name.c_str());
    ASSERT_TRUE(PlaylistPlay(0));
    EXPECT_TRUE(waitFor([] { return GetMusicPosition() > 0; }));
    EXPECT_TRUE(waitFor([] { return GetMusicLevel() != 0 && GetMusicLevel() != 0xFFFFFFFFu; }));
    // Seek to 2000 ms of music: 2000 x 44.1 x 4 bytes.
    SetMusicPosition(352800);
    int64_t after = GetMusicPosition();
    EXPECT_GE(after, 352800);
    EXPECT_LT(after, 3 * 176400);
    // A seek past the end is refused: the music goes on from where it was.
    SetMusicPosition(0xFFFFFFF0u);
    int64_t refused = GetMusicPosition();
    EXPECT_GE(refused, after);
    EXPECT_LT(refused, 3 * 176400);
    SetMusicPosition(0);
    EXPECT_LT(GetMusicPosition(), after);
    EXPECT_FALSE(SetReverbPreset(0)); // not offered on Linux
    SoundDone();
    EXPECT_EQ(GetMusicPosition(), -1);
    EXPECT_FALSE(PlaylistPlay(0));
    // The output can be started again after a release.
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    EXPECT_EQ(PlaylistAddFile(name), 0);
}

// SDL reports the removal of an output device by its id: only the music's own device counts, once;
// the unit stays running and the music goes on (in silence, on a real device) until SoundDone.
TEST_F(Sound, LosingTheOutputDeviceIsReportedOnceAndPlayGoesOn) {
    EXPECT_FALSE(SoundOutputRemoved(1)); // not running yet
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    const uint32_t device = AUD_GetDevice();
    ASSERT_NE(device, 0u);
    std::string name = music("music.ogg", 3.0);
    ASSERT_EQ(PlaylistAddFile(name), 0);
    ASSERT_TRUE(PlaylistPlay(0));
    EXPECT_FALSE(SoundOutputRemoved(device + 1)); // another device
    EXPECT_TRUE(SoundOutputRemoved(device));
    EXPECT_FALSE(SoundOutputRemoved(device)); // said once
    const int64_t before = GetMusicPosition();
    EXPECT_TRUE(waitFor([before] { return GetMusicPosition() > before; }));
    SetMusicPosition(176400);
    EXPECT_GE(GetMusicPosition(), 176400);
    SoundDone();
    EXPECT_EQ(AUD_GetDevice(), 0u);
    // A new start reports a lost device again.
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    EXPECT_TRUE(SoundOutputRemoved(AUD_GetDevice()));
    SoundDone();
}

TEST_F(Sound, MusicLoopsAtItsEnd) {
    use(countedLayer());
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    ASSERT_EQ(PlaylistAddFile(music("short.ogg", 0.3)), 0);
    ASSERT_TRUE(PlaylistPlay(0));
    // Each end of the music creates the stream anew on the audio thread.
    ASSERT_TRUE(waitFor([] { return creations.load() >= 4; }));
    EXPECT_EQ(failedCreations.load(), 0);
    EXPECT_TRUE(waitFor([] { return GetMusicPosition() > 0; }));
}

TEST_F(Sound, PlayOutOfRangeLeavesTheMusicPlaying) {
    use(countedLayer());
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    ASSERT_EQ(PlaylistAddFile(music("long.ogg", 5.0)), 0);
    ASSERT_TRUE(PlaylistPlay(0));
    ASSERT_TRUE(waitFor([] { return GetMusicPosition() > 0; }));
    for (int index : {5, 1, -1, 32})
        EXPECT_FALSE(PlaylistPlay(index)) << index;
    int64_t before = GetMusicPosition();
    EXPECT_TRUE(waitFor([&] { return GetMusicPosition() > before; }));
    EXPECT_EQ(creations.load(), 1);
}

TEST_F(Sound, RandomModeWithOneEntryReplaysIt) {
    use(countedLayer());
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    SetPlaylistMode(kPlaylistRandom);
    ASSERT_EQ(PlaylistAddFile(music("short.ogg", 0.3)), 0);
    ASSERT_TRUE(PlaylistPlay(0));
    ASSERT_TRUE(waitFor([] { return creations.load() >= 3; }));
    EXPECT_EQ(failedCreations.load(), 0);
}

TEST_F(Sound, RandomModeWithNothingPlayableStopsAfterOneRound) {
    use(countedLayer());
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    SetPlaylistMode(kPlaylistRandom);
    std::string name = music("gone.ogg", 0.3);
    ASSERT_EQ(PlaylistAddFile(name), 0);
    ASSERT_TRUE(PlaylistPlay(0));
    std::filesystem::remove(glider::toOsPath(name)); // the open stream plays on, a new one fails
    ASSERT_TRUE(waitFor([] { return failedCreations.load() >= 1; }));
    EXPECT_EQ(GetMusicPosition(), -1); // nothing plays
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(creations.load(), 2);
    EXPECT_EQ(failedCreations.load(), 1);
}

TEST_F(Sound, SeeksRacingRestartsStaySafe) {
    use(countedLayer());
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    ASSERT_EQ(PlaylistAddFile(music("short.ogg", 0.2)), 0);
    ASSERT_TRUE(PlaylistPlay(0));
    // Seeks to less than one mixing block before the end (35280 bytes), so that the restarts on
    // the audio thread keep coming while the seeks go on.
    for (int i = 0; i < 20000 && creations.load() < 5; ++i) {
        SetMusicPosition(static_cast<uint32_t>(33000 + (i % 7) * 300));
        (void)GetMusicPosition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(creations.load(), 5);
    EXPECT_EQ(failedCreations.load(), 0);
}

TEST_F(Sound, SamplesFromAFolder) {
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    std::string sub = dir + "/sfx";
    std::filesystem::create_directories(sub);
    ASSERT_TRUE(writeBytes(sub + "/a.wav", makeSineWav(22050, 1, 0.5)));
    ASSERT_TRUE(writeBytes(sub + "/b.wav", makeSineWav(44100, 2, 0.5)));
    ASSERT_TRUE(writeBytes(sub + "/notes.txt", {1, 2, 3}));
    std::string folder = glider::toSystemPath(sub);
    EXPECT_EQ(SampleLoadFolder(folder), 2);
    EXPECT_TRUE(SamplePlayByName(folder + "\\b.wav"));
    EXPECT_TRUE(SamplePlayByName(folder + "\\a.wav"));
    EXPECT_FALSE(SamplePlayByName(folder + "\\c.wav"));
    EXPECT_TRUE(SamplePlay(0));
    EXPECT_TRUE(SamplePlay(0)); // stops the playing one and starts it again
    EXPECT_FALSE(SamplePlay(2));
    EXPECT_FALSE(SamplePlay(-1));
    // A file that cannot be loaded takes no slot.
    EXPECT_EQ(SampleLoad(folder + "\\missing.wav"), -1);
    EXPECT_EQ(SampleLoad(folder + "\\a.wav"), 2);
}

TEST_F(Sound, NoDeviceDisablesTheUnit) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    std::string restore = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "glider-no-such-driver", 1);
    int result = SoundInit(0, nullptr);
    if (saved)
        setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(result, kSoundNoDevice);
    EXPECT_EQ(SoundInit(0, nullptr), kSoundNoDevice); // disabled for the rest of the run
    EXPECT_EQ(PlaylistAddFile("data\\music.ogg"), -1);
    EXPECT_FALSE(PlaylistPlay(0));
}

TEST_F(Sound, EveryOperationIsSafeWhileDisabled) {
    use(scripted());
    script.version = 4 * 65536 + 1; // 1.4
    EXPECT_EQ(SoundInit(0, nullptr), kSoundWrongVersion);
    EXPECT_EQ(script.initCalls, 0);
    EXPECT_EQ(SoundInit(0, nullptr), kSoundWrongVersion);
    static const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(PlaylistAddFile("data\\music.ogg"), -1);
    EXPECT_EQ(PlaylistAddMemory(data, sizeof data), -1);
    EXPECT_EQ(PlaylistName(0), nullptr);
    EXPECT_FALSE(PlaylistPlay(0));
    SetMusicPosition(1000);
    EXPECT_EQ(GetMusicPosition(), -1);
    EXPECT_EQ(GetMusicLevel(), 0xFFFFFFFFu);
    SetPlaylistMode(kPlaylistRandom);
    EndOfStream(0, 0, 0, nullptr);
    PlaylistClear();
    EXPECT_FALSE(SetReverbPreset(1));
    EXPECT_EQ(SampleLoad("a.wav"), -1);
    EXPECT_EQ(SampleLoadFolder("sfx"), 0);
    EXPECT_FALSE(SamplePlay(0));
    EXPECT_FALSE(SamplePlayByName("a.wav"));
    SoundDone();
    EXPECT_TRUE(script.opened.empty());
    EXPECT_EQ(script.position, 0u);

    // A device failure reports 2.
    script = Script{};
    script.initOk = false;
    use(scripted());
    EXPECT_EQ(SoundInit(0, nullptr), kSoundNoDevice);
    EXPECT_EQ(PlaylistAddFile("data\\music.ogg"), -1);
}

TEST_F(Sound, TableLimits) {
    use(scripted());
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    for (int i = 0; i < kPlaylistSize; ++i)
        ASSERT_EQ(PlaylistAddFile("data\\m" + std::to_string(i) + ".ogg"), i);
    EXPECT_EQ(PlaylistAddFile("data\\one-more.ogg"), -1); // the 33rd
    static const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(PlaylistAddMemory(data, sizeof data), -1);
    for (int i = 0; i < kSampleTableSize; ++i)
        ASSERT_EQ(SampleLoad("s" + std::to_string(i) + ".wav"), i);
    EXPECT_EQ(SampleLoad("s-more.wav"), -1); // the 129th
    EXPECT_TRUE(SamplePlay(127));
    PlaylistClear();
    EXPECT_EQ(PlaylistName(0), nullptr);
    EXPECT_FALSE(PlaylistPlay(0));
    EXPECT_EQ(PlaylistAddFile("data\\again.ogg"), 0);
}

TEST_F(Sound, EntriesAndPathsReachTheBackend) {
    use(scripted());
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    static const uint8_t data[4] = {1, 2, 3, 4};
    ASSERT_EQ(PlaylistAddFile("data\\music.ogg"), 0);
    ASSERT_EQ(PlaylistAddMemory(data, sizeof data), 1);
    EXPECT_EQ(PlaylistAddMemory(nullptr, 4), -1);
    EXPECT_STREQ(PlaylistName(0), "data\\music.ogg");
    EXPECT_EQ(PlaylistName(1), nullptr);
    EXPECT_EQ(PlaylistName(2), nullptr);
    ASSERT_TRUE(PlaylistPlay(0));
    ASSERT_TRUE(PlaylistPlay(1));
    ASSERT_EQ(script.opened.size(), 2u);
    EXPECT_EQ(script.opened[0], "data/music.ogg"); // the Linux form at the layer's door
    EXPECT_EQ(script.opened[1], "<memory>");
    EXPECT_EQ(GetMusicLevel(), 0x12345678u);
    SetMusicPosition(44100);
    EXPECT_EQ(GetMusicPosition(), 44100);
    SetMusicPosition(5000000); // refused: nothing moves
    EXPECT_EQ(GetMusicPosition(), 44100);
}

TEST_F(Sound, EndOfStreamByMode) {
    use(scripted());
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    for (const char* name : {"m0.ogg", "m1.ogg", "m2.ogg", "m3.ogg"})
        PlaylistAddFile(name);
    ASSERT_TRUE(PlaylistPlay(1));
    // Mode 1: the same entry again.
    EndOfStream(0, script.playing, 0, nullptr);
    EXPECT_EQ(script.opened.back(), "m1.ogg");
    // Mode 0: nothing.
    SetPlaylistMode(kPlaylistNothing);
    size_t opened = script.opened.size();
    EndOfStream(0, script.playing, 0, nullptr);
    EXPECT_EQ(script.opened.size(), opened);
    // Mode 2: always another entry.
    SetPlaylistMode(kPlaylistRandom);
    for (int round = 0; round < 20; ++round) {
        std::string before = script.opened.back();
        EndOfStream(0, script.playing, 0, nullptr);
        EXPECT_NE(script.opened.back(), before);
    }
    // A stream that is no longer the current one changes nothing.
    opened = script.opened.size();
    EndOfStream(0, script.playing + 12345, 0, nullptr);
    EXPECT_EQ(script.opened.size(), opened);
}

TEST_F(Sound, RandomModeTriesEachEntryOnce) {
    use(scripted());
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    ASSERT_EQ(PlaylistAddFile("good.ogg"), 0);
    for (const char* name : {"bad1.ogg", "bad2.ogg", "bad3.ogg"})
        PlaylistAddFile(name);
    ASSERT_TRUE(PlaylistPlay(0));
    SetPlaylistMode(kPlaylistRandom);
    AUD_Handle current = script.playing;
    EndOfStream(0, current, 0, nullptr);
    // Every other entry once, in a random order, then the one that ended, which plays.
    ASSERT_EQ(script.opened.size(), 5u);
    std::vector<std::string> tried(script.opened.begin() + 1, script.opened.begin() + 4);
    std::sort(tried.begin(), tried.end());
    EXPECT_EQ(tried, (std::vector<std::string>{"bad1.ogg", "bad2.ogg", "bad3.ogg"}));
    EXPECT_EQ(script.opened[4], "good.ogg");
    EXPECT_NE(script.playing, 0u);
}

TEST_F(Sound, ReverbPresets) {
    use(scripted());
    ASSERT_EQ(SoundInit(0, nullptr), kSoundOk);
    struct Case {
        int preset, environment;
        float volume, decay, damping;
    } cases[] = {
        {0, 0, 0.5f, 1.493f, 0.5f},   {3, 3, 0.653f, 1.499f, 0.166f}, {25, 25, 0.486f, 7.563f, 0.806f},
        {26, -1, 0.0f, -1.0f, -1.0f}, {-1, -1, 0.0f, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        EXPECT_FALSE(SetReverbPreset(c.preset)); // the scripted output refuses, like Linux
        EXPECT_EQ(script.eaxEnvironment, c.environment);
        EXPECT_FLOAT_EQ(script.eax[0], c.volume);
        EXPECT_FLOAT_EQ(script.eax[1], c.decay);
        EXPECT_FLOAT_EQ(script.eax[2], c.damping);
    }
}

} // namespace
