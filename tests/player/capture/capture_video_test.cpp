// Capture straight to video on the built player and the small show, read back with FFmpeg's
// libraries: frame count, size, rate, duration and sound of MP4 and Matroska files, fractional
// rates, the video's picture against the PNG frame of the same time, motion blur against the
// frames it averages, unwritable files before any rendering, a write that fails part-way, and
// a stop signal that closes everything and tells where to resume.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "base_api.h"
#include "capture/capture.h"
#include "runtime.h"
#include "video_probe.h"

namespace fs = std::filesystem;

namespace {

std::string showRuntime(const char* tag) {
    const std::string dir = makeRuntime(tag, {builtModule("Base"), builtModule("GX"), builtModule("IM")});
    std::string why;
    EXPECT_TRUE(writeSmallShow(dir, &why)) << why;
    return dir;
}

bool readPng(const std::string& file, std::vector<uint8_t>* rgb, int* w, int* h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

// The sizes a WAV header states must match the file; returns its sample frames.
uint64_t validWavFrames(const std::string& file) {
    const std::string wav = readFile(file);
    EXPECT_GE(wav.size(), 44u);
    if (wav.size() < 44) return 0;
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(wav[at + static_cast<size_t>(i)]);
        return v;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(u32(40), wav.size() - 44);
    EXPECT_EQ(u32(40) % 4, 0u);
    return u32(40) / 4;
}

std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> parts;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".part") parts.push_back(e.path().filename());
    return parts;
}

} // namespace

TEST(CaptureVideo, Mp4AndMatroskaHoldTheFramesAtTheirRateWithSoundOfTheSameLength) {
    const std::string dir = showRuntime("video-containers");
    const std::string out = makeTempDir("video-containers-out", false);
    struct Case {
        const char* file;
        const char* container;
        double extraSamples; // AAC frames of encoder priming and padding the container cannot trim
    };
    for (const Case c :
         {Case{"show.mp4", "mov,mp4,m4a,3gp,3g2,mj2", 1024}, Case{"show.mkv", "matroska,webm", 2048}}) {
        const std::string video = out + "/" + c.file;
        RunResult r = runPlayer(
            dir, {"--video", video, "--fps", "10", "--from", "1000", "--to", "3000", "--size", "160x120"});
        ASSERT_EQ(r.code, 0) << r.output;
        VideoProbe p;
        std::string why;
        ASSERT_TRUE(ProbeVideo(video, -1, &p, &why)) << why;
        EXPECT_EQ(p.container, c.container);
        EXPECT_EQ(p.width, 160);
        EXPECT_EQ(p.height, 120);
        EXPECT_EQ(p.rateNum * 1, p.rateDen * 10) << p.rateNum << "/" << p.rateDen;
        ASSERT_EQ(p.frameTimes.size(), 20u) << c.file;
        // Matroska has no edit list: both of its streams start after the AAC encoder's priming
        // (1024 samples, 23 ms), together, where MP4 starts them at 0.
        EXPECT_LT(p.frameTimes[0], 0.024);
        for (size_t k = 0; k < p.frameTimes.size(); ++k)
            EXPECT_NEAR(p.frameTimes[k] - p.frameTimes[0], k * 0.1, 1e-3) << c.file << " frame " << k;
        ASSERT_TRUE(p.hasSound);
        EXPECT_EQ(p.sampleRate, 44100);
        // 2 s of sound, as long as the 20 frames: MP4's edit list trims the AAC encoder's priming
        // (up to one frame of 1024 samples left); Matroska keeps priming and padding.
        EXPECT_GE(static_cast<double>(p.soundSamples), 88200.0) << c.file;
        EXPECT_LE(static_cast<double>(p.soundSamples), 88200.0 + c.extraSamples) << c.file;
        EXPECT_TRUE(leftovers(out).empty());
    }
}

TEST(CaptureVideo, FractionalRatesKeepExactTimes) {
    const std::string dir = showRuntime("video-ntsc");
    const std::string video = makeTempDir("video-ntsc-out", false) + "/ntsc.mp4";
    RunResult r = runPlayer(
        dir, {"--video", video, "--fps", "30000/1001", "--from", "0", "--to", "1000", "--size", "64x48"});
    ASSERT_EQ(r.code, 0) << r.output;
    VideoProbe p;
    std::string why;
    ASSERT_TRUE(ProbeVideo(video, -1, &p, &why)) << why;
    EXPECT_EQ(p.rateNum, 30000);
    EXPECT_EQ(p.rateDen, 1001);
    ASSERT_EQ(p.frameTimes.size(), CaptureFrameCount(0, 1000, {30000, 1001})); // 30 frames
    for (size_t k = 0; k < p.frameTimes.size(); ++k)
        EXPECT_NEAR(p.frameTimes[k], k * 1001.0 / 30000.0, 1e-6) << k;
    EXPECT_NEAR(static_cast<double>(p.soundSamples), 30 * 1001.0 / 30000.0 * 44100.0, 1024.0);
}

TEST(CaptureVideo, TheVideoShowsWhatThePngFrameShows) {
    const std::string dir = showRuntime("video-picture");
    const std::string out = makeTempDir("video-picture-out", false);
    const std::string video = out + "/both.mkv";
    // An odd size: the video loses the last column and row (4:2:0 wants even sides).
    RunResult r = runPlayer(dir, {"--capture", out, "--video", video, "--fps", "5", "--from", "39000", "--to",
                                  "41000", "--size", "161x121"});
    ASSERT_EQ(r.code, 0) << r.output;
    VideoProbe p;
    std::string why;
    // Frame 7 of the video is frame 195 + 7 = 202 (40.4 s, after the change of project at 40 s).
    ASSERT_TRUE(ProbeVideo(video, 7, &p, &why)) << why;
    ASSERT_EQ(p.frameTimes.size(), 10u);
    EXPECT_EQ(p.width, 160);
    EXPECT_EQ(p.height, 120);
    std::vector<uint8_t> png;
    int w = 0, h = 0;
    ASSERT_TRUE(readPng(out + "/frame_000202.png", &png, &w, &h));
    ASSERT_EQ(w, 161);
    ASSERT_FALSE(p.picture.empty());
    double diff = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160 * 3; ++x)
            diff += std::abs(int(png[static_cast<size_t>(y * w * 3 + x)]) -
                             int(p.picture[static_cast<size_t>(y * 160 * 3 + x)]));
    EXPECT_LT(diff / (160.0 * 120 * 3), 4.0);
    EXPECT_EQ(validWavFrames(out + "/music.wav"), 88200u);
}

TEST(CaptureVideo, MotionBlurAveragesTheRendersWithinTheFrame) {
    const std::string dir = showRuntime("video-blur");
    const std::string blurred = makeTempDir("video-blur-out", false);
    const std::string sharp = makeTempDir("video-sharp-out", false);
    // Frame 201 at 5 fps with 4 renders: the times of frames 804 to 807 at 20 fps (40.2 to 40.35 s).
    ASSERT_EQ(runPlayer(dir, {"--capture", blurred, "--fps", "5", "--from", "40200", "--to", "40400",
                              "--size", "32x24", "--blur-samples", "4"})
                  .code,
              0);
    ASSERT_EQ(runPlayer(dir, {"--capture", sharp, "--fps", "20", "--from", "40200", "--to", "40400", "--size",
                              "32x24"})
                  .code,
              0);
    std::vector<uint8_t> b, s[4];
    int w = 0, h = 0;
    ASSERT_TRUE(readPng(blurred + "/frame_000201.png", &b, &w, &h));
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(readPng(sharp + "/" + CaptureFrameName(804 + static_cast<uint64_t>(k)), &s[k], &w, &h))
            << k;
    for (size_t i = 0; i < b.size(); ++i)
        ASSERT_EQ(b[i], (s[0][i] + s[1][i] + s[2][i] + s[3][i] + 2) / 4) << "byte " << i;
}

TEST(CaptureVideo, AFileThatCannotBeCreatedIsAnErrorBeforeAnyRendering) {
    const std::string dir = showRuntime("video-cannot");
    const std::string tmp = makeTempDir("video-cannot-out", false);
    const std::string file = tmp + "/plain";
    std::ofstream(file) << "x";
    ASSERT_TRUE(fs::is_regular_file(file));
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--video", tmp + "/missing/show.mp4"}, "show.mp4"},
        {{"--video", file + "/show.mkv"}, "show.mkv"},
        {{"--video", "/proc/show.mp4"}, "/proc/show.mp4"},
        {{"--capture", file + "/frames"}, "frames"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--fps", "5", "--to", "1000", "--size", "32x24"});
        RunResult r = runPlayer(dir, args);
        EXPECT_EQ(r.code, 73) << c.args[1] << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("capture: "), std::string::npos) << "rendered before failing:\n" << r.output;
    }
}

TEST(CaptureVideo, WithoutTheEncoderLibraryItSaysSoBeforeAnyRenderingAndPngCaptureStillWorks) {
    const std::string dir = showRuntime("video-nolib");
    const std::string out = makeTempDir("video-nolib-out", false);
    const std::vector<std::string> span = {"--fps", "5", "--to", "400", "--size", "32x24"};
    // A file that is not a library fails the same way as a missing one.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "not a library" : "missing");
        fs::remove(dir + "/glider-video.so");
        if (present) std::ofstream(dir + "/glider-video.so") << "not a library";
        std::vector<std::string> args{"--video", out + "/show.mp4"};
        args.insert(args.end(), span.begin(), span.end());
        RunResult r = runPlayer(dir, args);
        EXPECT_EQ(r.code, 69) << r.output;
        EXPECT_NE(r.output.find("the video encoder glider-video.so cannot be loaded"), std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("capture: "), std::string::npos) << "rendered before failing:\n" << r.output;
        EXPECT_TRUE(leftovers(out).empty());
        EXPECT_FALSE(fs::exists(out + "/show.mp4"));
    }
    std::vector<std::string> args{"--capture", out + "/frames"};
    args.insert(args.end(), span.begin(), span.end());
    EXPECT_EQ(runPlayer(dir, args).code, 0);
    EXPECT_TRUE(fs::is_regular_file(out + "/frames/frame_000000.png"));
    EXPECT_TRUE(fs::is_regular_file(out + "/frames/frame_000001.png"));
}

TEST(CaptureVideo, AFailedWriteStopsAtOnceAndLeavesOnlyWholeFiles) {
    const std::string dir = showRuntime("video-full");
    const std::string out = makeTempDir("video-full-out", false);
    const std::string video = out + "/show.mp4";
    // A file size limit the frames and music.wav reach soon: the write that crosses it fails
    // with EFBIG, as on a full disk.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 120 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RunResult r = runPlayer(
        dir, {"--capture", out, "--video", video, "--fps", "25", "--to", "60000", "--size", "64x48"});
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(r.code, 74) << r.output;
    EXPECT_NE(r.output.find("music.wav: File too large"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(video));
    EXPECT_TRUE(leftovers(out).empty());
    // Every frame left is whole, and music.wav is valid, holding the samples of those frames up
    // to the write that failed (frame by frame, the music is written before the picture).
    uint64_t frames = 0;
    for (auto& e : fs::directory_iterator(out)) {
        if (e.path().extension() != ".png") continue;
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(readPng(e.path(), &rgb, &w, &h)) << e.path();
        ++frames;
    }
    EXPECT_GT(frames, 0u);
    EXPECT_LT(frames, 1500u);
    const uint64_t samples = validWavFrames(out + "/music.wav");
    EXPECT_GE(samples, CaptureFrameSample(frames, {25, 1}));
    EXPECT_LT(samples, CaptureFrameSample(frames + 1, {25, 1}));
}

TEST(CaptureVideo, AStopSignalClosesEverythingAndTheResumedCaptureJoinsOn) {
    const std::string dir = showRuntime("video-stop");
    const std::string out = makeTempDir("video-stop-out", false);
    const std::string video = out + "/first.mkv";
    RunResult r = runPlayerUntil(dir, {"--capture", out, "--video", video, "--fps", "50", "--size", "32x24"},
                                 {}, "capture: 20 /");
    ASSERT_EQ(r.code, 130) << r.output;
    const size_t at = r.output.find("--from ");
    ASSERT_NE(at, std::string::npos) << r.output;
    const uint32_t from = static_cast<uint32_t>(std::stoul(r.output.substr(at + 7)));
    const uint64_t next = CaptureFrameAt(from, {50, 1});
    EXPECT_GE(next, 20u);
    // Every frame rendered before the stop is written, the ones still being read back included:
    // the last progress count is the number of frames kept.
    const size_t lastProgress = r.output.rfind("capture: ");
    ASSERT_NE(lastProgress, std::string::npos) << r.output;
    EXPECT_EQ(std::stoull(r.output.substr(lastProgress + 9)), next) << r.output;
    // Frames 0 to next - 1 are there and whole; the video and music.wav hold as many.
    for (uint64_t k = 0; k < next; ++k)
        EXPECT_TRUE(fs::exists(out + "/" + CaptureFrameName(k))) << k;
    EXPECT_FALSE(fs::exists(out + "/" + CaptureFrameName(next)));
    EXPECT_TRUE(leftovers(out).empty());
    EXPECT_EQ(validWavFrames(out + "/music.wav"), CaptureFrameSample(next, {50, 1}));
    VideoProbe p;
    std::string why;
    ASSERT_TRUE(ProbeVideo(video, -1, &p, &why)) << why;
    EXPECT_EQ(p.frameTimes.size(), next);

    // Resumed from there: its frames continue the numbering.
    const std::string rest = makeTempDir("video-stop-rest", false);
    RunResult again = runPlayer(dir, {"--capture", rest, "--fps", "50", "--from", std::to_string(from),
                                      "--to", std::to_string(from + 100), "--size", "32x24"});
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_TRUE(fs::exists(rest + "/" + CaptureFrameName(next)));
    EXPECT_FALSE(fs::exists(rest + "/" + CaptureFrameName(next - 1)));
}
