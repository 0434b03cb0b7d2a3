// A module's view of Base: loading fixture modules through Base's loader, what their dllInit
// receives, and what the stub binds.
#include "base_run.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts a fixture module into the run's Modules folder, where the loader looks for module names.
void install(const BaseRun& run, const char* file) {
    // The result goes unchecked because a second install in the same run finds the folder already
    // there. If the folder is really missing, the symlink below fails and reports it.
    mkdir((run.dir + "/Modules").c_str(), 0755);
    std::string target = std::string(GLIDER_FIXTURE_DIR) + "/" + file;
    // ASSERT leaves only this helper, not the calling test, which then goes on to SYS_DlOpen.
    // symlink does not replace an existing name, so a given file can be installed only once per
    // run.
    ASSERT_EQ(symlink(target.c_str(), (run.dir + "/Modules/" + file).c_str()), 0);
}

// F is the caller's claim about the symbol's type; nothing checks it against the fixture. A
// missing name gives null, so a result that is called straight away, without an ASSERT, crashes
// the test run.
template <typename F> F sym(void* lib, const char* name) {
    return reinterpret_cast<F>(dlsym(lib, name));
}

TEST(Stub, BindsEveryListedFunctionButFilePutStr) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    install(run, "Probe-w32.so");
    dlLib probe = run.api.SYS_DlOpen("Probe");
    ASSERT_NE(probe, nullptr) << run.file("debug.log");
    EXPECT_NE(run.file("debug.log").find("[dl] Load lib: Modules\\Probe-w32.so\n"), std::string::npos);
    // dlsym gives the address of the variable _dllInit, not its content, hence the extra level of
    // pointer: *dllInit is the function pointer held there, which must be the module's own
    // dllInit.
    auto* dllInit = static_cast<void**>(dlsym(run.api.lib, "_dllInit"));
    ASSERT_NE(dllInit, nullptr);
    EXPECT_EQ(*dllInit, dlsym(probe, "dllInit"));

    auto bound = sym<void* (*)(const char*)>(probe, "probe_bound");
    ASSERT_NE(bound, nullptr);
// Each list entry becomes one comparison: the pointer the module holds under that name must be the
// very address Base's library exports. ret and params go unused.
#define X(ret, name, params)                                                                                 \
    if (std::string_view(#name) == "SYS_FilePutStr")                                                         \
        EXPECT_EQ(bound(#name), nullptr);                                                                    \
    else                                                                                                     \
        EXPECT_EQ(bound(#name), dlsym(run.api.lib, #name)) << #name;
    BASE_LISTED_FUNCTIONS(X)
#undef X
    EXPECT_EQ(bound("SYS_DbgLogName"), nullptr);
    EXPECT_EQ(bound("SYS_MemGet"), reinterpret_cast<void*>(run.api.SYS_MemGet));

    // The module's errGetLastError reads and clears Base's code.
    auto roundTrip = sym<int (*)(int, int*)>(probe, "probe_errorRoundTrip");
    // Starts at -1 so that the 0 expected below must have been written by the module.
    int second = -1;
    EXPECT_EQ(roundTrip(1234, &second), 1234);
    EXPECT_EQ(second, 0);
    run.api.errSetLastError(0);

    // Memory the module allocates is Base's tracked memory.
    auto alloc = sym<void* (*)(int, const char*)>(probe, "probe_alloc");
    void* block = alloc(33, "from the module");
    EXPECT_EQ(run.api.SYS_MemSize(block), 33);
    // The block has to go back before stop(), or it would count against the leak check at the end.
    run.api.SYS_MemFree(&block);
    EXPECT_EQ(run.api.SYS_DlClose(probe), 0);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Stub, SecondOpenFindsTheModuleWithoutAnotherDllInit) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    install(run, "Probe-w32.so");
    install(run, "Lookup-w32.so");
    dlLib lookup = run.api.SYS_DlOpen("Lookup");
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 0); // the module's dllInit set 77: dropped
    dlLib probe = run.api.SYS_DlOpen("Probe");
    ASSERT_NE(probe, nullptr);
    // Empties the module's pointers so that a second binding would show: had the next open run
    // dllInit again, probe_bound would return an address instead of null.
    sym<void (*)()>(probe, "probe_clear")();

    EXPECT_EQ(run.api.SYS_DlOpen("Lookup"), lookup);
    EXPECT_EQ(run.api.SYS_DlOpen("Probe"), probe);
    EXPECT_EQ(sym<int (*)()>(lookup, "lookup_calls")(), 1);
    EXPECT_EQ(sym<void* (*)(const char*)>(probe, "probe_bound")("SYS_MemGet"), nullptr); // not bound again
    std::string log = run.file("debug.log");
    EXPECT_NE(log.find("[dl] preloaded module: Lookup\n"), std::string::npos);
    EXPECT_NE(log.find("[dl] preloaded module: Probe\n"), std::string::npos);
    // The list runs newest first.
    SYS_dl_Module_t* list = run.api.SYS_DlGetList();
    ASSERT_TRUE(list && list->next);
    EXPECT_STREQ(list->name, "Probe");
    EXPECT_STREQ(list->next->name, "Lookup");
    // Each module was opened twice but is closed once, and the leak check must still pass.
    EXPECT_EQ(run.api.SYS_DlClose(probe), 0);
    EXPECT_EQ(run.api.SYS_DlClose(lookup), 0);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Stub, TheLookupAnswersListedNamesExactly) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    install(run, "Lookup-w32.so");
    dlLib lookup = run.api.SYS_DlOpen("Lookup");
    ASSERT_NE(lookup, nullptr);
    SYS_GetProc_t gp = sym<SYS_GetProc_t (*)()>(lookup, "lookup_received")();
    ASSERT_NE(gp, nullptr);
    EXPECT_EQ(gp("errGetLastError"), dlsym(run.api.lib, "errGetLastError"));
    EXPECT_NE(gp("errGetLastError"), dlsym(run.api.lib, "errSetLastError"));
    // The lookup answers this name although the stub leaves it unbound, as the first test shows.
    EXPECT_EQ(gp("SYS_FilePutStr"), dlsym(run.api.lib, "SYS_FilePutStr"));
    EXPECT_EQ(gp("SYS_ListRemove"), dlsym(run.api.lib, "SYS_ListRemove"));
    EXPECT_EQ(gp("SYS_BaseInit"), nullptr); // exported, but not in the list
    EXPECT_EQ(gp("SYS_SocketNew"), nullptr);
    EXPECT_EQ(gp("sys_memget"), nullptr); // case-sensitive
    EXPECT_EQ(gp("SYS_DbgLogName"), nullptr);
    EXPECT_EQ(run.api.SYS_DlClose(lookup), 0);
}

TEST(Stub, ANameWithTheModuleEndingIsLoadedAsItStands) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    std::string path = std::string(GLIDER_FIXTURE_DIR) + "/Lookup-w32.so";
    // The log must show this path unchanged: with the ending already in the name, neither the
    // Modules folder nor a second ending may be added.
    for (char& c : path)
        if (c == '/') c = '\\';
    dlLib lookup = run.api.SYS_DlOpen(path.c_str());
    ASSERT_NE(lookup, nullptr);
    EXPECT_NE(run.file("debug.log").find("[dl] Load lib: " + path + "\n"), std::string::npos);
    EXPECT_STREQ(run.api.SYS_DlGetList()->name, path.c_str());
    EXPECT_EQ(run.api.SYS_DlClose(lookup), 0);
}

} // namespace
