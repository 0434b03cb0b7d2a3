#include "loop/stop_signal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caught = 0;

void record(int sig) {
    if (!caught) caught = sig;
}

} // namespace

void StopSignalsInstall() {
    struct sigaction action = {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking wait returns with EINTR so the loop sees the stop at once.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignalCaught() {
    return caught;
}

int StopSignalExitCode(int sig) {
    return 128 + sig;
}

void StopSignalReset() {
    caught = 0;
}
