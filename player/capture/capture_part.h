// A capture's files are written under a temporary name beside their final one (NAME.part) and
// renamed when complete, so that a final name always holds a whole file. Shared by the frame
// writer and the video encoder's library.
#pragma once

#include <string>

// Exit codes of a capture's files (sysexits): a file or folder that cannot be created, and a
// write that fails part-way (a full disk, a size limit, an input/output error).
constexpr int kExitCaptureCannotCreate = 73;
constexpr int kExitCaptureFailed = 74;

// The temporary name of a file while it is written.
std::string CapturePartName(const std::string& path);
// Renames the complete temporary file to `path`; on failure removes it and returns false with
// "cannot write PATH: reason" in *why.
bool CaptureCommitFile(const std::string& path, std::string* why);
