// The side-by-side measurement every benchmark of ours uses: our call and its peer run in the
// same iteration, in alternating order (neither side always finds the caches warmed by the other),
// and the benchmark reports both times and their ratio (peer time / our time: 1.0 is as fast as
// the peer, above 1 faster).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

// `batch` calls of each side per timing (for calls too short to time one by one); `bytes`, when
// set, is what one call of each side processes.
template <typename Ours, typename Peer>
void paired(benchmark::State& state, Ours ours, Peer peer, int batch = 1, int64_t bytes = 0) {
    using Clock = std::chrono::steady_clock;
    Clock::duration tOurs{}, tPeer{};
    bool oursFirst = true;
    for (auto _ : state) {
        const auto a = Clock::now();
        for (int i = 0; i < batch; i++)
            oursFirst ? ours() : peer();
        const auto b = Clock::now();
        for (int i = 0; i < batch; i++)
            oursFirst ? peer() : ours();
        const auto c = Clock::now();
        tOurs += oursFirst ? b - a : c - b;
        tPeer += oursFirst ? c - b : b - a;
        oursFirst = !oursFirst;
    }
    const double n = static_cast<double>(state.iterations()) * batch;
    const double ours_ns = std::chrono::duration<double, std::nano>(tOurs).count() / n;
    const double peer_ns = std::chrono::duration<double, std::nano>(tPeer).count() / n;
    state.counters["ours_ns"] = ours_ns;
    state.counters["peer_ns"] = peer_ns;
    state.counters["ratio"] = ours_ns > 0 ? peer_ns / ours_ns : 0;
    if (bytes) state.SetBytesProcessed(state.iterations() * bytes * 2);
}
