// Writing a file whole or not at all: the bytes go to a hidden temporary file beside it, which is
// renamed over the name only when everything is written and flushed to disk. A reader (or the
// player's --watch, which ignores hidden names) never sees half a file, and a failed write leaves
// nothing behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glider {

// Writes `bytes` to `path` (a Linux path) whole. False with the system's reason in *why; the file
// that was there before is then untouched.
bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why);

} // namespace glider
