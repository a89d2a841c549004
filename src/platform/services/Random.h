#pragma once
// Seedable random numbers: an integer below a bound and a float in a range.
#include <cstdint>
#include <random>

namespace md {

class Random {
public:
    explicit Random(std::uint32_t seed = 20261223u) : engine(seed) {}
    void seed(std::uint32_t value) { engine.seed(value); }
    /// Integer in [0, bound); 0 when bound <= 0.
    int below(int bound) {
        if (bound <= 0) return 0;
        return std::uniform_int_distribution<int>(0, bound - 1)(engine);
    }
    /// Integer in [lo, hiExclusive).
    int range(int lo, int hiExclusive) { return lo + below(hiExclusive - lo); }
    /// Float in [lo, hi].
    float range(float lo, float hi) {
        if (hi <= lo) return lo;
        return std::uniform_real_distribution<float>(lo, hi)(engine);
    }

private:
    std::mt19937 engine;
};

} // namespace md
