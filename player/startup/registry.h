// The registry of subsystem init and exit procedures: 32 init slots and 32 exit slots, each chosen
// by the registering unit. RunInitProcs runs the init steps in slot order at start-up;
// RunExitProcs (the failure paths only) runs the exit steps in reverse slot order and ends the
// process. Single-threaded (the main thread).
#pragma once

#include <cstdint>
#include <string_view>

typedef void (*RegistryProc)();

enum { kRegistrySlots = 32, kRegistryNameLength = 32 };

// The slots the player's units register in; init and exit of one unit share a slot, and exit
// steps run from the highest slot down.
enum RegistrySlot {
    kSlotBase = 0,          // exit only: "Release base lib ..."
    kSlotWindowManager = 1, // the GX binding
    kSlotGL = 2,            // the OpenGL binding
    kSlotGLU = 3,           // the GLU binding
    kSlotTextureLoader = 4, // the IM binding
};

// One registry entry; the name is a short string of at most 32 characters.
struct RegistryEntry {
    int32_t active;
    uint8_t nameLength;
    char name[kRegistryNameLength];
    RegistryProc proc;
};

// Fill slot `slot` (0..31; other slots are ignored) with `name` (cut to 32 characters) and `proc`,
// replacing whatever was there. The table is cleared on its first use.
void RegisterInitProc(std::string_view name, int slot, RegistryProc proc);
void RegisterExitProc(std::string_view name, int slot, RegistryProc proc);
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
const RegistryEntry* RegistryInitEntry(int slot);
const RegistryEntry* RegistryExitEntry(int slot);
// Empties both tables (tests).
void RegistryClear();
