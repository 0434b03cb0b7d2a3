// The one whole-file reader: what it gives back, and the run-time error number for each way a file
// cannot be read.
#include "glider/file_read.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct FileRead : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("glider_file_read_" + std::to_string(getpid()));
        fs::create_directories(dir / "folder");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    }
};

TEST_F(FileRead, WholeFilesOfEverySize) {
    // Empty, small, and larger than one read of the reader (64 KiB) with every byte value.
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 256);
    for (const std::string& content : {std::string(), std::string("a\0b", 3), big}) {
        const fs::path file = write("f.bin", content);
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string why;
        ASSERT_EQ(glider::readFile(file.string(), &bytes, &why), 0) << why;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    }
}

TEST_F(FileRead, SystemPathsGoThroughTheConverter) {
    write("part.kap", "KAP");
    std::vector<uint8_t> bytes;
    std::string why;
    std::string systemPath = (dir / "part.kap").string();
    for (char& c : systemPath)
        if (c == '/') c = '\\';
    ASSERT_EQ(glider::readFile(systemPath, &bytes, &why), 0) << why;
    EXPECT_EQ(bytes.size(), 3u);
}

TEST_F(FileRead, FailuresCarryTheirNumberAndReason) {
    std::vector<uint8_t> bytes{9};
    std::string why;
    EXPECT_EQ(glider::readFile((dir / "missing.kap").string(), &bytes, &why), glider::kReadNotFound);
    EXPECT_NE(why.find("cannot open the file"), std::string::npos) << why;
    EXPECT_TRUE(bytes.empty());

    // A folder opens like a file on Linux but cannot be read.
    bytes = {9};
    EXPECT_EQ(glider::readFile((dir / "folder").string(), &bytes, &why), glider::kReadFailed);
    EXPECT_NE(why.find("cannot read the file"), std::string::npos) << why;
    EXPECT_TRUE(bytes.empty());

    // A file without read permission (the superuser reads it anyway).
    const fs::path locked = write("locked.kap", "x");
    fs::permissions(locked, fs::perms::none);
    if (geteuid() != 0) {
        EXPECT_EQ(glider::readFile(locked.string(), &bytes, &why), glider::kReadAccessDenied);
        EXPECT_NE(why.find("cannot open the file"), std::string::npos) << why;
    }
}

} // namespace
