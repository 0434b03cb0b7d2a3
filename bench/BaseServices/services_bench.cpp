// Base's services against their peers, measured side by side in the same run; each reports both
// times and their ratio (peer time / our time: 1.0 is as fast as the peer):
//   SYS_MutexLock + SYS_MutexUnlock  vs  std::recursive_mutex lock + unlock (every log line and
//                                        every error-code change pays one such pair)
//   SYS_TimerGet                     vs  clock_gettime(CLOCK_MONOTONIC) (read once per frame)
#include "base_api.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

BaseApi api;

using Clock = std::chrono::steady_clock;

// Runs `ours` and `peer` alternately, many calls per timing, and reports their times and ratio.
template <typename Ours, typename Peer> void paired(benchmark::State& state, Ours ours, Peer peer) {
    constexpr int kBatch = 256;
    Clock::duration tOurs{}, tPeer{};
    for (auto _ : state) {
        auto a = Clock::now();
        for (int i = 0; i < kBatch; i++) ours();
        auto b = Clock::now();
        for (int i = 0; i < kBatch; i++) peer();
        auto c = Clock::now();
        tOurs += b - a;
        tPeer += c - b;
    }
    double n = static_cast<double>(state.iterations()) * kBatch;
    double ours_ns = std::chrono::duration<double, std::nano>(tOurs).count() / n;
    double peer_ns = std::chrono::duration<double, std::nano>(tPeer).count() / n;
    state.counters["ours_ns"] = ours_ns;
    state.counters["peer_ns"] = peer_ns;
    state.counters["ratio"] = ours_ns > 0 ? peer_ns / ours_ns : 0;
}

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
        });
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
        });
}
BENCHMARK(BM_ClockRead);

} // namespace

int main(int argc, char** argv) {
    std::string why;
    if (!baseStart(&api, {}, &why)) {
        fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    api.SYS_BaseDone();
    return 0;
}
