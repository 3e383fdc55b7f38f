#pragma once
// The synthesiser's own random source: a fixed-seed xorshift, so every noise burst is the same on
// every run and regenerating the sounds gives the same bytes.
#include <cstdint>

namespace qv::synth {

class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}

    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    /// Uniform in [0, 1), from the top 24 bits (exact in a double).
    double Uniform() { return static_cast<double>(Next() >> 8) * (1.0 / 16777216.0); }
    /// Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    /// Uniform in [-1, 1).
    double Bipolar() { return 2.0 * Uniform() - 1.0; }

private:
    std::uint32_t state_;
};

}  // namespace qv::synth
