// The capture's conversion to the video's 4:2:0 planes: the BT.601 studio-range values of known
// colours, every sample within one step of the exact matrix on a noisy picture (rows turned over,
// colour from the 2 x 2 average, a picture narrower than its rows), and sizes it must refuse
// without writing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "capture/video/capture_yuv.h"

namespace {

struct Planes {
    std::vector<uint8_t> y, u, v;
    YuvPlanes view;
    Planes(int w, int h) : y(static_cast<size_t>(w) * h, 7), u(y.size() / 4, 7), v(y.size() / 4, 7) {
        view.y = y.data();
        view.u = u.data();
        view.v = v.data();
        view.yStride = w;
        view.uStride = view.vStride = w / 2;
    }
};

// Stored bottom row first, as read back.
std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
        p[i + 3] = static_cast<uint8_t>(i); // the alpha must not matter
    }
    return p;
}

double lumaOf(double r, double g, double b) {
    return 16 + 219 * (0.299 * r + 0.587 * g + 0.114 * b) / 255;
}
double blueDifference(double r, double g, double b) {
    return 128 + 224 * (b - (0.299 * r + 0.587 * g + 0.114 * b)) / (1.772 * 255);
}
double redDifference(double r, double g, double b) {
    return 128 + 224 * (r - (0.299 * r + 0.587 * g + 0.114 * b)) / (1.402 * 255);
}

TEST(CaptureYuv, KnownColoursTakeTheirStudioRangeValues) {
    struct Case {
        uint8_t r, g, b;
        uint8_t y, u, v;
    };
    const Case cases[] = {
        {0, 0, 0, 16, 128, 128},  {255, 255, 255, 235, 128, 128}, {255, 0, 0, 81, 90, 240},
        {0, 255, 0, 145, 54, 34}, {0, 0, 255, 41, 240, 110},      {128, 128, 128, 126, 128, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        const std::vector<uint8_t> rgba = solid(34, 6, c.r, c.g, c.b);
        Planes out(34, 6);
        ASSERT_TRUE(CapturePictureToYuv420(rgba.data(), 34 * 4, 6, 34, 6, out.view));
        for (uint8_t y : out.y)
            ASSERT_EQ(y, c.y);
        for (size_t i = 0; i < out.u.size(); ++i) {
            ASSERT_EQ(out.u[i], c.u);
            ASSERT_EQ(out.v[i], c.v);
        }
    }
}

TEST(CaptureYuv, NoisyPictureIsWithinOneStepOfTheExactMatrix) {
    // 70 x 20 of a 75-pixel-wide, 23-row read-back: the extra columns and the stored rows above
    // the picture (read back first) are never looked at.
    constexpr int kRowPixels = 75, kRows = 23, kW = 70, kH = 20;
    std::vector<uint8_t> rgba(static_cast<size_t>(kRowPixels) * kRows * 4);
    uint32_t seed = 99;
    for (uint8_t& byte : rgba) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 23);
    }
    auto at = [&](int x, int y, int c) {
        // Picture row y (top down) is stored at kRows - 1 - y.
        return static_cast<double>(rgba[(static_cast<size_t>(kRows - 1 - y) * kRowPixels + x) * 4 + c]);
    };
    Planes out(kW, kH);
    ASSERT_TRUE(CapturePictureToYuv420(rgba.data(), kRowPixels * 4, kRows, kW, kH, out.view));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_NEAR(out.y[static_cast<size_t>(y) * kW + x], lumaOf(at(x, y, 0), at(x, y, 1), at(x, y, 2)),
                        0.51)
                << x << "," << y;
    for (int y = 0; y < kH / 2; ++y)
        for (int x = 0; x < kW / 2; ++x) {
            double rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                          at(2 * x + 1, 2 * y + 1, c)) /
                         4;
            const size_t i = static_cast<size_t>(y) * (kW / 2) + x;
            ASSERT_NEAR(out.u[i], blueDifference(rgb[0], rgb[1], rgb[2]), 0.51) << x << "," << y;
            ASSERT_NEAR(out.v[i], redDifference(rgb[0], rgb[1], rgb[2]), 0.51) << x << "," << y;
        }
}

TEST(CaptureYuv, RefusesSizesThatDoNotFitAndWritesNothing) {
    const std::vector<uint8_t> rgba = solid(8, 8, 200, 100, 50);
    struct Case {
        const char* what;
        size_t rowBytes;
        int rows, w, h;
    };
    const Case cases[] = {
        {"odd width", 32, 8, 7, 8},      {"odd height", 32, 8, 8, 7}, {"taller than the rows", 32, 6, 8, 8},
        {"rows too short", 28, 8, 8, 8}, {"nothing", 32, 8, 0, 0},    {"negative", 32, 8, -2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Planes out(8, 8);
        EXPECT_FALSE(CapturePictureToYuv420(rgba.data(), c.rowBytes, c.rows, c.w, c.h, out.view));
        EXPECT_EQ(out.y, std::vector<uint8_t>(64, 7));
        EXPECT_EQ(out.u, std::vector<uint8_t>(16, 7));
    }
}

} // namespace
