/*
 * Builds struck tones, played notes and noise bursts the same way: generate the raw sound, then
 * shape it with an envelope.
 */
#include "tools/sound_synth/voices.h"

#include "tools/sound_synth/filter.h"

namespace qv::synth {

Signal Struck(double hz, double seconds, const std::vector<Partial>& partials, double attack_s) {
    Signal out = Silence(seconds);
    for (const Partial& p : partials) {
        Signal s = Tone(Wave::kSine, hz * p.ratio, seconds);
        Apply(s, Strike(attack_s, p.tau_s));
        Mix(out, s, 0.0, p.gain);
    }
    return out;
}

Signal Note(Wave wave, const Param& hz, double hold_s, const Adsr& adsr, double duty) {
    // The release is added to the length so the fade has samples to run in: hold 0.2 and release
    // 0.08 give 0.28 s.
    Signal s = Tone(wave, hz, hold_s + adsr.release, duty);
    return Apply(s, Envelope(adsr, hold_s));
}

Signal Burst(double center_hz, double q, double tau_s, double seconds, std::uint32_t seed) {
    Signal s = Noise(seconds, seed);
    BandPassFilter(s, center_hz, q);
    return Apply(s, Strike(0.0005, tau_s));
}

}  // namespace qv::synth
