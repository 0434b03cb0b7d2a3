// In-process stand-ins for the few Base functions the player's log helpers call, installed into
// the player's Base variables: tracked memory on malloc with a count of blocks taken, and a log
// that collects its text (or writes it to standard error, for death tests).
#pragma once

#include <string>

struct FakeBase {
    static std::string log;
    static int blocksTaken;
    static int blocksFreed;
    static bool toStderr;
};

// Installs the stand-ins and empties the collected state.
void installFakeBase(bool logToStderr = false);
