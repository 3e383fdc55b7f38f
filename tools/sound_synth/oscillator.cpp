/*
 * Generates raw sound sources: periodic waves, white noise and slowly wandering levels. Tone
 * drives one Oscillator sample by sample, reading the frequency anew each time so it can sweep.
 * Random output depends only on the seed, so renders repeat exactly.
 */
#include "tools/sound_synth/oscillator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace qv::synth {
namespace {

// The polyBLEP residual that rounds off a step at phase 0 (dt = phase increment per sample).
double PolyBlep(double phase, double dt) {
    // Goes from -1 at the step to 0 one sample later; the branch below climbs from 0 to 1 just
    // before it. A square wave at phase 0 thus gives 1 - 1 = 0, the middle of its jump.
    if (phase < dt) {
        const double x = phase / dt;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - dt) {
        const double x = (phase - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

double Wrap(double phase) {
    return phase - std::floor(phase);
}

}  // namespace

double Oscillator::Next(double hz) {
    // The cap of half a cycle per sample means a single subtraction is enough to wrap the phase
    // below.
    const double dt = std::min(std::abs(hz) / kSampleRate, 0.5);
    double out = 0.0;
    switch (wave_) {
        case Wave::kSine:
            out = std::sin(2.0 * std::numbers::pi * phase_);
            break;
        case Wave::kSquare:
            out = phase_ < duty_ ? 1.0 : -1.0;
            out += PolyBlep(phase_, dt);
            // Shifts the phase so the falling edge at duty_ lands on 0, where PolyBlep expects a
            // step.
            out -= PolyBlep(Wrap(phase_ + 1.0 - duty_), dt);
            break;
        case Wave::kSaw:
            out = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
            break;
        case Wave::kTriangle:
            out = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
            break;
        case Wave::kNoise:
            out = held_;
            break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) {
        phase_ -= 1.0;
        held_ = rng_.Bipolar();
    }
    return out;
}

Signal Tone(Wave wave, const Param& hz, double seconds, double duty, std::uint32_t seed) {
    Oscillator osc(wave, seed, duty);
    Signal out(SampleCount(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = osc.Next(hz.At(static_cast<double>(i) / kSampleRate));
    }
    return out;
}

Signal Noise(double seconds, std::uint32_t seed) {
    Rng rng(seed);
    Signal out(SampleCount(seconds));
    for (double& s : out)
        s = rng.Bipolar();
    return out;
}

Param RandomWalk(double rate_hz, double lo, double hi, std::uint32_t seed) {
    // Knots drawn lazily and kept, so the curve can be read at any time in any order.
    struct Knots {
        Rng rng;
        std::vector<double> values;
        double At(std::size_t i) {
            while (values.size() <= i)
                values.push_back(rng.Uniform());
            return values[i];
        }
    };
    // Copies of the returned Param share these knots. They are drawn in index order, so a knot's
    // value does not depend on which time is read first.
    auto knots = std::make_shared<Knots>(Knots{Rng(seed), {}});
    return [=](double t) {
        // At 5 Hz, t = 0.3 gives x = 1.5: halfway from knot 1 to knot 2. Negative times read as 0.
        const double x = std::max(0.0, t) * rate_hz;
        const auto i = static_cast<std::size_t>(x);
        const double u = x - static_cast<double>(i);
        const double smooth = u * u * (3.0 - 2.0 * u);
        const double v = knots->At(i) + (knots->At(i + 1) - knots->At(i)) * smooth;
        return lo + (hi - lo) * v;
    };
}

}  // namespace qv::synth
