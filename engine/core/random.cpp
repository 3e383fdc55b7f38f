/*
 * Wraps one shared 64-bit Mersenne Twister: each draw goes through Next, so the order of calls
 * fixes what every caller gets.
 */
#include "engine/core/random.h"

#include <random>

namespace qv {
namespace {
struct RandomState {
    uint64_t seed = 1;
    std::mt19937_64 engine{1};
};
RandomState& State() {
    static RandomState s;
    return s;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    State().seed = seed;
    State().engine.seed(seed);
}
uint64_t Random::seed() {
    return State().seed;
}
uint64_t Random::Next() {
    return State().engine();
}

int Random::Range(int min, int max) {
    // An empty range returns without drawing, leaving the sequence where it was.
    if (max <= min) return min;
    uint64_t span = uint64_t(int64_t(max) - min);
    return int(int64_t(min) + int64_t(Next() % span));
}

float Random::value() {
    // 53 bits over 2^53 - 1, so both ends are reachable.
    return float(double(Next() >> 11) * (1.0 / 9007199254740991.0));
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace qv
