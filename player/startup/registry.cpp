// The registry of init and exit procedures and the two runs over it.
#include "startup/registry.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "log/log.h"

namespace {

// The index in entries is the slot number, so walking the array gives the run order without
// sorting.
struct Table {
    bool used = false; // cleared on first registration
    RegistryEntry entries[kRegistrySlots];
};

Table initTable;
Table exitTable;

std::string_view cutName(std::string_view name) {
    return name.substr(0, kRegistryNameLength);
}

void registerProc(Table& t, std::string_view name, int slot, RegistryProc proc) {
    if (!t.used) {
        std::memset(t.entries, 0, sizeof t.entries);
        t.used = true;
    }
    // The slot is the unit's own choice; outside the table there is nothing to fill.
    if (slot < 0 || slot >= kRegistrySlots) return;
    RegistryEntry& e = t.entries[slot];
    std::string_view cut = cutName(name);
    // At most 32, so it fits the byte. A 32-character name fills the array with no terminator, so
    // readers must go by nameLength.
    e.nameLength = static_cast<uint8_t>(cut.size());
    std::memcpy(e.name, cut.data(), cut.size());
    e.proc = proc;
    e.active = 1;
}

void unregisterProc(Table& t, std::string_view name) {
    std::string_view cut = cutName(name);
    for (auto& e : t.entries) {
        // Inactive entries are compared too: repeating a call finds the same slot again, not a
        // later one with an equal name.
        if (std::string_view(e.name, e.nameLength) == cut) {
            e.active = 0;
            return;
        }
    }
}

std::string_view entryName(const RegistryEntry& e) {
    return {e.name, e.nameLength};
}

} // namespace

void RegisterInitProc(std::string_view name, int slot, RegistryProc proc) {
    registerProc(initTable, name, slot, proc);
}

void RegisterExitProc(std::string_view name, int slot, RegistryProc proc) {
    registerProc(exitTable, name, slot, proc);
}

void UnregisterInitProc(std::string_view name) {
    unregisterProc(initTable, name);
}
void UnregisterExitProc(std::string_view name) {
    unregisterProc(exitTable, name);
}

void RunInitProcs() {
    LogLine("[init] --- subsystems");
    for (auto& e : initTable.entries) {
        // The flag is read when the slot is reached, so a procedure that registers a higher slot
        // still gets it run in this pass.
        if (!initTable.used || !e.active) continue;
        LogLine("[init] -------------------------");
        LogLine(std::string("[init] call : ").append(entryName(e)));
        if (e.proc) e.proc();
    }
    LogLine("[init] --- end");
}

void RunExitProcs(uint8_t code) {
    LogLine("[exit] --- subsystems");
    // Exit steps don't depend on their init step having run, so each must cope with that, as
    // doneGX does by testing gxLib.
    for (int slot = kRegistrySlots - 1; slot >= 0; --slot) {
        RegistryEntry& e = exitTable.entries[slot];
        if (!exitTable.used || !e.active) continue;
        LogLine(std::string("[exit] call : ").append(entryName(e)));
        if (e.proc) e.proc();
    }
    LogLine("[exit]");
    // Static objects are destroyed here, so the preloader future still waits for its thread.
    std::exit(code);
}

void FatalError(std::string_view message) {
    // Logged before the exit steps, because LogText drops text once Base is released.
    LogLine(message);
    RunExitProcs(0);
}

const RegistryEntry* RegistryInitEntry(int slot) {
    return slot >= 0 && slot < kRegistrySlots ? &initTable.entries[slot] : nullptr;
}

const RegistryEntry* RegistryExitEntry(int slot) {
    return slot >= 0 && slot < kRegistrySlots ? &exitTable.entries[slot] : nullptr;
}

void RegistryClear() {
    // Drops the entries without calling their procedures.
    initTable = Table{};
    exitTable = Table{};
}
