// The registry of subsystem init and exit procedures: 32 init slots and 32 exit slots, each chosen
// by the registering unit. RunInitProcs runs the init steps in slot order at start-up;
// RunExitProcs (the failure paths only) runs the exit steps in reverse slot order and ends the
// process. Single-threaded (the main thread).
#pragma once

#include <cstdint>
#include <string_view>

typedef void (*SYS_TExitProc)();

enum { kRegistrySlots = 32, kRegistryNameLength = 32 };

// One registry entry; the name is a short string of at most 32 characters.
struct SYS_TExitListEntry {
    int32_t active;
    uint8_t nameLength;
    char name[kRegistryNameLength];
    SYS_TExitProc proc;
};

// Fill slot `slot` (0..31; other slots are ignored) with `name` (cut to 32 characters) and `proc`,
// replacing whatever was there. The table is cleared on its first use.
void RegisterInitProc(std::string_view name, int slot, SYS_TExitProc proc);
void RegisterExitProc(std::string_view name, int slot, SYS_TExitProc proc);
// Marks the first entry (from slot 0 up) whose name equals `name` (cut to 32) inactive; nothing
// when none matches.
void UnregisterInitProc(std::string_view name);
void UnregisterExitProc(std::string_view name);

// Runs the active init procedures in slot order 0..31, logging "[init]" lines around them.
void RunInitProcs();
// Runs the active exit procedures in slot order 31..0, logging "[exit]" lines, then ends the
// process with `code`. Does not return.
[[noreturn]] void RunExitProcs(uint8_t code);
// LogLine(message), then RunExitProcs(0).
[[noreturn]] void FatalError(std::string_view message);

// The tables, for tests: the entry of a slot (nullptr outside 0..31).
const SYS_TExitListEntry* RegistryInitEntry(int slot);
const SYS_TExitListEntry* RegistryExitEntry(int slot);
// Empties both tables (tests).
void RegistryClear();
