// Shared by the service tests: one Base per test process, started with logging on, whose program
// folder (and current directory, where the log goes) is a fresh temporary folder.
#pragma once

#include "base_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Services {
    BaseApi api;
    std::string dir; // the program folder and current directory
    bool ok = false; // Base loaded and started
};

// Loads Base and starts it as a program in `dir` (a fresh temporary folder when empty) with the
// option words given; false with a reason in *why on failure.
bool startBaseIn(Services* s, const std::string& dir, const std::vector<std::string>& options,
                 std::string* why);

// The process's shared Base, started with "-v" on first use; fails the test when it cannot start.
Services& services();

// The log written so far by the shared Base (or by the Base started in `dir`).
std::string logText();
std::string logTextIn(const std::string& dir);

// How often `needle` occurs in `text`.
size_t countOf(const std::string& text, const std::string& needle);

// Removes a temporary program folder and everything in it.
void removeDir(const std::string& dir);

// Writes a file into the program folder; false when it cannot be written.
bool writeProgramFile(const std::string& name, const std::string& content);

// Test fixture: the shared Base, asserted to be running.
class BaseServices : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(services().ok) << "Base did not start"; }
    BaseApi& A = services().api;
};
