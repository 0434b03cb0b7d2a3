// The main of every benchmark program on Base: Base started from the runtime folder (in a fresh
// temporary current directory when `folderTag` is given), Google Benchmark's run with our console
// output or a reporter of the program's own, and Base stopped again.
#pragma once

#include "base_api.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
    benchmark::Initialize(&argc, argv);
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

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
