/*
 * Per-sample filters that carry their state from one call to the next, plus wrappers that run a
 * fresh one over a whole signal.
 */
#include "tools/sound_synth/filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::synth {
namespace {

// Keep cutoffs where the filters stay stable and meaningful.
double ClampHz(double hz) {
    // The upper limit stays below half the sample rate, where the tangent in BandPass would blow
    // up.
    return std::clamp(hz, 10.0, 0.45 * kSampleRate);
}

// Edits the signal in place and returns it for chaining. The filter is taken by value, so each run
// starts from zero state.
template <class Filter, class... Extra>
Signal& Run(Signal& signal, Filter filter, const Param& hz, Extra... extra) {
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal[i] =
            filter.Process(signal[i], hz.At(static_cast<double>(i) / kSampleRate), extra...);
    }
    return signal;
}

}  // namespace

double OnePoleLowPass::Process(double x, double cutoff_hz) {
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * ClampHz(cutoff_hz) / kSampleRate);
    y_ += a * (x - y_);
    return y_;
}

double OnePoleHighPass::Process(double x, double cutoff_hz) {
    // Whatever the low pass lets through is removed, leaving the rest.
    return x - low_.Process(x, cutoff_hz);
}

double BandPass::Process(double x, double center_hz, double q) {
    // Trapezoidal state-variable filter: stays stable while the centre sweeps.
    const double g = std::tan(std::numbers::pi * ClampHz(center_hz) / kSampleRate);
    // The floor on q prevents a division by zero.
    const double k = 1.0 / std::max(q, 0.1);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    // Scaling by k cancels the resonance's gain, so the centre comes out at unity whatever q is.
    return k * v1;
}

Signal& LowPass(Signal& signal, const Param& cutoff_hz) {
    return Run(signal, OnePoleLowPass{}, cutoff_hz);
}

Signal& HighPass(Signal& signal, const Param& cutoff_hz) {
    return Run(signal, OnePoleHighPass{}, cutoff_hz);
}

Signal& BandPassFilter(Signal& signal, const Param& center_hz, double q) {
    return Run(signal, BandPass{}, center_hz, q);
}

}  // namespace qv::synth
