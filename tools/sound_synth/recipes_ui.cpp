// Taps, clicks, pickups and rewards: short, bright and never tiring when repeated.
#include "tools/sound_synth/envelope.h"
#include "tools/sound_synth/filter.h"
#include "tools/sound_synth/recipe_list.h"
#include "tools/sound_synth/voices.h"

namespace qv::synth::recipes {
namespace {

// Half square, half sine: the square's edge without its buzz.
Signal CoinTone(double hz, double hold_s, const Adsr& adsr) {
    Signal s = Note(Wave::kSquare, hz, hold_s, adsr, 0.5);
    Mix(s, Note(Wave::kSine, hz, hold_s, adsr), 0.0, 1.2);
    return LowPass(s, 6000.0);
}

}  // namespace

Signal Bubble() {
    // A sine whose pitch shoots up as it pops, with an octave above for sparkle.
    constexpr double kLength = 0.16;
    Signal pop = Tone(Wave::kSine, Glide(380.0, 1500.0, 0.11), kLength);
    Apply(pop, Strike(0.004, 0.045));
    Signal shine = Tone(Wave::kTriangle, Glide(760.0, 3000.0, 0.11), kLength);
    Apply(shine, Strike(0.002, 0.03));
    Mix(pop, shine, 0.0, 0.25);
    return pop;
}

Signal Collect() {
    // The classic coin: B5 then a ringing E6.
    Signal s = Silence(0.42);
    Mix(s, CoinTone(NoteHz(83), 0.07, {0.002, 0.02, 0.8, 0.01}));
    Mix(s, CoinTone(NoteHz(88), 0.05, {0.002, 0.05, 0.6, 0.28}), 0.075);
    return s;
}

Signal Collect02() {
    // Soft whoosh: noise through a band sweeping up, on a gentle swell, with a quiet click.
    constexpr double kLength = 0.22;
    Signal air = Noise(kLength, 202);
    BandPassFilter(air, Glide(700.0, 3200.0, 0.18), 1.5);
    Apply(air, Envelope({0.07, 0.05, 0.6, 0.09}, 0.12));
    Signal click = Tone(Wave::kSine, 1600.0, 0.03);
    Apply(click, Strike(0.001, 0.006));
    Mix(air, click, 0.0, 0.4);
    return air;
}

Signal Collect03() {
    // A tiny blip that drops a tone as it dies.
    Signal s = Tone(Wave::kSine, Glide(1320.0, 1180.0, 0.05), 0.07);
    Mix(s, Tone(Wave::kTriangle, Glide(2640.0, 2360.0, 0.05), 0.07), 0.0, 0.15);
    return Apply(s, Strike(0.002, 0.018));
}

Signal Collect04() {
    // A C-major chime run up to C7, then a scatter of high sparkles.
    const std::vector<Partial> chime = {{1.0, 1.0, 0.35}, {2.0, 0.3, 0.15}, {3.0, 0.12, 0.08}};
    Signal s = Silence(0.9);
    const int notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        Mix(s, Struck(NoteHz(notes[i]), 0.7, chime), 0.06 * i, 0.5);
    Rng rng(404);
    for (int i = 0; i < 10; ++i) {
        const double at = rng.Range(0.15, 0.7);
        Mix(s, Struck(rng.Range(3000.0, 7000.0), 0.15, {{1.0, 1.0, 0.03}}), at, 0.12);
    }
    return s;
}

Signal Diamond() {
    // Played dozens of times while coins count up: a very short high ping (E7) with a glassy,
    // slightly inharmonic overtone.
    return Struck(NoteHz(100), 0.1, {{1.0, 1.0, 0.025}, {2.76, 0.25, 0.012}, {2.0, 0.2, 0.015}});
}

Signal Hit06() {
    // A light tap: a bright noise tick over a short falling tone.
    Signal s = Burst(2200.0, 2.0, 0.008, 0.08, 606);
    Signal body = Tone(Wave::kSine, Glide(900.0, 500.0, 0.03), 0.08);
    Apply(body, Strike(0.001, 0.015));
    Mix(s, body, 0.0, 0.6);
    return s;
}

}  // namespace qv::synth::recipes
