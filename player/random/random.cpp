// The player's pseudo-random generator: a 64-bit linear congruential generator (Knuth's MMIX
// constants) with a fixed seed, the high bits taken for the result. Small, fast and the same on
// every platform.
#include "random/random.h"

namespace {
constexpr uint64_t kSeed = 0x853c49e6748fea9bULL;
uint64_t state = kSeed;
} // namespace

void RandomReset() {
    state = kSeed;
}

int32_t RandomInt(int32_t n) {
    if (n <= 0) return 0;
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The high 32 bits are the well-mixed ones; scale to [0, n) without modulo bias to speak of.
    uint64_t hi = state >> 32;
    return static_cast<int32_t>((hi * static_cast<uint64_t>(n)) >> 32);
}
