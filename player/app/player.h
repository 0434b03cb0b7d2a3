// The player's main program: the command line, the start-up steps in their order, the frame loop
// or capture, and the end of the show.
#pragma once

#include "loop/frame_loop.h"

// Runs the player; returns the process exit code (the failure paths of start-up end the process
// themselves: 1 without Base, 0 after the exit procedures).
int PlayerMain(int argc, char** argv);

// After the units have started: the window, the extension check, the timeline resources, a black
// frame, IM's byte order, the texture cache and the three projects. False (with a message on standard
// error and in the log) when the window or its GL context cannot be opened.
bool OpenAndLoadShow();

// Runs a started frame loop to its end (end time, Escape, window closed, stop signal) with
// `driver` (the preview's, or none), stops the sound and closes the window; returns EndOfRun(0).
int PlayLoop(FrameLoop& loop, const FrameDriver& driver = {});

// The end of play or capture that ended with `code`: after a stop signal (SIGINT, SIGTERM) the
// show's resources are released and the exit procedures run, ending the process with the
// signal's code (128 + its number); with -debug-memleak the same happens with `code`, so that
// Base writes its leak report. Otherwise returns `code`.
int EndOfRun(int code);

// Exit code when the window or its GL context cannot be opened (EX_UNAVAILABLE).
constexpr int kExitNoWindow = 69;
