// The one reader of whole files: every loader, printer and tool that takes a file in full reads it
// here, and fails the same way. The numbers are the run-time I/O error numbers that the show's
// loaders end the process with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glider {

constexpr int kReadNotFound = 2;     // the file does not exist
constexpr int kReadAccessDenied = 5; // it exists but may not be opened
constexpr int kReadFailed = 100;     // it opened but could not be read (a folder, a failing device)

// Reads the whole file at `path` into *bytes. The path may be written the system's way (a
// backslash separates folders) or Linux's; it goes through the one path converter. Returns 0, or
// one of the numbers above with the reason in *why (as "cannot open the file (reason)" or
// "cannot read the file (reason)"); *bytes is then empty.
int readFile(std::string_view path, std::vector<uint8_t>* bytes, std::string* why);

} // namespace glider
