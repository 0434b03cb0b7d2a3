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
// Whether a name from one of the show's own files (a texture, scene or interface named inside a
// project, scene or interface), taken relative to the runtime folder, stays inside that folder:
// not absolute ('/' or '\' first, or a drive such as "C:"), and no ".." climbs above where it
// starts. Both separators count, since the files were written with either.
bool staysInside(std::string_view name);
// Whether a name is absolute: a separator first, or a drive letter and ':'.
bool isAbsoluteName(std::string_view name);
// The absolute Linux path of the running executable (from /proc/self/exe); empty on failure.
std::string executablePath();
// The folder of a Linux path (everything before its last '/'); "." for a bare name or "".
std::string folderOf(std::string_view path);

} // namespace glider
