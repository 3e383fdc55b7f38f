#pragma once
// Instrument-like building blocks shared by several recipes: struck (bell, chime, metal) tones
// and played notes.
#include <vector>

#include "tools/sound_synth/envelope.h"
#include "tools/sound_synth/oscillator.h"

namespace qv::synth {

/// One sine component of a struck tone, at `ratio` times the base frequency.
struct Partial {
    double ratio;
    double gain;
    double tau_s;  // decay time constant: high partials die first, which reads as "struck"
};

/// Additive struck tone of `seconds` at `hz`: chimes with harmonic ratios, metal and bells with
/// inharmonic ones.
Signal Struck(double hz, double seconds, const std::vector<Partial>& partials,
              double attack_s = 0.001);

/// A played note: `wave` at `hz` shaped by `adsr`, key held `hold_s`; lasts hold + release.
Signal Note(Wave wave, const Param& hz, double hold_s, const Adsr& adsr, double duty = 0.5);

/// A short burst of filtered noise: band-passed at `center_hz`, struck with `tau_s` decay.
Signal Burst(double center_hz, double q, double tau_s, double seconds, std::uint32_t seed);

}  // namespace qv::synth
