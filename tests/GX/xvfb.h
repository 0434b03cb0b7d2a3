// Test helper: a private X server (Xvfb) for tests that need a real X window. The server picks a
// free display number itself (-displayfd), does not reset when its last client leaves (GX starts
// and ends SDL video once per test), and is stopped by the owner.
#pragma once

#include <string>
#include <sys/types.h>

struct XvfbServer {
    pid_t pid = -1;
    int display = -1;
};

// True when an Xvfb program is on the PATH.
bool xvfbInstalled();
// Starts Xvfb with one screen of width x height x depth; false with the reason in *why.
bool xvfbStart(int width, int height, int depth, XvfbServer* server, std::string* why);
// Stops the server started by xvfbStart and waits for it.
void xvfbStop(XvfbServer* server);
