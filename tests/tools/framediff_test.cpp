// glider-framediff: the PSNR of two pictures, and what the program says of two frame folders.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base_api.h"
#include "psnr.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

namespace fs = std::filesystem;

TEST(FrameDiff, PsnrOfKnownDifferences) {
    // Twelve values make four RGB pixels; the RGBA pictures below also have four pixels, in
    // sixteen values.
    const std::vector<uint8_t> grey(4 * 3, 100);
    std::vector<uint8_t> oneOff = grey, redOff = grey, rgba(4 * 4, 100), rgbaAlpha(4 * 4, 100);
    for (auto& v : oneOff)
        v = 101; // every channel off by 1: MSE 1
    for (size_t i = 0; i < redOff.size(); i += 3)
        redOff[i] = 110; // red off by 10, the rest equal: MSE 100 / 3
    for (size_t i = 3; i < rgbaAlpha.size(); i += 4)
        rgbaAlpha[i] = 0; // alpha is not compared
    // Equal pictures have an error of zero and so no finite PSNR, hence the special constant.
    EXPECT_EQ(PicturePsnrRgb(grey, grey, 3), kPsnrIdentical);
    // With an MSE of 1, 10 * log10(255 * 255 / 1) equals 20 * log10(255), about 48.13 dB.
    EXPECT_NEAR(PicturePsnrRgb(grey, oneOff, 3), 20 * std::log10(255.0), 1e-9);
    // The error is averaged over all three channels, (100 + 0 + 0) / 3, which gives about 32.9 dB.
    EXPECT_NEAR(PicturePsnrRgb(grey, redOff, 3), 10 * std::log10(255.0 * 255.0 * 3 / 100), 1e-9);
    EXPECT_EQ(PicturePsnrRgb(rgba, rgbaAlpha, 4), kPsnrIdentical);
    EXPECT_EQ(PicturePsnrRgb(grey, std::vector<uint8_t>(6, 100), 3), 0.0) << "sizes differ";
}

// Writes a uniform grey picture eight rows high; `width` varies only to provoke a size mismatch.
void writeFrame(const fs::path& dir, const char* name, uint8_t value, int width = 8) {
    fs::create_directories(dir);
    const std::vector<uint8_t> rgb(static_cast<size_t>(width) * 8 * 3, value);
    ASSERT_NE(stbi_write_png((dir / name).c_str(), width, 8, 3, rgb.data(), width * 3), 0);
}

// Runs the program through the shell with its output discarded and returns its exit code. An
// abnormal end gives -1, which no check expects.
int run(const std::string& arguments) {
    const int status =
        std::system((std::string(GLIDER_FRAMEDIFF) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FrameDiff, TheVerdictOnTwoFolders) {
    const fs::path root = makeTempDir("framediff", false);
    const fs::path a = root / "a", b = root / "b", c = root / "c", d = root / "d";
    writeFrame(a, "frame_000000.png", 100);
    writeFrame(a, "frame_000001.png", 100);
    writeFrame(b, "frame_000000.png", 100);
    writeFrame(b, "frame_000001.png", 101); // 48.1 dB
    writeFrame(c, "frame_000000.png", 100); // frame 1 missing
    writeFrame(d, "frame_000000.png", 100, 16);
    writeFrame(d, "frame_000001.png", 100, 16);
    const std::string A = a.string(), B = b.string();
    // Without --min a difference alone does not fail the comparison.
    EXPECT_EQ(run(A + " " + B), 0);
    EXPECT_EQ(run(A + " " + B + " --min 45"), 0);
    // Frame 1 reaches 48.1 dB, enough for a limit of 45 but not for 50.
    EXPECT_EQ(run(A + " " + B + " --min 50"), 1);
    // Unusable input, whether missing or mismatched, gives 66; wrong arguments give 64, and 1 is
    // left for pictures below the limit.
    EXPECT_EQ(run(A + " " + c.string()), 66) << "a frame missing from B";
    EXPECT_EQ(run(A + " " + d.string()), 66) << "sizes differ";
    EXPECT_EQ(run((root / "none").string() + " " + B), 66);
    EXPECT_EQ(run(A + " " + B + " --min x"), 64);
    EXPECT_EQ(run(A), 64);
}

} // namespace
