// The tempo map's text: what it reads, what it writes back, and what it refuses with the place.
#include "tempo/tempo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Drives TempoToText, TempoFromText and TempoReadFile through three kinds of input: a full map
// written, read and written again, texts that must be refused, and paths that are missing or
// unreadable. A return of 0 is success; any other return comes with a reason in the string.
TEST(Tempo, TextRoundTripAndDefaults) {
    TempoMap map;
    map.bpm = 128.5;
    map.firstBeatMs = 250;
    // Out of time order on purpose, with an apostrophe and an empty name, so that sorting and
    // quoting both have to work.
    map.markers = {{"drop", 32000}, {"intro's end", 16000}, {"", 0}};
    const std::string text = TempoToText(map);
    TempoMap back;
    std::string why;
    ASSERT_EQ(TempoFromText(text, "tempo.toml", &back, &why), 0) << why << "\n" << text;
    EXPECT_EQ(back.bpm, 128.5);
    EXPECT_EQ(back.firstBeatMs, 250);
    ASSERT_EQ(back.markers.size(), 3u);
    EXPECT_EQ(back.markers[0].ms, 0u) << "in time order";
    EXPECT_EQ(back.markers[1].name, "intro's end");
    EXPECT_EQ(back.markers[2].ms, 32000u);
    // The first map was unsorted and this one is sorted, so equal texts mean the writer puts
    // markers in time order itself.
    EXPECT_EQ(TempoToText(back), text);

    // Whole numbers are numbers too; what is left out keeps its default.
    ASSERT_EQ(TempoFromText("bpm = 90\n", "t", &back, &why), 0) << why;
    EXPECT_EQ(back.bpm, 90);
    // The map still held 250 and three markers from the reading above, so a reading must reset
    // what its text leaves out.
    EXPECT_EQ(back.firstBeatMs, 0);
    EXPECT_TRUE(back.markers.empty());

    // A show without the file has 120 beats a minute from 0.
    back.bpm = 1;
    ASSERT_EQ(TempoReadFile("/no/such/folder/tempo.toml", &back, &why), 0) << why;
    EXPECT_EQ(back.bpm, 120);
}

TEST(Tempo, BadTextIsRefusedWithItsPlace) {
    struct {
        const char* text;
        const char* where;
        const char* what;
    } const cases[] = {
        {"bpm = 0\n", "t:1:7", "bad tempo"},
        {"bpm = 'fast'\n", "t:1:7", "bad tempo"},
        {"bpm = 1200\n", "t:1:7", "bad tempo"},
        {"first_beat_ms = -5\n", "t:1:17", "bad first beat"},
        {"speed = 3\n", "t:1:9", "found 'speed'"},
        {"bpm = 120\n[[marker]]\nname = 'a'\n", "t:2:1", "without its name or ms"},
        {"[[marker]]\nname = 'a'\nms = -1\n", "t:3:6", "found 'ms'"},
        {"[[marker]]\nname = 'a'\nms = 1.5\n", "t:3:6", "found 'ms'"},
        {"marker = 3\n", "t:1:10", "expected [[marker]]"},
        {"bpm = \n", "t:1:", ""},
        {"[[[x]]]\n", "t:1:", ""},
    };
    for (const auto& c : cases) {
        TempoMap map;
        map.bpm = 77;
        std::string why;
        EXPECT_EQ(TempoFromText(c.text, "t", &map, &why), TEMPO_INVALID) << c.text;
        EXPECT_EQ(why.rfind(c.where, 0), 0u) << c.text << " -> " << why;
        EXPECT_NE(why.find(c.what), std::string::npos) << c.text << " -> " << why;
        EXPECT_EQ(map.bpm, 77) << "nothing is taken from a refused text";
    }
}

TEST(Tempo, AFileThatCannotBeReadIsNotTheDefaults) {
    const std::string folder =
        std::filesystem::temp_directory_path() / ("glider_tempo_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    TempoMap map;
    std::string why;
    // Unlike the missing path, which returns 0 with defaults, a path that exists but cannot be
    // read is an error.
    EXPECT_EQ(TempoReadFile(folder, &map, &why), 100) << "a folder cannot be read";
    std::filesystem::remove_all(folder);
}

} // namespace
