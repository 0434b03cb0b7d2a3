// Test helper: starting and stopping a private Xvfb.
#include "xvfb.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs an Xvfb process for the tests and ends it again. xvfbStart finds the program on the PATH,
// spawns it with the write end of a pipe and waits at the read end for the display number; the
// XvfbServer is filled in only once that number has come. xvfbStop ends and reaps the process by
// the stored pid, so a successful start needs a stop.
extern char** environ;

namespace {

std::string findXvfb() {
    const char* path = getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(start, end - start) + "/Xvfb";
        // The end > start test skips empty PATH entries, such as the middle one of "/a::/b".
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace

bool xvfbInstalled() {
    return !findXvfb().empty();
}

bool xvfbStart(int width, int height, int depth, XvfbServer* server, std::string* why) {
    std::string program = findXvfb();
    if (program.empty()) {
        *why = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "no pipe";
        return false;
    }
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> words = {program, "-displayfd", fd,    "-screen", "0",
                                      screen,  "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child must keep the write end under the number named in its arguments, so only the read
    // end is closed for it.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, read sees end of file if the server dies early;
    // otherwise the wait would last the full 30 seconds.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        *why = "Xvfb could not be started";
        return false;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, such as "1" and then "2\n", so reading goes on to the
    // newline.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof(buf));
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        // The child was spawned but gave no number, so it is ended and reaped here; *server stays
        // unchanged and xvfbStop could not do it.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        *why = "Xvfb did not report a display";
        return false;
    }
    server->pid = pid;
    server->display = std::atoi(number.c_str());
    return true;
}

void xvfbStop(XvfbServer* server) {
    // Covers a stop without a start and a second stop. A pid of -1 must not reach kill, which
    // takes it as every process it may signal.
    if (server->pid <= 0) return;
    kill(server->pid, SIGTERM);
    while (waitpid(server->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    server->pid = -1;
}
