// The path converter: separators at the operating-system boundary, and which names from the show's
// own files stay inside the runtime folder.
#include "glider/ospath.h"

#include <gtest/gtest.h>

TEST(OsPath, SeparatorsTurnAtTheBoundary) {
    EXPECT_EQ(glider::toOsPath("data\\part1.kap"), "data/part1.kap");
    EXPECT_EQ(glider::toSystemPath("/opt/show/glider"), "\\opt\\show\\glider");
}

TEST(OsPath, NamesThatStayInsideTheFolder) {
    struct {
        const char* name;
        bool inside;
    } const cases[] = {
        {"textures\\stone.tga", true},
        {"data\\h_blur.ife", true},
        {"textures/stone.tga", true},
        {"stone.tga", true},
        {"", true},
        {".", true},
        {"textures\\..\\data\\x.tga", true},
        {"a\\b\\..\\..\\c", true},
        {".\\.\\x", true},
        {"a..b\\c", true},       // dots inside a name are no step up
        {"...\\x", true},        // a folder named "..." is a name
        {"textures\\\\x", true}, // an empty part climbs nowhere
        {"..", false},
        {"..\\x", false},
        {"../x", false},
        {"textures\\..\\..\\x", false},
        {"a\\..\\..\\a\\x", false}, // out and back in still reads outside first
        {"textures/..\\../x", false},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {"C:\\show\\x.tga", false},
        {"c:x.tga", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(glider::staysInside(c.name), c.inside) << c.name;
}

TEST(OsPath, AbsoluteNames) {
    EXPECT_TRUE(glider::isAbsoluteName("/x"));
    EXPECT_TRUE(glider::isAbsoluteName("\\x"));
    EXPECT_TRUE(glider::isAbsoluteName("Z:\\x"));
    EXPECT_FALSE(glider::isAbsoluteName("x"));
    EXPECT_FALSE(glider::isAbsoluteName("1:x")); // not a drive letter
    EXPECT_FALSE(glider::isAbsoluteName(""));
    EXPECT_FALSE(glider::isAbsoluteName("..\\x"));
}

TEST(OsPath, FolderOfAPath) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"/opt/glider/glider", "/opt/glider"}, {"glider", "."}, {"", "."}, {"/glider", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(glider::folderOf(c.path), c.folder) << c.path;
}
