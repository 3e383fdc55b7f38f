/*
 * Each function returns a closure that maps time in seconds to a level, holding copies of its
 * settings so it can outlive the call.
 */
#include "tools/sound_synth/envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::synth {
namespace {

double RaisedCosine(double u) {
    return 0.5 - 0.5 * std::cos(std::numbers::pi * u);
}

}  // namespace

Param Envelope(const Adsr& adsr, double hold_s) {
    return [adsr, hold_s](double t) {
        auto held = [&](double time) {
            if (time < adsr.attack) return time / adsr.attack;
            const double d = time - adsr.attack;
            if (d < adsr.decay) return 1.0 + (adsr.sustain - 1.0) * (d / adsr.decay);
            return adsr.sustain;
        };
        if (t < 0.0) return 0.0;
        if (t < hold_s) return held(t);
        // A release of zero or less counts as already finished, which also avoids dividing by
        // zero.
        const double r = adsr.release <= 0.0 ? 1.0 : (t - hold_s) / adsr.release;
        if (r >= 1.0) return 0.0;
        // Starts from the level actually reached: with an attack of 0.005, a hold of 0.0025
        // releases from 0.5, not from sustain. Halfway through, a quarter of it remains.
        return held(hold_s) * (1.0 - r) * (1.0 - r);
    };
}

Param Strike(double attack_s, double tau_s, double delay_s) {
    return [=](double t) {
        const double local = t - delay_s;
        if (local < 0.0) return 0.0;
        if (local < attack_s) return local / attack_s;
        return std::exp(-(local - attack_s) / tau_s);
    };
}

Param Swell(double rise_s, double fall_s, double seconds) {
    return [=](double t) {
        if (t <= 0.0 || t >= seconds) return 0.0;
        // Rise is tested first, so it wins where the two ramps overlap.
        if (t < rise_s) return RaisedCosine(t / rise_s);
        const double left = seconds - t;
        if (left < fall_s) return RaisedCosine(left / fall_s);
        return 1.0;
    };
}

}  // namespace qv::synth
