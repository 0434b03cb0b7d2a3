/*
 * Keeps the temporary file in the final file's folder, so that one rename puts it in place,
 * replacing a file already there.
 */
#include "capture/capture_part.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

std::string CapturePartName(const std::string& path) {
    return path + ".part";
}

bool CaptureCommitFile(const std::string& path, std::string* why) {
    const std::string part = CapturePartName(path);
    if (rename(part.c_str(), path.c_str()) == 0) return true;
    // Saved first, since unlink may change errno.
    const int err = errno;
    unlink(part.c_str());
    *why = "cannot write " + path + ": " + std::strerror(err ? err : EIO);
    return false;
}
