// Hits, blasts and cuts: a fast attack, a low body and a quick tail.
#include <cmath>

#include "tools/sound_synth/envelope.h"
#include "tools/sound_synth/filter.h"
#include "tools/sound_synth/recipe_list.h"
#include "tools/sound_synth/voices.h"

namespace qv::synth::recipes {

Signal Block() {
    // Hard and wooden: a short thud, a ringing knock band around 650 Hz and a sharp click.
    constexpr double kLength = 0.22;
    Signal s = Tone(Wave::kSine, Glide(190.0, 95.0, 0.06, GlideShape::kEaseOut), kLength);
    Apply(s, Strike(0.001, 0.05));
    Mix(s, Burst(650.0, 8.0, 0.035, kLength, 11), 0.0, 1.2);
    Signal click = Noise(0.02, 12);
    HighPass(click, 3000.0);
    Apply(click, Strike(0.0002, 0.004));
    Mix(s, click, 0.0, 0.6);
    return Drive(s, 2.0);
}

Signal Punch() {
    // Soft and heavy: a deep thump under a dull, low-passed smack.
    constexpr double kLength = 0.28;
    Signal s = Tone(Wave::kSine, Glide(120.0, 45.0, 0.12), kLength);
    Apply(s, Strike(0.002, 0.08));
    Signal smack = Noise(kLength, 21);
    LowPass(smack, 1800.0);
    LowPass(smack, 1800.0);
    Apply(smack, Strike(0.001, 0.025));
    Mix(s, smack, 0.0, 1.6);
    return Drive(s, 3.0);
}

Signal Hit03() {
    // Metal: inharmonic partials of a struck plate plus a hard tick.
    constexpr double kLength = 0.35;
    Signal s = Struck(587.0, kLength,
                      {{1.0, 1.0, 0.18},
                       {1.47, 0.7, 0.12},
                       {2.09, 0.6, 0.1},
                       {2.56, 0.45, 0.07},
                       {3.39, 0.35, 0.05},
                       {4.31, 0.3, 0.04}});
    Signal tick = Noise(0.02, 31);
    HighPass(tick, 4000.0);
    Apply(tick, Strike(0.0002, 0.003));
    Mix(s, tick, 0.0, 0.8);
    return s;
}

Signal Explosion() {
    // A noise blast whose brightness closes down, a rumble and a sub boom, pushed into saturation.
    constexpr double kLength = 1.3;
    Signal s = Noise(kLength, 41);
    LowPass(s, Glide(7000.0, 250.0, 0.6));
    LowPass(s, Glide(7000.0, 250.0, 0.6));
    Apply(s, Strike(0.003, 0.28));
    Signal rumble = Tone(Wave::kNoise, 180.0, kLength, 0.5, 42);
    LowPass(rumble, 400.0);
    Apply(rumble, Strike(0.01, 0.4));
    Mix(s, rumble, 0.0, 0.6);
    Signal boom = Tone(Wave::kSine, Glide(95.0, 32.0, 0.6), kLength);
    Apply(boom, Strike(0.002, 0.3));
    Mix(s, boom, 0.0, 1.2);
    return Drive(s, 2.5);
}

Signal Firework() {
    // A rising whistle with hiss, the pop at its top, then fading crackles.
    constexpr double kLength = 1.6;
    constexpr double kPopAt = 0.62;
    const Param whistle_hz = Vibrato(Glide(900.0, 2400.0, 0.6), 7.0, 0.01);
    const Param rise = Envelope({0.05, 0.1, 0.7, 0.05}, 0.55);
    Signal s = Tone(Wave::kSine, whistle_hz, 0.62);
    Apply(s, rise);
    Signal hiss = Noise(0.62, 51);
    BandPassFilter(hiss, Glide(1500.0, 4000.0, 0.6), 2.0);
    Apply(hiss, rise);
    Mix(s, hiss, 0.0, 0.7);
    Apply(s, 0.5);

    Signal pop = Noise(0.5, 52);
    LowPass(pop, 5000.0);
    Apply(pop, Strike(0.001, 0.08));
    Signal thump = Tone(Wave::kSine, Glide(150.0, 55.0, 0.15), 0.5);
    Apply(thump, Strike(0.001, 0.1));
    Mix(pop, thump, 0.0, 1.0);
    Mix(s, Drive(pop, 2.0), kPopAt);

    Rng rng(53);
    for (int i = 0; i < 40; ++i) {
        const double at = rng.Range(kPopAt + 0.08, kLength - 0.05);
        Signal crack = Noise(0.006, 1000 + i);
        HighPass(crack, 2000.0);
        Apply(crack, Strike(0.0002, 0.002));
        Mix(s, crack, at, 0.35 * std::exp(-(at - kPopAt) / 0.4));
    }
    s.resize(SampleCount(kLength));
    return s;
}

Signal Tearing() {
    // A rip: noise in a band sliding up, chopped by fast irregular grain, with a thin swish.
    constexpr double kLength = 0.45;
    Signal s = Noise(kLength, 61);
    BandPassFilter(s, Glide(1200.0, 3800.0, 0.4), 1.2);
    const Param grain = RandomWalk(140.0, 0.1, 1.0, 62);
    Apply(s, [grain](double t) {
        const double g = grain.At(t);
        return g * g;
    });
    Apply(s, Envelope({0.015, 0.05, 0.8, 0.12}, 0.33));
    Signal swish = Noise(kLength, 63);
    HighPass(swish, 5000.0);
    Apply(swish, Strike(0.005, 0.05));
    Mix(s, swish, 0.0, 0.3);
    return Drive(s, 2.0);  // squash the grain's spikes so the rip reads loud and gritty
}

}  // namespace qv::synth::recipes
