#pragma once
// The last step every sound goes through: DC removed, click-free fades, peak-normalised to
// -1 dBFS and rounded to 16-bit samples.
#include <cstdint>
#include <vector>

#include "tools/sound_synth/signal.h"

namespace qv::synth {

/// Peak level of every shipped sound: loud, with headroom for the mixer's resampling.
inline constexpr double kPeakDbfs = -1.0;

struct Mastering {
    double fade_in_s = 0.002;   // short enough to keep a hit's attack
    double fade_out_s = 0.015;  // long enough that a cut tail never clicks
};

std::vector<std::int16_t> Master(Signal signal, const Mastering& mastering = {});

}  // namespace qv::synth
