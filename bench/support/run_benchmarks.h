// Google Benchmark's run with our console output or a reporter of the program's own: the middle
// of every benchmark program's main.
#pragma once

#include <benchmark/benchmark.h>

inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
    benchmark::Initialize(&argc, argv);
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
