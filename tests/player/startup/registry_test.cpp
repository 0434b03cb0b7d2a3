// The registry of init and exit procedures: slots, names, the order of the steps, and the end of
// the process after the exit steps.
#include <gtest/gtest.h>

#include <string>

#include "startup/registry.h"
#include "fake_base.h"

namespace {

// Letters appended by the procedures below, so one string shows which of them ran and in what
// order. SetUp empties it before each test.
std::string calls;
void procA() {
    calls += "A";
}
void procB() {
    calls += "B";
}
void procC() {
    calls += "C";
}

// Builds the text from the stored length, so the comparison does not depend on a terminator after
// the name.
std::string nameOf(const RegistryEntry* e) {
    return std::string(e->name, e->nameLength);
}

class Registry : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry outlives a single test, so entries left by an earlier one would run here
        // too and add letters and log lines.
        RegistryClear();
        installFakeBase();
        calls.clear();
    }
};

} // namespace

// Slot 5 holds one entry: the later registration replaces both name and procedure, so "A" is
// absent from calls and the log has a single call line.
TEST_F(Registry, RegisteringTwiceIntoOneSlotKeepsTheSecond) {
    RegisterInitProc("first", 5, procA);
    RegisterInitProc("second", 5, procB);
    EXPECT_EQ(nameOf(RegistryInitEntry(5)), "second");
    RunInitProcs();
    EXPECT_EQ(calls, "B");
    EXPECT_EQ(FakeBase::log, "[init] --- subsystems\n[init] -------------------------\n"
                             "[init] call : second\n[init] --- end\n");
}

// The letters are assigned so that slot order spells "ABC"; running in registration order would
// give "BCA".
TEST_F(Registry, InitStepsRunInSlotOrderWhateverTheRegistrationOrder) {
    RegisterInitProc("GL unit ...", kSlotGL, procB);
    RegisterInitProc("Texture loader ...", kSlotTextureLoader, procC);
    RegisterInitProc("Window manager ...", kSlotWindowManager, procA);
    RunInitProcs();
    EXPECT_EQ(calls, "ABC");
}

// Unregistering clears the active flag, and the entry can still be looked up by its slot
// afterwards.
TEST_F(Registry, UnregisteringAnUnknownNameChangesNothing) {
    RegisterExitProc("one", 1, procA);
    RegisterExitProc("two", 2, procB);
    UnregisterExitProc("three");
    EXPECT_TRUE(RegistryExitEntry(1)->active);
    EXPECT_TRUE(RegistryExitEntry(2)->active);
    UnregisterExitProc("two");
    EXPECT_TRUE(RegistryExitEntry(1)->active);
    EXPECT_FALSE(RegistryExitEntry(2)->active);
}

// Names need not be unique across slots: one call deactivates slot 3 and leaves slot 7 to run.
TEST_F(Registry, UnregisterMarksOnlyTheFirstEqualEntry) {
    RegisterInitProc("same", 3, procA);
    RegisterInitProc("same", 7, procB);
    UnregisterInitProc("same");
    EXPECT_FALSE(RegistryInitEntry(3)->active);
    EXPECT_TRUE(RegistryInitEntry(7)->active);
}

TEST_F(Registry, LongNamesAreCutTo32Characters) {
    const std::string longName = "Very long subsystem name that goes on and on";
    RegisterInitProc(longName, 0, procA);
    RunInitProcs();
    // The name has 44 characters and the first 32 end in "that go"; the newline straight after
    // them proves that nothing longer was logged.
    EXPECT_NE(FakeBase::log.find("[init] call : " + longName.substr(0, 32) + "\n"), std::string::npos)
        << FakeBase::log;
    // Unregistering compares the cut names, so the full name finds the entry.
    UnregisterInitProc(longName);
    EXPECT_FALSE(RegistryInitEntry(0)->active);
}

// Valid slots are 0 to 31, so -1 and 32 are the nearest values outside on each side. Registering
// there runs nothing, and looking up slot 32 gives null.
TEST_F(Registry, SlotsOutsideTheTableAreIgnored) {
    RegisterInitProc("below", -1, procA);
    RegisterInitProc("above", 32, procB);
    RunInitProcs();
    EXPECT_EQ(calls, "");
    EXPECT_EQ(RegistryInitEntry(32), nullptr);
}

// The statement runs in a child process because RunExitProcs ends the process with the given code.
// The matcher sees only the child's stderr, hence installFakeBase(true), and letters added to
// calls there never reach this process.
TEST_F(Registry, ExitStepsRunInReverseSlotOrderThenTheProcessEnds) {
    EXPECT_EXIT(
        {
            installFakeBase(true);
            RegisterExitProc("Release base lib ...", kSlotBase, procA);
            RegisterExitProc("Uninit window manager ...", kSlotWindowManager, procA);
            RegisterExitProc("Uninit texture loader ...", kSlotTextureLoader, procA);
            RunExitProcs(7);
        },
        ::testing::ExitedWithCode(7),
        "^\\[exit\\] --- subsystems\n\\[exit\\] call : Uninit texture loader \\.\\.\\.\n"
        "\\[exit\\] call : Uninit window manager \\.\\.\\.\n"
        "\\[exit\\] call : Release base lib \\.\\.\\.\n\\[exit\\]\n$");
}

// FatalError takes no exit code and ends the process with 0, after the message and the same exit
// steps.
TEST_F(Registry, FatalErrorLogsTheMessageThenRunsTheExitSteps) {
    EXPECT_EXIT(
        {
            installFakeBase(true);
            RegisterExitProc("Release base lib ...", kSlotBase, procA);
            FatalError("GX not loaded, please reinstall this software.");
        },
        ::testing::ExitedWithCode(0),
        "^GX not loaded, please reinstall this software\\.\n\\[exit\\] --- subsystems\n"
        "\\[exit\\] call : Release base lib \\.\\.\\.\n\\[exit\\]\n$");
}
