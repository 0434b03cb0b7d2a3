// Capture's own files: temporary names renamed when complete, the folder, PNG frames through IM,
// and the streamed WAV file.
#include "capture/capture_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "glider/bytes.h"
#include "startup/im.h"

namespace {

// The samples start at this offset: 8 bytes of RIFF tag and size, 8 of "WAVEfmt ", 20 of format
// size and fields, 8 of data tag and size.
constexpr size_t kWavHeaderBytes = 44;
// The RIFF size field holds 36 plus the data bytes in 32 bits, so the data may take 4294967259
// bytes at most.
constexpr uint64_t kWavMaxDataBytes = 0xFFFFFFFFull - 36;

std::string reason(int err) {
    // An error number of 0 would read as success in the message, so it becomes an input/output
    // error.
    return std::strerror(err ? err : EIO);
}

bool fail(std::string* why, const std::string& what, const std::string& path, int err) {
    *why = what + " " + path + ": " + reason(err);
    // The constant false lets a caller set the message and return in one statement.
    return false;
}

// Writes all of `n` bytes at the current position, retrying short writes and interruptions.
bool writeAll(int fd, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t done = write(fd, p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            // A write that returns 0 sets no errno; a full disk is given as the reason, so that
            // callers can report errno in either case.
            if (done == 0) errno = ENOSPC;
            return false;
        }
        p += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

std::vector<uint8_t> wavHeader(uint64_t frames) {
    // WavStreamAppend keeps frames x 4 within kWavMaxDataBytes, so the cast loses nothing. One
    // second, 44100 frames, gives 176400 here and 176436 in the RIFF size.
    const uint32_t data = static_cast<uint32_t>(frames * 4);
    glider::ByteWriter w;
    w.writeBytes("RIFF", 4);
    w.writeU32LE(36 + data);
    w.writeBytes("WAVEfmt ", 8);
    w.writeU32LE(16);
    w.writeU16LE(1);     // PCM
    w.writeU16LE(2);     // stereo
    w.writeU32LE(44100); // samples per second
    w.writeU32LE(44100 * 4);
    w.writeU16LE(4);  // bytes per sample frame
    w.writeU16LE(16); // bits per sample
    w.writeBytes("data", 4);
    w.writeU32LE(data);
    return std::move(w.data);
}

} // namespace

bool CaptureMakeFolder(const std::string& dir, std::string* why) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        *why = "cannot capture into " + dir + ": it is a file, not a folder";
        return false;
    }
    // Each missing parent in turn, from the top.
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        // For "a/b/c" the steps are "a", "a/b" and "a/b/c". The search starts at index 1, so the
        // leading slash of an absolute path makes no step of its own.
        const std::string step = dir.substr(0, slash);
        if (!step.empty() && mkdir(step.c_str(), 0777) != 0 && errno != EEXIST)
            return fail(why, "cannot make the capture folder", step, errno);
        if (slash == std::string::npos) break;
    }
    // EEXIST is also what mkdir gives when a plain file has the name, so only this second look
    // proves that a folder is there.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail(why, "cannot make the capture folder", dir, ENOTDIR);
    return true;
}

std::string CaptureFrameName(uint64_t n) {
    char name[40];
    // Zero padding keeps the names in frame order when sorted as text, up to frame 999999; frame
    // 42 is frame_000042.png.
    snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(n));
    return name;
}

bool CaptureWritePng(const std::string& dir, uint64_t n, int width, int height, uint8_t* rgb,
                     std::string* why) {
    const std::string path = dir + "/" + CaptureFrameName(n);
    const std::string part = CapturePartName(path);
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    txBitmap bmp = txBitmapOver(width, height, 24, TX_TYPE_RGB, TX_SUB_COLOR_RGB, rgb, bytes);
    // Cleared so that a failure of txSave which sets no errno is not reported with the stale
    // reason of an earlier call.
    errno = 0;
    if (txSave(TX_PNG, part.c_str(), &bmp) != 0) {
        // Kept before unlink, which may overwrite errno.
        const int err = errno;
        unlink(part.c_str());
        return fail(why, "cannot write", path, err);
    }
    return CaptureCommitFile(path, why);
}

bool WavStreamOpen(WavStream* wav, const std::string& path, std::string* why) {
    const std::string part = CapturePartName(path);
    wav->path = path;
    wav->frames = 0;
    wav->fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (wav->fd < 0) return fail(why, "cannot write", path, errno);
    // A header for zero frames holds the first 44 bytes, so samples can be appended behind it;
    // WavStreamClose writes the real sizes over it.
    const std::vector<uint8_t> header = wavHeader(0);
    if (!writeAll(wav->fd, header.data(), header.size())) {
        const int err = errno;
        // With keep false this closes the descriptor and removes the temporary file. The errno was
        // saved above because those calls may change it.
        WavStreamClose(wav, false, why);
        return fail(why, "cannot write", path, err);
    }
    return true;
}

bool WavStreamAppend(WavStream* wav, const int16_t* samples, size_t frames, std::string* why) {
    if (wav->fd < 0) return fail(why, "cannot write", wav->path, EBADF);
    // Tested for the whole append before any byte is written, so a refused append leaves the file
    // and the count as they were.
    if ((wav->frames + frames) * 4 > kWavMaxDataBytes) return fail(why, "cannot write", wav->path, EFBIG);
    // The samples are little-endian 16-bit values in memory, as the file wants them.
    size_t written = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(samples);
    while (written < frames * 4) {
        const ssize_t done = write(wav->fd, p + written, frames * 4 - written);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            // Whole sample frames only: the partial one is cut off when the file is closed.
            wav->frames += written / 4;
            // If 10 bytes went out before the error, 2 sample frames count and the file is cut 8
            // bytes after the earlier samples.
            if (ftruncate(wav->fd, static_cast<off_t>(kWavHeaderBytes + wav->frames * 4)) != 0) {
                // Cannot shorten: the header still counts whole frames only.
            }
            return fail(why, "cannot write", wav->path, done == 0 ? ENOSPC : errno);
        }
        written += static_cast<size_t>(done);
    }
    wav->frames += frames;
    return true;
}

bool WavStreamClose(WavStream* wav, bool keep, std::string* why) {
    // With no open descriptor there is nothing to discard, which counts as success, but also
    // nothing to keep, which does not.
    if (wav->fd < 0) return !keep;
    const std::string part = CapturePartName(wav->path);
    bool ok = keep;
    if (keep) {
        const std::vector<uint8_t> header = wavHeader(wav->frames);
        ok = lseek(wav->fd, 0, SEEK_SET) == 0 && writeAll(wav->fd, header.data(), header.size());
        if (!ok) fail(why, "cannot write", wav->path, errno);
    }
    // The system may report a delayed write error only at close, so the file is not renamed before
    // this succeeds.
    if (close(wav->fd) != 0 && ok) ok = fail(why, "cannot write", wav->path, errno);
    // A second close then takes the early return above instead of closing a descriptor number that
    // may belong to another file.
    wav->fd = -1;
    // A discard arrives here too, since ok starts as keep.
    if (!ok) {
        unlink(part.c_str());
        return false;
    }
    return CaptureCommitFile(wav->path, why);
}
