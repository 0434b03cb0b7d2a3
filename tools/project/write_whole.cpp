// The whole write: mkstemp beside the target (so that the rename stays on one file system), the
// mode a plainly created file would get, fsync, then rename.
#include "write_whole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glider {

namespace {

bool failed(const std::string& what, int fd, const std::string& temp, std::string* why) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    *why = what + " (" + std::strerror(e) + ")";
    return false;
}

} // namespace

bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = folder + "." + base + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return failed("cannot create a temporary file in " + (folder.empty() ? "." : folder), -1, "", why);

    // mkstemp makes the file for its owner alone; give it what a plainly created file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) return failed("cannot set the mode of " + temp, fd, temp, why);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failed("cannot write " + temp, fd, temp, why);
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return failed("cannot write " + temp, fd, temp, why);
    if (::close(fd) != 0) return failed("cannot write " + temp, -1, temp, why);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return failed("cannot rename " + temp + " to " + path, -1, temp, why);
    return true;
}

} // namespace glider
