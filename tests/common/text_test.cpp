// The formatted-text helper: appends what printf would print, after what the string holds, at any
// length (around the size of its first-pass buffer and far beyond), embedded zero bytes included.
#include "glider/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppendFormat, AppendsAfterWhatIsThere) {
    std::string s = "head ";
    glider::appendFormat(&s, "%d-%s-%c", 42, "mid", 'z');
    EXPECT_EQ(s, "head 42-mid-z");
    glider::appendFormat(&s, " %u %x %.2f %05d %-3s| %%", 7u, 255u, 1.5, 12, "ab");
    EXPECT_EQ(s, "head 42-mid-z 7 ff 1.50 00012 ab | %");
    glider::appendFormat(&s, "%s", "");
    EXPECT_EQ(s, "head 42-mid-z 7 ff 1.50 00012 ab | %");
}

TEST(AppendFormat, TextOfAnyLengthArrivesWhole) {
    // Lengths about the helper's own buffer and about the buffers of the printers it replaced.
    for (size_t n : {size_t{0}, size_t{1}, size_t{254}, size_t{255}, size_t{256}, size_t{257}, size_t{511},
                     size_t{512}, size_t{1023}, size_t{1024}, size_t{1025}, size_t{70000}}) {
        SCOPED_TRACE(n);
        std::string piece(n, 'x');
        for (size_t i = 0; i < n; ++i)
            piece[i] = static_cast<char>('a' + i % 26);
        std::string s = "<";
        glider::appendFormat(&s, "%s>%zu", piece.c_str(), n);
        EXPECT_EQ(s, "<" + piece + ">" + std::to_string(n));
    }
}

TEST(AppendFormat, ZeroBytesAreKept) {
    std::string s;
    glider::appendFormat(&s, "a%cb", 0);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s, std::string("a\0b", 3));
    std::string longer;
    glider::appendFormat(&longer, "%300s%c!", "", 0);
    ASSERT_EQ(longer.size(), 302u);
    EXPECT_EQ(longer[300], '\0');
    EXPECT_EQ(longer[301], '!');
}

} // namespace
