#pragma once
// Mono audio being built up by a sound recipe: samples as doubles in [-1, 1] at one fixed rate,
// plus the parameter type that lets any setting follow a curve over time.
#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qv::synth {

/// Every sound the game ships is mono at this rate.
inline constexpr int kSampleRate = 44100;

using Signal = std::vector<double>;

/// A setting that is either a constant or a curve over time (seconds from the start of the
/// signal it shapes). Recipes pass plain numbers where nothing moves.
class Param {
public:
    Param(double value) : value_(value) {}
    template <class F>
    requires std::invocable<const F&, double> &&(!std::convertible_to<F, double>)Param(F curve)
        : curve_(std::move(curve)) {}

    double At(double t) const { return curve_ ? curve_(t) : value_; }

private:
    double value_ = 0.0;
    std::function<double(double)> curve_;
};

/// Number of samples in `seconds` (rounded to the nearest sample).
int SampleCount(double seconds);
/// Length of `signal` in seconds.
double Duration(const Signal& signal);

/// A signal of `seconds` of silence.
Signal Silence(double seconds);
/// Adds `sound`, scaled by `gain`, into `into` starting `at_s` seconds in; grows `into` as needed.
void Mix(Signal& into, const Signal& sound, double at_s = 0.0, double gain = 1.0);
/// Multiplies every sample by `gain` at its time: envelopes, tremolo, fixed gains.
Signal& Apply(Signal& signal, const Param& gain);
/// Soft saturation (tanh) that adds weight to hits; `amount` 1 is gentle, 4 is heavy.
Signal& Drive(Signal& signal, double amount);

/// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(int midi_note);

/// How a glide moves between its two values.
enum class GlideShape {
    kLinear,
    kExponential,  // equal ratios per unit of time, an even pitch sweep; linear unless both ends >
                   // 0
    kEaseOut,      // fast at first, settling at the end
};

/// A curve from `from` to `to` over `seconds` (starting `delay_s` in), holding its end values.
Param Glide(double from, double to, double seconds, GlideShape shape = GlideShape::kExponential,
            double delay_s = 0.0);
/// `base` wobbled by a sine of `rate_hz`, `depth` as a ratio of the value (0.02 = ±2 %).
Param Vibrato(Param base, double rate_hz, Param depth);

}  // namespace qv::synth
