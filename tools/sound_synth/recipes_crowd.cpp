// The cheering crowd: chatter in voice-formant noise bands, "woo" cheers gliding up, and
// applause, all under one swell.
#include "tools/sound_synth/envelope.h"
#include "tools/sound_synth/filter.h"
#include "tools/sound_synth/recipe_list.h"
#include "tools/sound_synth/voices.h"

namespace qv::synth::recipes {

Signal Crowd() {
    constexpr double kLength = 2.3;
    Signal s = Silence(kLength);

    // Chatter: each band swells on its own, so the whole never sounds like steady hiss.
    struct Band {
        double hz, gain, swell_hz;
    };
    const Band bands[] = {
        {450, 1.0, 5.0}, {800, 0.9, 6.5}, {1300, 0.7, 7.5}, {2100, 0.45, 6.0}, {3000, 0.3, 8.0}};
    std::uint32_t seed = 700;
    for (const Band& band : bands) {
        Signal chatter = Noise(kLength, ++seed);
        BandPassFilter(chatter, band.hz, 2.5);
        Apply(chatter, RandomWalk(band.swell_hz, 0.25, 1.0, ++seed));
        Mix(s, chatter, 0.0, band.gain);
    }

    // Cheers: a few voices shouting "woo", each gliding up and wavering.
    Rng rng(750);
    for (int i = 0; i < 8; ++i) {
        const double at = rng.Range(0.1, 1.3);
        const double length = rng.Range(0.7, 1.2);
        const double hz = rng.Range(250.0, 500.0);
        Signal voice =
            Tone(Wave::kSaw, Vibrato(Glide(hz, hz * 1.3, 0.4), rng.Range(5.0, 6.5), 0.015), length);
        BandPassFilter(voice, rng.Range(750.0, 1000.0), 1.5);
        LowPass(voice, 2500.0);
        Apply(voice, Swell(0.15, 0.4, length));
        Mix(s, voice, at, 0.35);
    }

    // Applause: sharp, band-limited claps scattered through the cheer.
    for (int i = 0; i < 70; ++i) {
        // One draw a statement: the order of a call's arguments is the compiler's choice.
        const double at = rng.Range(0.05, kLength - 0.1);
        const double gain = rng.Range(0.2, 0.5);
        const double hz = rng.Range(1200.0, 2000.0);
        Mix(s, Burst(hz, 1.0, 0.005, 0.02, 800 + i), at, gain);
    }

    Apply(s, RandomWalk(2.0, 0.65, 1.0, 760));
    return Apply(s, Swell(0.35, 0.6, kLength));
}

}  // namespace qv::synth::recipes
