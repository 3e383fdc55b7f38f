/*
 * Turns a raw signal into 16-bit samples by filtering, fading, scaling and rounding, in that
 * order.
 */
#include "tools/sound_synth/master.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/sound_synth/filter.h"

namespace qv::synth {
namespace {

double FadeGain(double u) {
    return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(u, 0.0, 1.0));
}

}  // namespace

std::vector<std::int16_t> Master(Signal signal, const Mastering& mastering) {
    // Runs before the fades, since filtering afterwards would move the end samples off zero.
    HighPass(signal, 20.0);

    const std::size_t n = signal.size();
    // Capped at the signal's length so short or empty sounds stay in bounds.
    const std::size_t fade_in = std::min<std::size_t>(SampleCount(mastering.fade_in_s), n);
    const std::size_t fade_out = std::min<std::size_t>(SampleCount(mastering.fade_out_s), n);
    // Both fades reach exactly zero on the first and last sample.
    for (std::size_t i = 0; i < fade_in; ++i) {
        signal[i] *= FadeGain(static_cast<double>(i) / static_cast<double>(fade_in));
    }
    for (std::size_t i = 0; i < fade_out; ++i) {
        signal[n - 1 - i] *= FadeGain(static_cast<double>(i) / static_cast<double>(fade_out));
    }

    double peak = 0.0;
    for (double s : signal)
        peak = std::max(peak, std::abs(s));
    // Measured after the fades, so the loudest surviving sample lands at about 0.891 of full
    // scale, or 29204. Silence gets gain 0 instead of a division by zero.
    const double gain = peak > 0.0 ? std::pow(10.0, kPeakDbfs / 20.0) / peak : 0.0;

    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double v = std::clamp(std::round(signal[i] * gain * 32767.0), -32767.0, 32767.0);
        out[i] = static_cast<std::int16_t>(v);
    }
    return out;
}

}  // namespace qv::synth
