/*
 * Supplies the sample buffers and time curves that sound recipes are built from. A curve is a
 * closure evaluated at a time in seconds, and Apply turns each sample index into such a time, so
 * time zero is the buffer's own first sample and not its place in a later mix. Apply and Drive
 * work in place and return the same buffer for chaining.
 */
#include "tools/sound_synth/signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::synth {

int SampleCount(double seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * kSampleRate)));
}

double Duration(const Signal& signal) {
    return static_cast<double>(signal.size()) / kSampleRate;
}

Signal Silence(double seconds) {
    return Signal(SampleCount(seconds), 0.0);
}

void Mix(Signal& into, const Signal& sound, double at_s, double gain) {
    // SampleCount clamps at zero, so a negative start time mixes from the first sample.
    const std::size_t start = SampleCount(at_s);
    if (into.size() < start + sound.size()) into.resize(start + sound.size(), 0.0);
    for (std::size_t i = 0; i < sound.size(); ++i)
        into[start + i] += gain * sound[i];
}

Signal& Apply(Signal& signal, const Param& gain) {
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal[i] *= gain.At(static_cast<double>(i) / kSampleRate);
    }
    return signal;
}

Signal& Drive(Signal& signal, double amount) {
    // Divide by tanh(amount) so a full-scale peak stays full scale.
    const double norm = 1.0 / std::tanh(amount);
    for (double& s : signal)
        s = std::tanh(s * amount) * norm;
    return signal;
}

double NoteHz(int midi_note) {
    return 440.0 * std::exp2((midi_note - 69) / 12.0);
}

Param Glide(double from, double to, double seconds, GlideShape shape, double delay_s) {
    return [=](double t) {
        // A zero or negative length skips the division and holds the end value throughout, even
        // before the delay has passed.
        const double u = seconds <= 0.0 ? 1.0 : std::clamp((t - delay_s) / seconds, 0.0, 1.0);
        // From 200 to 800 at u = 0.5, linear gives 500, exponential 400 and ease-out 650.
        switch (shape) {
            case GlideShape::kLinear:
                return from + (to - from) * u;
            case GlideShape::kExponential:
                // Ratios need both ends above zero; anything else glides linearly.
                if (from > 0.0 && to > 0.0) return from * std::pow(to / from, u);
                return from + (to - from) * u;
            case GlideShape::kEaseOut:
                return from + (to - from) * (1.0 - (1.0 - u) * (1.0 - u));
        }
        return to;
    };
}

Param Vibrato(Param base, double rate_hz, Param depth) {
    return [base = std::move(base), rate_hz, depth = std::move(depth)](double t) {
        return base.At(t) * (1.0 + depth.At(t) * std::sin(2.0 * std::numbers::pi * rate_hz * t));
    };
}

}  // namespace qv::synth
