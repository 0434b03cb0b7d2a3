// Each scene drawn on a desktop OpenGL compatibility context and through the layer on an OpenGL
// ES 3.0 context, read back and compared: the PSNR over the colour channels must reach 40 dB.
// The maximum difference and the PSNR are printed for each scene; on a failure both pictures are
// written as PPM files beside the test program.
#include "gl_contexts.h"
#include "scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace fgltest {
namespace {

constexpr double kMinPsnr = 40.0;

struct Comparison {
    int maxDifference;
    double psnr; // infinity when identical
};

Comparison compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Comparison c{0, INFINITY};
    double squared = 0;
    size_t samples = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (i % 4 == 3) continue; // alpha is not shown
        const int d = std::abs(int(a[i]) - int(b[i]));
        c.maxDifference = std::max(c.maxDifference, d);
        squared += double(d) * d;
        ++samples;
    }
    if (squared > 0) c.psnr = 10.0 * std::log10(255.0 * 255.0 / (squared / double(samples)));
    return c;
}

void writePpm(const std::string& path, const std::vector<uint8_t>& rgba) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", kPictureSize, kPictureSize);
    for (int y = kPictureSize - 1; y >= 0; --y)
        for (int x = 0; x < kPictureSize; ++x)
            std::fwrite(&rgba[(size_t(y) * kPictureSize + size_t(x)) * 4], 1, 3, f);
    std::fclose(f);
}

bool draw(Backend b, const Scene& scene, std::vector<uint8_t>& picture, std::string* why) {
    GLApi api{};
    if (!OpenContext(b, kPictureSize, kPictureSize, api, why)) return false;
    scene.draw(api);
    picture = ReadPicture(api, kPictureSize, kPictureSize);
    const GLenum error = api.glGetError();
    CloseContext();
    if (error != GL_NO_ERROR) {
        *why = std::string(BackendName(b)) + " raised GL error " + std::to_string(error);
        return false;
    }
    return true;
}

class SceneCompare : public ::testing::TestWithParam<Scene> {};

TEST_P(SceneCompare, LayerOnEs3MatchesDesktop) {
    const Scene& scene = GetParam();
    std::vector<uint8_t> desktop, es3;
    std::string why;
    ASSERT_TRUE(draw(Backend::Desktop, scene, desktop, &why)) << why;
    ASSERT_TRUE(draw(Backend::Es3, scene, es3, &why)) << why;
    const Comparison c = compare(desktop, es3);
    std::printf("[scene] %-34s max difference %3d  PSNR %s dB\n", scene.name, c.maxDifference,
                std::isinf(c.psnr) ? "inf" : std::to_string(c.psnr).c_str());
    // A picture of one colour would match anything drawn wrong the same way: each scene draws.
    bool varied = false;
    for (size_t i = 4; i < desktop.size() && !varied; ++i)
        varied = desktop[i] != desktop[i % 4];
    EXPECT_TRUE(varied) << "the desktop picture of " << scene.name << " is one colour";
    EXPECT_GE(c.psnr, kMinPsnr) << scene.name << ": max difference " << c.maxDifference;
    if (c.psnr < kMinPsnr) {
        writePpm(std::string(GLIDER_TEST_BIN_DIR) + "/fixedgl_" + scene.name + "_desktop.ppm", desktop);
        writePpm(std::string(GLIDER_TEST_BIN_DIR) + "/fixedgl_" + scene.name + "_es3.ppm", es3);
    }
}

// Where the context maps no buffers (WebGL 2) the layer streams through copies and keeps the bytes
// of element buffers itself: every scene must come out the same as with mapping.
TEST(SceneCompareUnmapped, EveryScenePaintsTheSameWithoutBufferMapping) {
    for (const Scene& scene : AllScenes()) {
        std::vector<uint8_t> mapped, unmapped;
        std::string why;
        ASSERT_TRUE(draw(Backend::Es3, scene, mapped, &why)) << why;
        ASSERT_TRUE(draw(Backend::Es3Unmapped, scene, unmapped, &why)) << scene.name << ": " << why;
        const Comparison c = compare(mapped, unmapped);
        EXPECT_EQ(c.maxDifference, 0) << scene.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneCompare, ::testing::ValuesIn(AllScenes()),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace fgltest
