#pragma once
// The one random source of the game, so seeded runs and replays repeat exactly.
#include <cstdint>

namespace qv {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t seed();
    /// [min, max) for ints.
    static int Range(int min, int max);
    /// [min, max] for floats.
    static float Range(float min, float max);
    /// [0, 1].
    static float value();
    static uint64_t Next();
};

}  // namespace qv
