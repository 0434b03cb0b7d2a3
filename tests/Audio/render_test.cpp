// Off-line rendering for capture: span lengths, looping, silence past the end without looping,
// resampling of a 22050 Hz mono file, errors, and the WAV file that carries the result.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Audio.h"
#include "fixtures.h"
#include "glider/bytes.h"

namespace {

// Gives each test a folder with one second of stereo music. Nothing here calls AUD_Init:
// rendering, its error codes and the WAV writer have to work without an audio device.
class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        stereo = dir + "/s.ogg";
        ASSERT_TRUE(writeBytes(stereo, makeSineOgg(44100, 2, 1.0)));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Renders a span; fails the test when the call fails.
    std::vector<int16_t> render(const std::string& path, uint32_t from, uint32_t to, int loop) {
        // Starting from null and 0 matters: a failed call leaves its outputs alone, and the result
        // is then an empty vector.
        int16_t* pcm = nullptr;
        size_t frames = 0;
        EXPECT_NE(AUD_RenderSpan(path.c_str(), from, to, loop, &pcm, &frames), 0) << AUD_ErrorGetCode();
        // A frame is two samples, left and right. They are copied out so that the layer's buffer
        // can go back through AUD_FreePcm at once.
        std::vector<int16_t> out(pcm, pcm + frames * 2);
        AUD_FreePcm(pcm);
        return out;
    }
    // Silence means samples of exactly 0; even a faint rest of the music fails.
    static bool silent(const int16_t* p, size_t samples) {
        for (size_t i = 0; i < samples; ++i)
            if (p[i] != 0) return false;
        return true;
    }
    std::string dir, stereo;
};

TEST_F(Render, SpanLengths) {
    // Both ends are rounded down to a frame and then subtracted, so neighbouring spans join
    // without a gap. From 123999 to 124000 ms that is 5468400 - 5468355 = 45 frames, while 0 to 1
    // ms gives 44.
    struct Case {
        uint32_t from, to;
        size_t frames;
    } cases[] = {
        {0, 3000, 132300}, {0, 1, 44}, {0, 10, 441}, {1500, 2500, 44100}, {7, 7, 0}, {123999, 124000, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        EXPECT_EQ(render(stereo, c.from, c.to, 1).size(), c.frames * 2);
    }
}

TEST_F(Render, LoopsAtTheEndOfTheMusic) {
    std::vector<int16_t> looped = render(stereo, 0, 3000, 1);
    ASSERT_EQ(looped.size(), 132300u * 2);
    // Without this, a render of pure silence would pass the repeat check below.
    EXPECT_FALSE(silent(looped.data(), 44100 * 2));
    // The music is one second long: the second and third seconds repeat the first exactly.
    for (size_t second = 1; second < 3; ++second)
        EXPECT_TRUE(std::equal(looped.begin(), looped.begin() + 88200, looped.begin() + second * 88200));
    // A span that starts inside a later round starts at the matching point of the music.
    std::vector<int16_t> mid = render(stereo, 1500, 2500, 1);
    ASSERT_EQ(mid.size(), 88200u);
    // Multiplying before dividing keeps this exact in integers: 1500 x 441 / 10 = 66150 frames, or
    // 132300 samples. The span also crosses the end of the music at 2000 ms, so it covers a loop
    // in its middle.
    EXPECT_TRUE(std::equal(mid.begin(), mid.end(), looped.begin() + 1500 * 441 / 10 * 2));
}

TEST_F(Render, SilentPastTheEndWithoutLoop) {
    std::vector<int16_t> once = render(stereo, 0, 3000, 0);
    ASSERT_EQ(once.size(), 132300u * 2);
    EXPECT_FALSE(silent(once.data(), 44100 * 2));
    // The two seconds after the music are still delivered at full length, filled with zeros.
    EXPECT_TRUE(silent(once.data() + 44100 * 2, 88200 * 2));
    // A span wholly past the end is no error either: 100 ms still give 4410 frames.
    std::vector<int16_t> after = render(stereo, 2000, 2100, 0);
    ASSERT_EQ(after.size(), 4410u * 2);
    EXPECT_TRUE(silent(after.data(), after.size()));
}

TEST_F(Render, ResamplesMonoToStereo) {
    std::string mono = dir + "/m.ogg";
    ASSERT_TRUE(writeBytes(mono, makeSineOgg(22050, 1, 1.0, 441.0, 0.5)));
    std::vector<int16_t> pcm = render(mono, 0, 1000, 0);
    ASSERT_EQ(pcm.size(), 44100u * 2);
    size_t crossings = 0;
    int16_t peak = 0;
    // Walks the left channel and counts sign changes between neighbours. A sample of 0 counts as
    // positive, so passing through it is not counted twice.
    for (size_t i = 0; i < 44100; ++i) {
        EXPECT_EQ(pcm[2 * i], pcm[2 * i + 1]) << i; // the mono channel on both sides
        peak = std::max<int16_t>(peak, pcm[2 * i]);
        if (i > 0 && (pcm[2 * i - 2] < 0) != (pcm[2 * i] < 0)) ++crossings;
        // Ends at the first mismatch, which would otherwise be reported for up to 44100 frames.
        if (pcm[2 * i] != pcm[2 * i + 1]) break;
    }
    // A 441 Hz sine crosses zero 882 times a second, at any output rate.
    EXPECT_NEAR(static_cast<double>(crossings), 882.0, 10.0);
    // Half of full scale is about 16384; the margin allows for lossy coding and resampling.
    EXPECT_NEAR(static_cast<double>(peak), 16384.0, 2000.0);
}

TEST_F(Render, Errors) {
    ASSERT_TRUE(writeBytes(dir + "/junk.ogg", std::vector<uint8_t>(3000, 1)));
    // The address of sentinel and the 77 are recognisable values, so any write to the outputs by a
    // failing call shows.
    int16_t sentinel = 0;
    int16_t* pcm = &sentinel;
    size_t frames = 77;
    // path is a std::string and not a pointer, because the paths joined in the table are
    // temporaries.
    struct Case {
        const char* what;
        std::string path;
        uint32_t from, to;
        int error;
    } cases[] = {
        {"reversed span", stereo, 2000, 1000, AUD_ERROR_ILLPARAM},
        {"missing file", dir + "/none.ogg", 0, 1000, AUD_ERROR_FILEOPEN},
        {"not ogg", dir + "/junk.ogg", 0, 1000, AUD_ERROR_FILEFORM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AUD_RenderSpan(c.path.c_str(), c.from, c.to, 1, &pcm, &frames), 0);
        EXPECT_EQ(AUD_ErrorGetCode(), c.error);
        EXPECT_EQ(pcm, &sentinel); // outputs untouched
        EXPECT_EQ(frames, 77u);
    }
    // The file and the span are valid here, so the missing output pointer alone causes the
    // refusal.
    EXPECT_EQ(AUD_RenderSpan(stereo.c_str(), 0, 10, 1, nullptr, &frames), 0);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_ILLPARAM);
}

TEST_F(Render, WavHeaderAndData) {
    std::vector<int16_t> pcm = render(stereo, 0, 100, 1);
    ASSERT_EQ(pcm.size(), 4410u * 2);
    std::string path = dir + "/out.wav";
    // The count is in frames: 4410 of them are the 8820 samples in pcm.
    ASSERT_NE(AUD_WriteWav(path.c_str(), pcm.data(), 4410), 0);
    ASSERT_EQ(std::filesystem::file_size(path), 44u + 4410u * 4);
    std::vector<uint8_t> bytes(44 + 4410 * 4);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    glider::ByteReader r(bytes.data(), bytes.size());
    // The fifth byte stays 0 and ends the string for the comparison.
    char tag[5] = {};
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    // An ASSERT inside these lambdas leaves only the lambda; the test itself goes on to the next
    // field.
    auto expectTag = [&](const char* want) {
        ASSERT_TRUE(r.readBytes(tag, 4));
        EXPECT_STREQ(tag, want);
    };
    auto expectU32 = [&](uint32_t want) {
        ASSERT_TRUE(r.readU32LE(&u32));
        EXPECT_EQ(u32, want);
    };
    auto expectU16 = [&](uint16_t want) {
        ASSERT_TRUE(r.readU16LE(&u16));
        EXPECT_EQ(u16, want);
    };
    // The reader moves forward with each call, so the checks must keep the order of the fields in
    // the file.
    expectTag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes, plus 17640 of
    // data, make 17676.
    expectU32(36 + 4410 * 4);
    expectTag("WAVE");
    expectTag("fmt ");
    expectU32(16);
    expectU16(1);      // PCM
    expectU16(2);      // stereo
    expectU32(44100);  // rate
    expectU32(176400); // bytes per second
    expectU16(4);      // block align
    expectU16(16);     // bits
    expectTag("data");
    expectU32(4410 * 4);
    for (size_t i = 0; i < pcm.size(); ++i) {
        int16_t v = 0;
        ASSERT_TRUE(r.readI16LE(&v));
        ASSERT_EQ(v, pcm[i]) << i;
    }
    // Nothing may follow the samples.
    EXPECT_TRUE(r.atEnd());

    std::string empty = dir + "/empty.wav";
    // No frames and a null pointer are valid together and give a file of the header alone.
    ASSERT_NE(AUD_WriteWav(empty.c_str(), nullptr, 0), 0);
    EXPECT_EQ(std::filesystem::file_size(empty), 44u);
    // Missing folders are not created; the call fails instead.
    EXPECT_EQ(AUD_WriteWav((dir + "/no/such/dir.wav").c_str(), pcm.data(), 10), 0);
    EXPECT_EQ(AUD_ErrorGetCode(), AUD_ERROR_CREATE);
}

} // namespace
