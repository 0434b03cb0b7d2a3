// Whole files read straight into the caller's buffer, sized from the file where it has a size.
#include "glider/file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "glider/ospath.h"

namespace glider {

namespace {

int fail(int code, const char* what, int error, std::vector<uint8_t>* bytes, std::string* why) {
    bytes->clear();
    *why = std::string(what) + " (" + std::strerror(error) + ")";
    return code;
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

int readFile(std::string_view path, std::vector<uint8_t>* bytes, std::string* why) {
    bytes->clear();
    const std::string osPath = toOsPath(path);
    Descriptor file{::open(osPath.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        const int e = errno;
        return fail(e == EACCES || e == EPERM ? kReadAccessDenied : kReadNotFound, "cannot open the file", e,
                    bytes, why);
    }
    // Room for the whole file and one byte more, so that its end is seen without growing; a file
    // that grows meanwhile, or has no size (a pipe), grows the buffer as it comes.
    struct stat st {};
    size_t room = 65536;
    if (::fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0)
        room = static_cast<size_t>(st.st_size) + 1;
    bytes->resize(room);
    size_t used = 0;
    for (;;) {
        if (used == bytes->size()) bytes->resize(bytes->size() * 2);
        const ssize_t n = ::read(file.fd, bytes->data() + used, bytes->size() - used);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // A folder opens but cannot be read; so does a file on a failing device.
            return fail(kReadFailed, "cannot read the file", errno, bytes, why);
        }
        used += static_cast<size_t>(n);
    }
    bytes->resize(used);
    return 0;
}

} // namespace glider
