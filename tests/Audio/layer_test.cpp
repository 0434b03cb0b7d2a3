// The audio layer on SDL's dummy audio driver: version, init and free, streams from files and
// memory, lengths, byte positions and seeks, the end-of-stream sync on the audio thread, levels,
// samples and the reverb call. Playback waits poll with generous timeouts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Audio.h"
#include "fixtures.h"

namespace {

// Polls cond every 10 ms for up to 20 s.
bool waitFor(const std::function<bool()>& cond) {
    for (int i = 0; i < 2000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last check after the final sleep, so a condition that came true during that sleep still
    // counts.
    return cond();
}

// Gives each test its own folder and a layer that is initialised and started. When SetUp fails an
// ASSERT, gtest skips the test body but still runs TearDown, so AUD_Free has to cope with a layer
// that never came up.
class AudioLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name keeps the folders of one run apart; freshDir adds the process id for
        // runs side by side.
        dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_NE(AUD_Init(0, AUD_RATE, 2, nullptr), 0) << AUD_ErrorGetCode();
        ASSERT_NE(AUD_Start(), 0);
    }
    void TearDown() override {
        // Several tests return with streams still open on files in dir, so the layer is shut down
        // before the folder is removed.
        AUD_Free();
        std::filesystem::remove_all(dir);
    }
    std::string file(const char* name, const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/" + name;
        // EXPECT rather than ASSERT: gtest's fatal assertions need a function that returns void.
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    std::string dir;
};

TEST(AudioVersion, IsOneFive) {
    // The high word holds 5 and the low word 1: 5 x 65536 + 1 = 327681.
    EXPECT_EQ(AUD_GetVersion(), 5u * 65536u + 1u);
    EXPECT_EQ(AUD_GetVersion() & 0xFFFF, 1u);
    EXPECT_EQ(AUD_GetVersion() >> 16, 5u);
}

// A plain TEST without the fixture, because it has to begin with the layer not initialised. The
// steps build on each other and cannot be reordered.
TEST(AudioInit, InitFreeAndErrors) {
    const char* path = "/nonexistent/music.ogg";
    // The path does not exist either, yet the error expected is INIT: the state of the layer is
    // checked before the file.
    EXPECT_EQ(AUD_StreamCreateFile(0, path, 0, 0, 0), 0u);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_INIT);
    EXPECT_EQ(AUD_Start(), 0);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_INIT);
    EXPECT_EQ(AUD_Init(0, 22050, 2, nullptr), 0);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_FORMAT);
    EXPECT_EQ(AUD_Init(9999, AUD_RATE, 2, nullptr), 0);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_DEVICE);
    // Succeeds only if the two refused calls above left nothing initialised; otherwise this would
    // be refused with ALREADY.
    ASSERT_NE(AUD_Init(0, AUD_RATE, 2, nullptr), 0);
    EXPECT_EQ(AUD_Init(0, AUD_RATE, 2, nullptr), 0);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_ALREADY);
    // The refused second AUD_Init leaves the first one in force, so starting and stopping still
    // work.
    EXPECT_NE(AUD_Start(), 0);
    EXPECT_NE(AUD_Stop(), 0);
    AUD_Free();
    AUD_Free();                                       // a second release is harmless
    ASSERT_NE(AUD_Init(-1, AUD_RATE, 2, nullptr), 0); // again after a release, default device
    AUD_Free();
}

TEST_F(AudioLayer, StreamsFromFileAndMemory) {
    std::vector<uint8_t> stereo = makeSineOgg(44100, 2, 1.0);
    std::vector<uint8_t> mono = makeSineOgg(22050, 1, 1.0);
    ASSERT_FALSE(stereo.empty());
    ASSERT_FALSE(mono.empty());
    // All four streams are opened while the table is built and stay open together until the loop
    // frees them one by one. A length of 0 takes the whole file, while memory needs its real size.
    struct Case {
        const char* what;
        AUD_Handle handle;
    } cases[] = {
        {"stereo file", AUD_StreamCreateFile(0, file("s.ogg", stereo).c_str(), 0, 0, 0)},
        {"mono 22050 file", AUD_StreamCreateFile(0, file("m.ogg", mono).c_str(), 0, 0, 0)},
        {"stereo memory", AUD_StreamCreateFile(1, stereo.data(), 0, static_cast<uint32_t>(stereo.size()), 0)},
        {"mono memory", AUD_StreamCreateFile(1, mono.data(), 0, static_cast<uint32_t>(mono.size()), 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.handle, 0u);
        // One second of music is 44100 frames of 4 bytes whatever the file's own format.
        EXPECT_EQ(AUD_StreamGetLength(c.handle), 44100 * 4);
        EXPECT_EQ(AUD_ChannelGetPosition(c.handle), 0);
        EXPECT_EQ(AUD_ChannelIsActive(c.handle), 0);
        EXPECT_NE(AUD_StreamFree(c.handle), 0);
        // A freed handle is refused from then on, with an error of its own instead of a second
        // release.
        EXPECT_EQ(AUD_StreamFree(c.handle), 0);
        EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_HANDLE);
    }
    // A file placed inside a bigger one, by offset and length.
    std::vector<uint8_t> wrapped(100 + stereo.size() + 50, 0xCD);
    // The padding holds no Ogg page, so a decoder that ignored the offset and began at byte 0
    // would not find the music at once.
    std::fill(wrapped.begin(), wrapped.begin() + 100, 0xAB);
    std::copy(stereo.begin(), stereo.end(), wrapped.begin() + 100);
    AUD_Handle part =
        AUD_StreamCreateFile(0, file("w.bin", wrapped).c_str(), 100, static_cast<uint32_t>(stereo.size()), 0);
    ASSERT_NE(part, 0u);
    EXPECT_EQ(AUD_StreamGetLength(part), 44100 * 4);
}

TEST_F(AudioLayer, StreamErrors) {
    std::vector<uint8_t> junk(4000, 0x5A);
    std::vector<uint8_t> ogg = makeSineOgg(44100, 2, 0.5);
    std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + 60); // inside the first header page
    struct Case {
        const char* what;
        int fromMemory;
        const void* source;
        uint32_t length;
        int error;
    } cases[] = {
        {"missing file", 0, "/nonexistent/x.ogg", 0, AUD_ERROR_FILEOPEN},
        {"not ogg", 1, junk.data(), static_cast<uint32_t>(junk.size()), AUD_ERROR_FILEFORM},
        {"truncated header", 1, cut.data(), static_cast<uint32_t>(cut.size()), AUD_ERROR_FILEFORM},
        {"empty memory", 1, ogg.data(), 0, AUD_ERROR_ILLPARAM},
        {"no source", 1, nullptr, 10, AUD_ERROR_ILLPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AUD_StreamCreateFile(c.fromMemory, c.source, 0, c.length, 0), 0u);
        EXPECT_EQ(AUD_ErrorGetCode(), c.error);
    }
    // No call here returned 12345. Position fails with -1 and level with 0xFFFFFFFF because 0 is a
    // valid answer for both; an unknown channel simply counts as not active.
    EXPECT_EQ(AUD_StreamPlay(12345, 1, 0), 0);
    EXPECT_EQ(AUD_ChannelSetPosition(12345, 0), 0);
    EXPECT_EQ(AUD_ChannelGetPosition(12345), -1);
    EXPECT_EQ(AUD_ChannelGetLevel(12345), 0xFFFFFFFFu);
    EXPECT_EQ(AUD_ChannelIsActive(12345), 0);
}

TEST_F(AudioLayer, PositionsAndSeeks) {
    AUD_Handle h = AUD_StreamCreateFile(0, file("s.ogg", makeSineOgg(44100, 2, 1.0)).c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    // The cases run in order on one stream, and a refused seek is checked against the position the
    // case before it left. The music has 44100 x 4 = 176400 bytes, so its last frame starts at
    // 176400 - 4 = 176396.
    struct Case {
        uint64_t bytes;
        bool ok;
        int64_t position;
    } cases[] = {
        {88200, true, 88200}, // 500 ms: 44.1 x 4 bytes per millisecond
        {1001, true, 1000},   // rounded down to a whole frame
        {0, true, 0},
        {176396, true, 176396},  // the last frame
        {176400, false, 176396}, // the end itself is refused; the position stays
        {0xFFFFFFF0u, false, 176396},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(AUD_ChannelSetPosition(h, c.bytes) != 0, c.ok);
        if (!c.ok) {
            EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_POSITION);
        }
        EXPECT_EQ(AUD_ChannelGetPosition(h), c.position);
    }
    // Seeks in a resampled stream land on the same byte scale.
    AUD_Handle m = AUD_StreamCreateFile(0, file("m.ogg", makeSineOgg(22050, 1, 1.0)).c_str(), 0, 0, 0);
    ASSERT_NE(m, 0u);
    // Byte 88200 is the half-way point on the output scale of 176400. The file's own samples make
    // only 22050 x 2 = 44100 bytes, so a seek counted in the file's format would be past the end.
    EXPECT_NE(AUD_ChannelSetPosition(m, 44100 * 2), 0);
    EXPECT_EQ(AUD_ChannelGetPosition(m), 44100 * 2);
    // Playing moves the position on; flush starts it over.
    ASSERT_NE(AUD_StreamPlay(h, 1, 0), 0);
    EXPECT_TRUE(waitFor([&] { return AUD_ChannelGetPosition(h) > 0; }));
    // The cases left h on its last frame; it is expected to be still active because the flush gave
    // it a whole second to play.
    EXPECT_EQ(AUD_ChannelIsActive(h), 1);
    // Stopping the output as a whole is enough for the channel to read as inactive; the stream
    // itself gets no stop call.
    ASSERT_NE(AUD_Stop(), 0);
    EXPECT_EQ(AUD_ChannelIsActive(h), 0);
}

// Shared between the test and onEnd, which runs on another thread. What the handler writes is
// atomic; mainThread and syncedStream are plain, so they must be set before playback starts.
std::atomic<int> syncCount{0};
std::atomic<bool> syncOnOtherThread{false};
std::thread::id mainThread;
AUD_Handle syncedStream = 0;
std::atomic<bool> syncStreamMatched{false};

// Stores both flags before raising the count, so a test that sees a count of 2 reads the flags of
// the second call. fetch_add returns the old count: 0 at the first end restarts the stream, 1 at
// the second does not.
void onEnd(AUD_Handle, AUD_Handle channel, uint32_t data, void* user) {
    syncOnOtherThread = std::this_thread::get_id() != mainThread;
    syncStreamMatched = channel == syncedStream && data == 0 && user == &syncCount;
    // Restarting from inside the handler is the playlist's way of looping.
    if (syncCount.fetch_add(1) == 0) AUD_StreamPlay(channel, 1, 0);
}

TEST_F(AudioLayer, EndSyncFiresOnAudioThread) {
    mainThread = std::this_thread::get_id();
    // The counter is a global, so it is reset in case the test is repeated in one process.
    syncCount = 0;
    AUD_Handle h = AUD_StreamCreateFile(0, file("s.ogg", makeSineOgg(44100, 2, 0.25)).c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    syncedStream = h;
    // Type 1 is no supported sync: nothing is registered, and the count below comes from the end
    // sync alone.
    EXPECT_EQ(AUD_ChannelSetSync(h, 1, 0, onEnd, &syncCount), 0u);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_ILLTYPE);
    // Set before playing, so that the end of this quarter-second stream cannot pass unheard.
    ASSERT_NE(AUD_ChannelSetSync(h, AUD_SYNC_END, 0, onEnd, &syncCount), 0u);
    ASSERT_NE(AUD_StreamPlay(h, 1, 0), 0);
    // The first end restarts the stream in the handler, the second end leaves it stopped.
    ASSERT_TRUE(waitFor([] { return syncCount.load() >= 2; }));
    EXPECT_TRUE(syncOnOtherThread.load());
    EXPECT_TRUE(syncStreamMatched.load());
    // Polled, because the count reaches 2 while the handler is still running and the stream may
    // not be marked stopped yet.
    EXPECT_TRUE(waitFor([&] { return AUD_ChannelIsActive(h) == 0; }));
    // Playing to the end leaves the position at the full length, 11025 x 4 = 44100 bytes, a place
    // that a seek is not allowed to reach.
    EXPECT_EQ(AUD_ChannelGetPosition(h), AUD_StreamGetLength(h));
}

TEST_F(AudioLayer, LevelFollowsTheMusic) {
    // Five seconds of sound, so the stream is still playing when the level is read again after the
    // wait.
    AUD_Handle h =
        AUD_StreamCreateFile(0, file("s.ogg", makeSineOgg(44100, 2, 5.0, 441.0, 0.5)).c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(AUD_ChannelGetLevel(h), 0u); // not playing
    ASSERT_NE(AUD_StreamPlay(h, 1, 0), 0);
    ASSERT_TRUE(waitFor([&] { return AUD_ChannelGetLevel(h) != 0; }));
    // Read once, so both halves belong to the same moment. The tolerance of 2500 accepts 13884 to
    // 18884, which leaves room for the losses of Vorbis.
    uint32_t level = AUD_ChannelGetLevel(h);
    // A sine of half the full scale peaks near 16384 on both sides.
    EXPECT_NEAR(static_cast<double>(level & 0xFFFF), 16384.0, 2500.0);
    EXPECT_NEAR(static_cast<double>(level >> 16), 16384.0, 2500.0);
}

TEST_F(AudioLayer, Samples) {
    std::string wav = file("a.wav", makeSineWav(22050, 1, 3.0));
    // The 1 is the number of playbacks allowed at once. Three seconds of sound keep the first
    // playback alive through the checks that follow.
    AUD_Handle s = AUD_SampleLoad(0, wav.c_str(), 0, 0, 1, 0);
    ASSERT_NE(s, 0u) << AUD_ErrorGetCode();
    EXPECT_EQ(AUD_ChannelIsActive(s), 0);
    AUD_Handle playback = AUD_SamplePlay(s);
    ASSERT_NE(playback, 0u);
    // The sample's own handle reads as active while a playback of it runs, though AUD_SamplePlay
    // returned a separate handle for that playback.
    EXPECT_EQ(AUD_ChannelIsActive(s), 1);
    EXPECT_EQ(AUD_ChannelIsActive(playback), 1);
    EXPECT_EQ(AUD_SamplePlay(s), 0u); // one simultaneous playback allowed
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_NOCHAN);
    EXPECT_TRUE(waitFor([&] { return AUD_ChannelGetLevel(playback) != 0; }));
    // Stopping by the sample's handle ends its playback too, so both handles read as inactive.
    EXPECT_NE(AUD_SampleStop(s), 0);
    EXPECT_EQ(AUD_ChannelIsActive(s), 0);
    EXPECT_EQ(AUD_ChannelIsActive(playback), 0);

    std::vector<uint8_t> bytes = makeSineWav(44100, 2, 0.1);
    AUD_Handle mem = AUD_SampleLoad(1, bytes.data(), 0, static_cast<uint32_t>(bytes.size()), 65535, 0);
    ASSERT_NE(mem, 0u);
    EXPECT_NE(AUD_SamplePlay(mem), 0u);
    EXPECT_NE(AUD_SamplePlay(mem), 0u);
    // Both playbacks have only just begun, so the sample is freed while it may still be sounding.
    EXPECT_NE(AUD_SampleFree(mem), 0);
    EXPECT_EQ(AUD_SamplePlay(mem), 0u);

    EXPECT_EQ(AUD_SampleLoad(0, file("bad.wav", std::vector<uint8_t>(100, 7)).c_str(), 0, 0, 1, 0), 0u);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_FILEFORM);
    EXPECT_EQ(AUD_SampleLoad(0, (dir + "/missing.wav").c_str(), 0, 0, 1, 0), 0u);
    // The file is the one that loaded above; only the limit of 0 playbacks makes the call fail.
    EXPECT_EQ(AUD_SampleLoad(0, wav.c_str(), 0, 0, 0, 0), 0u);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_ILLPARAM);
}

TEST_F(AudioLayer, ReverbIsNotOffered) {
    // The fixture has the layer running, so the refusal is about the effect and not about a
    // missing AUD_Init.
    EXPECT_EQ(AUD_SetEAXParameters(0, 0.5f, 1.493f, 0.5f), 0);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_NOEAX);
}

} // namespace
