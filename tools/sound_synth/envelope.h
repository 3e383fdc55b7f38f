#pragma once
// Amplitude envelopes, as Params to pass to Apply() or to any other setting.
#include "tools/sound_synth/signal.h"

namespace qv::synth {

/// Attack, decay and release in seconds; sustain as a level (0..1).
struct Adsr {
    double attack = 0.005;
    double decay = 0.05;
    double sustain = 0.7;
    double release = 0.1;
};

/// The level of `adsr` for a note held `hold_s` seconds (release starts then; the note is
/// silent from hold_s + release on). Attack and decay curves are linear, release exponential-ish
/// (squared) so tails fade out smoothly.
Param Envelope(const Adsr& adsr, double hold_s);

/// A struck sound: a linear rise over `attack_s`, then exponential decay with time constant
/// `tau_s` (the level falls to 37 % every tau), starting `delay_s` in.
Param Strike(double attack_s, double tau_s, double delay_s = 0.0);

/// A smooth swell: raised-cosine rise over `rise_s`, flat, raised-cosine fall over the last
/// `fall_s` of `seconds`.
Param Swell(double rise_s, double fall_s, double seconds);

}  // namespace qv::synth
