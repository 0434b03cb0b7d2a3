// The one converter between the system's paths and the operating system's. Inside the system a
// backslash separates folders; at the moment a path is handed to Linux (open, stat, mkdir,
// opendir, dlopen) every backslash becomes a slash. A file name that really holds a backslash is
// not supported.
#pragma once

#include <string>
#include <string_view>

namespace glider {

// System path -> Linux path ('\' becomes '/').
std::string toOsPath(std::string_view path);
// Linux path -> system path ('/' becomes '\').
std::string toSystemPath(std::string_view path);
// The absolute Linux path of the running executable (from /proc/self/exe); empty on failure.
std::string executablePath();

} // namespace glider
