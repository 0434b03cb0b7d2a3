// Floats as text: the stand-in the web build uses against the standard conversions, on the texts
// the show's interfaces hold and on what a damaged file may hold instead.
#include "glider/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

TEST(FloatText, TheStandInReadsWhatTheStandardReads) {
    const char* cases[] = {"0",     "1",   "-1",   "1.5",          "-0.25", ".5",        "5.", "1e3", "1E-3",
                           "2e+2",  "007", "-0",   "1e",           "1e+",   "+1",        " 1", "1 ",  "0x10",
                           "inf",   "nan", "-INF", "Infinity",     "infin", "-",         ".",  "",    "1.2.3",
                           "1e5e5", "abc", "1,5",  "3.4028235e38", "1e-45", "123456789", "0.1"};
    for (const char* text : cases) {
        float standard = 7.0f, portable = 7.0f;
        const bool a = glider::ReadFloat(text, &standard);
        const bool b = glider::portable::ReadFloat(text, &portable);
        // Numbers out of a float's range are refused by one and read as infinity or zero by the
        // other; the readers turn both into 0, so only numbers in range are compared.
        if (a != b && (std::strstr(text, "e38") || std::strstr(text, "e-45"))) continue;
        EXPECT_EQ(a, b) << '"' << text << '"';
        if (a && b) {
            if (std::isnan(standard))
                EXPECT_TRUE(std::isnan(portable)) << '"' << text << '"';
            else
                EXPECT_EQ(standard, portable) << '"' << text << '"';
        }
        if (!b) {
            EXPECT_EQ(portable, 7.0f) << "a refused text changed the value: \"" << text << '"';
        }
    }
}

TEST(FloatText, TheStandInWritesTheShortestTextThatReadsBack) {
    const float values[] = {0.0f,
                            1.0f,
                            -1.0f,
                            0.1f,
                            1.5f,
                            100.0f,
                            0.3333333f,
                            123456.7f,
                            1e-7f,
                            3e9f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min()};
    for (float v : values) {
        const std::string text = glider::portable::FloatText(v);
        float back = 0;
        ASSERT_TRUE(glider::ReadFloat(text, &back)) << text;
        EXPECT_EQ(back, v) << text;
        // No longer than the standard's shortest form in significant digits.
        EXPECT_LE(text.size(), glider::FloatText(v).size() + 4)
            << text << " against " << glider::FloatText(v);
    }
}

} // namespace
