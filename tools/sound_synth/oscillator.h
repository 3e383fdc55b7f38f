#pragma once
// Band-limited oscillators and the one-call tone and noise generators recipes build on.
#include <cstdint>

#include "tools/sound_synth/rng.h"
#include "tools/sound_synth/signal.h"

namespace qv::synth {

enum class Wave {
    kSine,
    kSquare,  // pulse with a settable duty cycle; 0.5 is a square
    kSaw,
    kTriangle,
    kNoise,  // a new random level every cycle: pitched "chip" noise, white at high rates
};

/// One oscillator; call Next() once per sample with the current frequency. Square and saw use
/// polyBLEP corrections so high notes do not alias into harsh whistles.
class Oscillator {
public:
    explicit Oscillator(Wave wave, std::uint32_t seed = 1, double duty = 0.5)
        : wave_(wave), duty_(duty), rng_(seed), held_(rng_.Bipolar()) {}

    double Next(double hz);

private:
    Wave wave_;
    double duty_;
    double phase_ = 0.0;  // 0..1
    Rng rng_;
    double held_;
};

/// `seconds` of `wave` at frequency `hz` (a Param, so sweeps and vibrato go straight in).
Signal Tone(Wave wave, const Param& hz, double seconds, double duty = 0.5, std::uint32_t seed = 1);

/// `seconds` of white noise in [-1, 1) from `seed`.
Signal Noise(double seconds, std::uint32_t seed);

/// Random level changes `rate_hz` times a second, smoothly interpolated: the slow, irregular
/// swells of a crowd or the grain of a rip. Values in [lo, hi].
Param RandomWalk(double rate_hz, double lo, double hi, std::uint32_t seed);

}  // namespace qv::synth
