// SIGINT and SIGTERM end play and capture in order (the current frame finished, files closed,
// the exit procedures run) rather than killing the process in the middle of a write.
#pragma once

// Installs handlers for SIGINT and SIGTERM that only record the signal; the frame loop and the
// capture poll StopSignalCaught() once per frame.
void StopSignalsInstall();
// The first signal caught since StopSignalsInstall (SIGINT or SIGTERM), or 0.
int StopSignalCaught();
// The exit code of a process ended by that signal, as a shell reports it: 128 + its number
// (130 for SIGINT, 143 for SIGTERM).
int StopSignalExitCode(int sig);
// Forgets a caught signal (tests).
void StopSignalReset();
