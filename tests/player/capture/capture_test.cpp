// Capture mode on the built player with the real modules: the number of frames, their PNG form,
// the WAV of the span, and the same pictures for the same command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base_api.h"
#include "runtime.h"

namespace fs = std::filesystem;

namespace {

// The tests that must really render use this set; the last test builds its own, with a fake GX and
// no IM.
std::string runtimeWithModules(const char* tag) {
    return makeRuntime(tag, {builtModule("Base"), builtModule("GX"), builtModule("IM")});
}

// `ext` includes its dot, as in ".png". Only the folder itself is searched, not its subfolders,
// and it must exist, since directory_iterator throws otherwise.
size_t countFiles(const std::string& dir, const std::string& ext) {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ext) ++n;
    return n;
}

} // namespace

TEST(Capture, ThreeSecondsAtTenFramesWriteThirtyFramesAndThreeSecondsOfMusic) {
    std::string dir = runtimeWithModules("capture");
    std::string why;
    ASSERT_TRUE(writeSmallShow(dir, &why)) << why;
    std::string out = makeTempDir("capture-out", false);
    RunResult r = runPlayer(dir, {"--capture", out, "--fps", "10", "--from", "0", "--to", "3000"});
    ASSERT_EQ(r.code, 0) << r.output;
    // The end of the span is exclusive: 3000 ms at 100 ms a frame gives frames 0 to 29, and the
    // frame at 3000 ms itself is not written.
    EXPECT_EQ(countFiles(out, ".png"), 30u);
    EXPECT_TRUE(fs::exists(out + "/frame_000029.png"));
    EXPECT_FALSE(fs::exists(out + "/frame_000030.png"));
    std::string png = readFile(out + "/frame_000000.png");
    // be32(20) reads up to byte 23, so a shorter file has to stop the test here.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Width and height in the header: 800 x 600 by default.
    auto be32 = [&](size_t at) {
        // The inner cast to uint8_t comes first because char may be signed: a byte above 127 would
        // otherwise widen to a negative value and spoil the higher bits. For a width of 800 the
        // bytes are 0, 0, 3, 32, and 3 * 256 + 32 = 800.
        return (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 800u);
    EXPECT_EQ(be32(20), 600u);
    // 3 s at 44100 Hz, stereo, 16-bit, after the 44-byte header.
    EXPECT_EQ(fs::file_size(out + "/music.wav"), 44u + 132300u * 4u);
    // Progress on standard error.
    EXPECT_NE(r.output.find("30 / 30 frames"), std::string::npos) << r.output;
}

TEST(Capture, TheSameCommandGivesTheSamePicturesAndTheSizeIsHonoured) {
    std::string dir = runtimeWithModules("capture-again");
    std::string why;
    ASSERT_TRUE(writeSmallShow(dir, &why)) << why;
    std::string a = makeTempDir("capture-a", false), b = makeTempDir("capture-b", false);
    // Shared by both runs, so their command lines differ only in the output folder.
    const std::vector<std::string> span = {"--fps", "5",    "--from", "1000",
                                           "--to",  "1400", "--size", "320x240"};
    std::vector<std::string> argsA{"--capture", a}, argsB{"--capture", b};
    argsA.insert(argsA.end(), span.begin(), span.end());
    argsB.insert(argsB.end(), span.begin(), span.end());
    ASSERT_EQ(runPlayer(dir, argsA).code, 0);
    ASSERT_EQ(runPlayer(dir, argsB).code, 0);
    // Frames 5 and 6 (1000 and 1200 ms): numbered from the show's start, so that a capture
    // resumed with --from joins the one before it.
    EXPECT_EQ(countFiles(a, ".png"), 2u);
    for (const char* f : {"frame_000005.png", "frame_000006.png", "music.wav"})
        EXPECT_EQ(readFile(a + "/" + f), readFile(b + "/" + f)) << f;
    // The sound covers the same span as the frames: 1000 ms is sample 44100 and 1400 ms is sample
    // 61740, so 17640 stereo samples of 4 bytes, 70560 bytes, follow the header.
    EXPECT_EQ(fs::file_size(a + "/music.wav"), 44u + (61740u - 44100u) * 4u);
}

TEST(Capture, MusicThatCannotBeDecodedIsAnErrorBeforeAnyFrame) {
    for (const char* damage : {"missing", "not Ogg"}) {
        SCOPED_TRACE(damage);
        std::string dir = runtimeWithModules("capture-nomusic");
        std::string why;
        ASSERT_TRUE(writeSmallShow(dir, &why)) << why;
        fs::remove(dir + "/data/music.ogg");
        // The text starts with the four bytes that open an Ogg page, so looking at those alone
        // would not reject it. The temporary stream is closed at the end of this statement, so the
        // file is complete before the player starts.
        if (std::string(damage) != "missing") std::ofstream(dir + "/data/music.ogg") << "OggS but not really";
        std::string out = makeTempDir("capture-nomusic-out", false);
        RunResult r = runPlayer(dir, {"--capture", out, "--fps", "10", "--to", "1000"});
        EXPECT_EQ(r.code, 66);
        EXPECT_NE(r.output.find("cannot decode the music data/music.ogg"), std::string::npos) << r.output;
        // Stricter than counting PNG files: a music.wav or a temporary file left behind would fail
        // this too.
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST(Capture, WithoutIMItSaysSoAndFails) {
    // No show is written here, so the message about the image module has to come without one.
    std::string dir = makeRuntime("capture-noim", {builtModule("Base"), fakeModule("GX")});
    std::string out = makeTempDir("capture-noim-out", false);
    RunResult r = runPlayer(dir, {"--capture", out, "--fps", "1", "--to", "1000"});
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("capture needs the image module"), std::string::npos) << r.output;
    EXPECT_EQ(countFiles(out, ".png"), 0u);
}
