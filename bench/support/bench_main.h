// The main of every benchmark program on Base: Base started from the runtime folder (in a fresh
// temporary current directory when `folderTag` is given), the benchmarks run (run_benchmarks.h),
// and Base stopped again.
#pragma once

#include "base_api.h"
#include "run_benchmarks.h"

#include <cstdio>
#include <string>

inline int runBenchmarksOnBase(BaseApi* api, const char* folderTag, int argc, char** argv) {
    std::string why = "no temporary folder";
    if ((folderTag && makeTempDir(folderTag, true).empty()) || !baseStart(api, {}, &why)) {
        fprintf(stderr, "cannot start Base: %s\n", why.c_str());
        return 1;
    }
    runBenchmarks(argc, argv);
    api->SYS_BaseDone();
    return 0;
}
