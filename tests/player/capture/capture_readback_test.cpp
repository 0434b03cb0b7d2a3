// The capture's read-back on a real GL context (the built modules, a hidden window): through pixel
// buffer objects and through plain reads it gives the same pictures, in the driver's row order,
// each with the number it was started with and in the order started, one render behind; and the
// worker's conversion turns them into the rows the window's own read-back gives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base_api.h"
#include "capture/capture_picture.h"
#include "capture/capture_readback.h"
#include "loop/window.h"
#include "startup/gl.h"
#include "startup/im.h"
#include "small_show.h"

namespace {

constexpr int kWidth = 40, kHeight = 30;

// A picture that tells its number and which way up it is: the lower half in one colour, the
// upper half in another, both made from `n`.
void drawNumbered(uint32_t n) {
    glBindFramebuffer(GL_FRAMEBUFFER, RenderFramebuffer());
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(static_cast<float>(n * 17 % 256) / 255.0f, static_cast<float>(n * 29 % 256) / 255.0f, 0.25f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, kHeight / 2, kWidth, kHeight - kHeight / 2);
    glClearColor(0.5f, static_cast<float>(n * 53 % 256) / 255.0f, static_cast<float>(n * 71 % 256) / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

class CaptureReadbackTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string why;
        ASSERT_TRUE(startSmallShowHidden("capture-readback", kWidth, kHeight, &why)) << why;
    }
    static void TearDownTestSuite() { CloseWindow(); }

    // The pictures of renders 0 to count - 1 as they come out of the read-back, taken whenever
    // every slot is full and the rest at the end, as the capture does; their numbers in *order.
    static std::vector<std::vector<uint8_t>> readRenders(bool buffers, uint32_t count, bool* buffered,
                                                         std::vector<uint64_t>* order) {
        CaptureReadback r;
        *buffered = CaptureReadbackOpen(r, kWidth, kHeight, buffers);
        std::vector<std::vector<uint8_t>> out;
        auto take = [&] {
            std::vector<uint8_t> picture(CapturePictureBytes(kWidth, kHeight), 0xEE);
            uint64_t tag = 0;
            EXPECT_TRUE(CaptureReadbackTake(r, picture.data(), &tag));
            order->push_back(tag);
            out.push_back(std::move(picture));
        };
        for (uint32_t n = 0; n < count; ++n) {
            drawNumbered(n);
            EXPECT_TRUE(CaptureReadbackStart(r, 100 + n)) << n;
            while (CaptureReadbackWaiting(r) >= kCaptureReadbackSlots)
                take();
        }
        // A full ring refuses another read instead of overwriting one not yet taken.
        if (CaptureReadbackWaiting(r) < kCaptureReadbackSlots) {
            drawNumbered(count);
            EXPECT_TRUE(CaptureReadbackStart(r, 100 + count));
            EXPECT_FALSE(CaptureReadbackStart(r, 999));
            ++count;
        }
        while (CaptureReadbackWaiting(r) > 0)
            take();
        uint64_t none = 0;
        std::vector<uint8_t> spare(CapturePictureBytes(kWidth, kHeight));
        EXPECT_FALSE(CaptureReadbackTake(r, spare.data(), &none));
        CaptureReadbackClose(r);
        EXPECT_EQ(out.size(), count);
        return out;
    }
};

TEST_F(CaptureReadbackTest, BuffersAndPlainReadsGiveTheSamePicturesInTheOrderStarted) {
    bool buffered = false, plain = true;
    std::vector<uint64_t> bufferedOrder, plainOrder;
    const auto a = readRenders(true, 5, &buffered, &bufferedOrder);
    const auto b = readRenders(false, 5, &plain, &plainOrder);
    EXPECT_TRUE(buffered) << "this driver has pixel buffer objects; the buffered path must be the one tested";
    EXPECT_FALSE(plain);
    const std::vector<uint64_t> expected{100, 101, 102, 103, 104, 105};
    EXPECT_EQ(bufferedOrder, expected);
    EXPECT_EQ(plainOrder, expected);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k)
        EXPECT_TRUE(a[k] == b[k]) << "render " << k;
    // Each picture is its own render: the lower half (first rows, GL's order) has render k's red.
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_NEAR(a[k][0], static_cast<int>(k * 17 % 256), 1) << k;
        const size_t top = CapturePictureBytes(kWidth, kHeight) - 4;
        EXPECT_NEAR(a[k][top], 128, 1) << k;
        EXPECT_NEAR(a[k][top + 1], static_cast<int>(k * 53 % 256), 1) << k;
    }
}

TEST_F(CaptureReadbackTest, TheWorkersRgbIsWhatTheWindowReadsBack) {
    drawNumbered(7);
    std::vector<uint8_t> window(CaptureRgbBytes(kWidth, kHeight));
    ASSERT_TRUE(ReadRenderPicture(window.data()));
    CaptureReadback r;
    CaptureReadbackOpen(r, kWidth, kHeight, true);
    ASSERT_TRUE(CaptureReadbackStart(r, 7));
    std::vector<uint8_t> rgba(CapturePictureBytes(kWidth, kHeight));
    uint64_t tag = 0;
    ASSERT_TRUE(CaptureReadbackTake(r, rgba.data(), &tag));
    CaptureReadbackClose(r);
    EXPECT_EQ(tag, 7u);
    std::vector<uint8_t> rgb(CaptureRgbBytes(kWidth, kHeight), 0xEE);
    CapturePictureToRgb(rgba.data(), kWidth, kHeight, rgb.data());
    EXPECT_TRUE(rgb == window);
}

TEST(CapturePicture, RowsAreTurnedOverAndTheAlphaDropped) {
    // A 2 x 3 picture, bottom row first; each byte its own value.
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{2, 3}, Case{1, 1}, Case{3, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> rgba(CapturePictureBytes(c.width, c.height));
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<uint8_t>(i + 1);
        std::vector<uint8_t> rgb(CaptureRgbBytes(c.width, c.height) + 1, 0xEE);
        CapturePictureToRgb(rgba.data(), c.width, c.height, rgb.data());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const size_t from = (static_cast<size_t>(c.height - 1 - y) * c.width + x) * 4 + ch;
                    const size_t to = (static_cast<size_t>(y) * c.width + x) * 3 + ch;
                    EXPECT_EQ(rgb[to], rgba[from]) << x << "," << y << " channel " << ch;
                }
        EXPECT_EQ(rgb.back(), 0xEE) << "written past the end";
    }
    EXPECT_EQ(CapturePictureBytes(0, 5), 0u);
    EXPECT_EQ(CaptureRgbBytes(-1, 5), 0u);
}

} // namespace
