// Base's services against their peers, measured side by side in the same run; each reports both
// times and their ratio (peer time / our time: 1.0 is as fast as the peer):
//   SYS_MutexLock + SYS_MutexUnlock  vs  std::recursive_mutex lock + unlock (every log line and
//                                        every error-code change pays one such pair)
//   SYS_TimerGet                     vs  clock_gettime(CLOCK_MONOTONIC) (read once per frame)
#include "base_api.h"
#include "bench_main.h"
#include "paired.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

BaseApi api;

constexpr int kBatch = 256; // calls per timing: each call takes a few nanoseconds

void BM_MutexPair(benchmark::State& state) {
    SYS_Mutex_t m = api.SYS_MutexCreate();
    std::recursive_mutex peer;
    paired(
        state,
        [&] {
            api.SYS_MutexLock(m);
            api.SYS_MutexUnlock(m);
        },
        [&] {
            peer.lock();
            peer.unlock();
        },
        kBatch);
    api.SYS_MutexDestroy(m);
}
BENCHMARK(BM_MutexPair);

void BM_ClockRead(benchmark::State& state) {
    paired(
        state, [] { benchmark::DoNotOptimize(api.SYS_TimerGet()); },
        [] {
            timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            benchmark::DoNotOptimize(ts);
        },
        kBatch);
}
BENCHMARK(BM_ClockRead);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksOnBase(&api, nullptr, argc, argv);
}
