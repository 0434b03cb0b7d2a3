// The command line: the player's own words with their values, and Base's words passed on.
#include <gtest/gtest.h>

#include "base_api.h"
#include "app/options.h"

// Feeds argument lists to ParsePlayerOptions and checks the PlayerOptions it fills, or the false
// return with a reason when a list is refused. The lists cover the defaults, the GL choice,
// capture and video settings, and the words handed on in baseWords. Each parse starts from a fresh
// PlayerOptions, so what is not on the command line shows its default.
TEST(PlayerOptions, DefaultsPlayFullScreenAt800x600) {
    const char* argv[] = {"glider"};
    PlayerOptions o;
    std::string error;
    ASSERT_TRUE(ParsePlayerOptions(1, argv, &o, &error));
    EXPECT_FALSE(o.window);
    EXPECT_FALSE(o.capture);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.baseWords.empty());
    EXPECT_FALSE(o.es3);
}

TEST(PlayerOptions, TheGLIsChosenForEveryWayOfRunning) {
    // Three ways times two GL names give six parses; --gl must work the same beside each of them.
    for (const char* way : {"--window", "--benchmark", "--edit"}) {
        for (const char* api : {"es3", "desktop"}) {
            const char* argv[] = {"glider", way, "--gl", api};
            PlayerOptions o;
            std::string error;
            ASSERT_TRUE(ParsePlayerOptions(4, argv, &o, &error)) << way << " " << api << ": " << error;
            EXPECT_EQ(o.es3, std::string(api) == "es3") << way;
        }
    }
}

TEST(PlayerOptions, CaptureWordsAndBaseWordsInOrder) {
    std::string dir = makeTempDir("options", false);
    // Base's words stand between the player's own, so the parser has to pick them out wherever
    // they occur. The word after -debug-log is its value and must go along with it.
    const char* argv[] = {"glider",  "-v",      "--capture", dir.c_str(),  "--fps", "10",
                          "-c",      "--from",  "500",       "--to",       "3000",  "--size",
                          "640x480", "--video", "out.mp4",   "-debug-log", "x.log"};
    PlayerOptions o;
    std::string error;
    ASSERT_TRUE(ParsePlayerOptions(static_cast<int>(std::size(argv)), argv, &o, &error)) << error;
    EXPECT_TRUE(o.capture);
    EXPECT_EQ(o.captureDir, dir);
    EXPECT_EQ(o.fps, 10u);
    EXPECT_EQ(o.from, 500u);
    EXPECT_EQ(o.to, 3000u);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.video.back(), '4');
    EXPECT_EQ(o.video[0], '/'); // made absolute before the player changes folder
    // The order of the command line is kept, and no player word or value slips in.
    EXPECT_EQ(o.baseWords, (std::vector<std::string>{"-v", "-c", "-debug-log", "x.log"}));
}

TEST(PlayerOptions, WrongValuesAreRefusedWithAReason) {
    std::string dir = makeTempDir("options-bad", false);
    // Apart from the fault under test each list is acceptable, so the refusal has one cause: a
    // missing value, trailing letters as in "12abc", a number out of range, a file given as the
    // capture folder, or an option without the one it depends on, such as --crf without --video.
    // "99999999999" does not fit in 32 bits, and "ES3" shows that GL names are case-sensitive.
    const std::vector<std::vector<const char*>> cases = {
        {"--fps"},
        {"--capture", dir.c_str(), "--fps", "-3"},
        {"--capture", dir.c_str(), "--fps", "12abc"},
        {"--size", "0x0"},
        {"--size", "x600"},
        {"--size", "9000x600"},
        {"--capture", dir.c_str(), "--to", "124001"},
        {"--capture", dir.c_str(), "--from", "99999999999"},
        {"--capture", "/etc/passwd"},
        {"--capture", dir.c_str(), "--fps", "30000/0"},
        {"--capture", dir.c_str(), "--fps", "1/2"},
        {"--capture", dir.c_str(), "--fps", "1001/1"},
        {"--capture", dir.c_str(), "--fps", "30/"},
        {"--video", "show.avi"},
        {"--video", "show"},
        {"--video", "show.mp4", "--crf", "52"},
        {"--capture", dir.c_str(), "--crf", "20"},
        {"--capture", dir.c_str(), "--blur-samples", "0"},
        {"--capture", dir.c_str(), "--blur-samples", "65"},
        {"--blur-samples", "4"},
        {"--video", "show.mp4", "--benchmark"},
        {"--from", "0"},
        {"--gl"},
        {"--gl", "es2"},
        {"--gl", "ES3"},
        {"--unknown"},
    };
    for (const auto& c : cases) {
        // The parser takes the first entry as the program's name, so a case's words start at index
        // 1.
        std::vector<const char*> argv{"glider"};
        argv.insert(argv.end(), c.begin(), c.end());
        PlayerOptions o;
        std::string error;
        EXPECT_FALSE(ParsePlayerOptions(static_cast<int>(argv.size()), argv.data(), &o, &error))
            << c[0] << " " << (c.size() > 1 ? c[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

TEST(PlayerOptions, VideoAloneFractionalRatesQualityAndBlur) {
    // The extension is matched without regard to case, and --video needs no --capture beside it.
    const char* argv[] = {"glider", "--video", "out.MKV",        "--fps", "30000/1001",
                          "--crf",  "28",      "--blur-samples", "8"};
    PlayerOptions o;
    std::string error;
    ASSERT_TRUE(ParsePlayerOptions(static_cast<int>(std::size(argv)), argv, &o, &error)) << error;
    // --video alone turns capturing on, while the folder for pictures stays empty.
    EXPECT_TRUE(o.capture);
    EXPECT_TRUE(o.captureDir.empty());
    EXPECT_EQ(o.video[0], '/');
    // The rate stays a fraction, 30000/1001 or about 29.97 frames a second, so nothing is lost to
    // rounding.
    EXPECT_EQ(o.fps, 30000u);
    EXPECT_EQ(o.fpsDenominator, 1001u);
    EXPECT_EQ(o.crf, 28u);
    EXPECT_EQ(o.blurSamples, 8u);
}

TEST(PlayerOptions, AMissingCaptureFolderIsAcceptedToBeMadeLater) {
    // Two levels are missing, so neither the folder nor its parent exists when the options are
    // parsed.
    const std::string dir = makeTempDir("options-missing", false) + "/a/b";
    const char* argv[] = {"glider", "--capture", dir.c_str()};
    PlayerOptions o;
    std::string error;
    ASSERT_TRUE(ParsePlayerOptions(3, argv, &o, &error)) << error;
    EXPECT_EQ(o.captureDir, dir);
    // With no --fps the rate is 30/1, and one sample a frame means no blur.
    EXPECT_EQ(o.fps, 30u);
    EXPECT_EQ(o.fpsDenominator, 1u);
    EXPECT_EQ(o.blurSamples, 1u);
}
