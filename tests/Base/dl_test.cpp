// The module loader and the exported function list.
#include "base_run.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// Checks the table of exported functions and the loader, which opens modules by name, finds their
// symbols and keeps a list of open modules. SYS_DlOpen and SYS_DlAddLib put a module in that list,
// SYS_DlClose takes it out, and one left open shows in the leak report. The tests compare the
// result, the error code, which is cleared by reading it, and with -v the [dl] lines of debug.log.
// They open real system libraries, so OpenGL, GLU and zlib must be installed.
TEST(FunctionList, SeventyFiveNamedEntriesBoundToTheirFunctions) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    const SYS_dl_Func_t* list = run.api.SYS_BaseFunctionList;
    ASSERT_NE(list, nullptr);
    // Each X entry becomes its name as a string, so the expected order is that of
    // BASE_LISTED_FUNCTIONS. The literal errGetLastError at index 5 below ties that order to a
    // fixed point.
    const char* expected[] = {
#define X(ret, name, params) #name,
        BASE_LISTED_FUNCTIONS(X)
#undef X
    };
    for (int i = 0; i < 75; ++i) {
        ASSERT_NE(list[i].name, nullptr) << i;
        EXPECT_STREQ(list[i].name, expected[i]);
        // The entry must hold the very address that dlsym finds for its name, so a name bound to
        // another function fails here.
        EXPECT_EQ(list[i].proc, dlsym(run.api.lib, expected[i])) << expected[i];
    }
    // The null name after the 75 entries ends the list for a reader that does not know the count.
    EXPECT_EQ(list[75].name, nullptr);
    EXPECT_STREQ(list[5].name, "errGetLastError");
}

TEST(Loader, BaseFindsItselfInTheList) {
    BaseRun run;
    // The true passes Base its own handle, so SYS_DlOpen("Base") can give that handle back from
    // the list instead of loading a file.
    ASSERT_TRUE(run.start({"-v"}, true));
    EXPECT_EQ(run.api.SYS_DlOpen("Base"), run.api.lib);
    EXPECT_NE(run.file("debug.log").find("[dl] preloaded module: Base\n"), std::string::npos);
    SYS_dl_Module_t* list = run.api.SYS_DlGetList();
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->name, "Base");
    EXPECT_EQ(list->hnd, run.api.lib);
    EXPECT_EQ(list->next, nullptr);
    // A module the program leaves open shows in the leak report; Base's own record goes with Base.
    ASSERT_NE(run.api.SYS_DlOpen("OpenGL32.dll"), nullptr);
    // The OpenGL module is left open on purpose. Its name has 12 characters and a closing zero,
    // hence 13 bytes, and it stands before its list record because the report goes from newest to
    // oldest.
    std::string report = run.stop();
    EXPECT_NE(report.find("Str: 'OpenGL32.dll' -> 13 bytes\nSYS_DlAddLib: register new module -> "),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Str: 'Base'"), std::string::npos) << report;
}

TEST(Loader, SystemLibraryByItsWindowsName) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v", "-debug-dlsymbols", "-debug-dlerrors"}));
    auto* dllInit = static_cast<void**>(dlsym(run.api.lib, "_dllInit"));
    ASSERT_NE(dllInit, nullptr);
    dlLib gl = run.api.SYS_DlOpen("OpenGL32.dll");
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 0);
    // The library has no dllInit, so Base's pointer stays null; the open still counts as a success
    // with code 0.
    EXPECT_EQ(*dllInit, nullptr);
    EXPECT_NE(run.api.SYS_DlGetProc(gl, "glGetString"), nullptr);
    EXPECT_EQ(run.api.SYS_DlGetProc(gl, "glNoSuchCall"), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 0); // a missing symbol sets no code
    dlLib glu = run.api.SYS_DlOpen("glu32.dll");
    ASSERT_NE(glu, nullptr);
    EXPECT_NE(run.api.SYS_DlGetProc(glu, "gluPerspective"), nullptr);
    std::string log = run.file("debug.log");
    // The lines show the order of the tries: the name in Modules with -w32.so added, then the
    // plain name, then the search for dllInit. The failed first try is logged only because of
    // -debug-dlerrors.
    EXPECT_NE(log.find("[dl] Load lib: Modules\\OpenGL32.dll-w32.so\n"
                       "[dl] failed, try OpenGL32.dll.\n"
                       "[dl] symbol not found: dllInit ("),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[dl] address: 0x"), std::string::npos);
    EXPECT_NE(log.find("[dl] symbol not found: glNoSuchCall ("), std::string::npos);
    EXPECT_EQ(run.api.SYS_DlClose(gl), 0);
    EXPECT_EQ(run.api.SYS_DlClose(glu), 0);
    // With both modules closed the list is empty again, so no record is left for the leak report.
    EXPECT_EQ(run.api.SYS_DlGetList(), nullptr);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Loader, MissingLibrariesAndBadArguments) {
    BaseRun run;
    ASSERT_TRUE(run.start({"-v"}));
    struct Case {
        const char* name;
        int err;
        std::string line;
    };
    const Case cases[] = {
        {"NoSuchModule", 200, "[dl] error: lib (NoSuchModule) not found.\n"},
        {"ddraw.dll", 200, "[dl] error: lib (ddraw.dll) not found.\n"},
        {"d3d8.dll", 200, "[dl] error: lib (d3d8.dll) not found.\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run.api.SYS_DlOpen(c.name), nullptr) << c.name;
        // Reading the code also clears it, so each round starts from 0 and cannot pass on the code
        // of the round before.
        EXPECT_EQ(run.api.errGetLastError(), c.err) << c.name;
        EXPECT_NE(run.file("debug.log").find(c.line), std::string::npos) << c.name;
    }
    // Without -debug-dlerrors the first failure is not logged.
    EXPECT_EQ(run.file("debug.log").find("[dl] failed, try"), std::string::npos);

    // A file that exists but is no library: the "unknown error" path.
    std::ofstream(run.dir + "/Broken-w32.so") << "not a library";
    std::string path = run.dir + "/Broken-w32.so";
    // Base gets the path with backslashes and has to turn them back to reach the file. If it did
    // not, the result would be 200 for a missing library instead of 201.
    for (char& ch : path)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(run.api.SYS_DlOpen(path.c_str()), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 201);
    EXPECT_NE(run.file("debug.log").find("[dl] error: unknown error ("), std::string::npos);

    // A missing or empty name gives 10. A null handle gives 202 from SYS_DlGetProc and
    // SYS_DlClose, but 10 from SYS_DlAddLib.
    EXPECT_EQ(run.api.SYS_DlOpen(nullptr), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    EXPECT_EQ(run.api.SYS_DlOpen(""), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    EXPECT_EQ(run.api.SYS_DlGetProc(nullptr, "x"), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 202);
    EXPECT_EQ(run.api.SYS_DlGetProc(run.api.lib, nullptr), nullptr);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    EXPECT_EQ(run.api.SYS_DlClose(nullptr), -1);
    EXPECT_EQ(run.api.errGetLastError(), 202);
    EXPECT_EQ(run.api.SYS_DlAddLib(nullptr, "x"), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    EXPECT_EQ(run.api.SYS_DlAddLib(run.api.lib, nullptr), -1);
    EXPECT_EQ(run.api.errGetLastError(), 10);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

TEST(Loader, CloseOfAnUnregisteredHandleStillReleasesIt) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    // This handle comes straight from dlopen, so Base has no record of it when it is asked to
    // close it.
    void* z = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(run.api.SYS_DlClose(z), 0);
    EXPECT_EQ(run.api.errGetLastError(), 0);
    // A registered library is unlinked from the list when it is closed.
    void* again = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    // SYS_DlAddLib records a handle that the caller opened, under a name the caller picks; it need
    // not be the file name. The close then has to free that record too.
    ASSERT_EQ(run.api.SYS_DlAddLib(again, "zlib"), 0);
    ASSERT_NE(run.api.SYS_DlGetList(), nullptr);
    EXPECT_EQ(run.api.SYS_DlClose(again), 0);
    EXPECT_EQ(run.api.SYS_DlGetList(), nullptr);
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

} // namespace
