// Bells, jingles and stings: short musical phrases in C major, tuned to A4 = 440 Hz.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/sound_synth/envelope.h"
#include "tools/sound_synth/filter.h"
#include "tools/sound_synth/recipe_list.h"
#include "tools/sound_synth/voices.h"

namespace qv::synth::recipes {
namespace {

// Bright chip lead: a narrow pulse and a saw, with the filter closing after the attack.
Signal Lead(const Param& hz, double hold_s, const Adsr& adsr) {
    Signal s = Note(Wave::kSquare, hz, hold_s, adsr, 0.25);
    Mix(s, Note(Wave::kSaw, hz, hold_s, adsr), 0.0, 0.5);
    return LowPass(s, Glide(7000.0, 2500.0, 0.2));
}

// Brass-like chord voice: two slightly detuned saws through a filter that opens with a "blat".
Signal Brass(double hz, double hold_s, const Adsr& adsr) {
    Signal s = Note(Wave::kSaw, hz * 1.003, hold_s, adsr);
    Mix(s, Note(Wave::kSaw, hz * 0.997, hold_s, adsr));
    const Param cutoff = [](double t) {
        return t < 0.04 ? 800.0 + 4200.0 * (t / 0.04)
                        : 2500.0 + 2500.0 * std::exp(-(t - 0.04) / 0.1);
    };
    LowPass(s, cutoff);
    return LowPass(s, cutoff);
}

// Trombone-ish "wah": the filter opens and closes over the note, the pitch sags at the end.
Signal Wah(double hz, double hold_s, double vibrato_depth, double sag) {
    const Adsr adsr{0.03, 0.08, 0.8, 0.08};
    const double length = hold_s + adsr.release;
    const Param pitch =
        Vibrato(Glide(hz, hz * sag, length * 0.6, GlideShape::kExponential, length * 0.4), 5.0,
                vibrato_depth);
    Signal s = Note(Wave::kSaw, pitch, hold_s, adsr);
    Mix(s, Note(Wave::kSquare, pitch, hold_s, adsr), 0.0, 0.4);
    const Param mouth = [length](double t) {
        return 350.0 + 1500.0 * std::sin(std::numbers::pi * std::clamp(t / length, 0.0, 1.0));
    };
    LowPass(s, mouth);
    return LowPass(s, mouth);
}

const std::vector<Partial> kBell = {
    {1.0, 1.0, 0.7}, {2.0, 0.35, 0.35}, {3.0, 0.15, 0.2}, {4.2, 0.08, 0.12}};

}  // namespace

Signal DingDong() {
    // Ding (E5) then dong (C5), the first still ringing under the second.
    Signal s = Silence(1.3);
    Mix(s, Struck(NoteHz(76), 1.3, kBell));
    Mix(s, Struck(NoteHz(72), 0.92, kBell), 0.38, 0.75);
    return s;
}

Signal LevelUp() {
    // C5 E5 G5 C6 arpeggio landing on a held C-major chord with a little vibrato.
    Signal s = Silence(1.1);
    const int run[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        Mix(s, Lead(NoteHz(run[i]), 0.07, {0.003, 0.03, 0.7, 0.03}), 0.07 * i);
    for (int note : {84, 88, 91}) {
        Mix(s,
            Lead(Vibrato(NoteHz(note), 6.0, Glide(0.0, 0.006, 0.3, GlideShape::kLinear)), 0.5,
                 {0.004, 0.1, 0.6, 0.3}),
            0.28, 0.6);
    }
    return s;
}

Signal Lose() {
    // Wah, wah, wah, waaah: G4, F#4, F4, then a long sagging E4.
    Signal s = Silence(1.55);
    const int fall[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        Mix(s, Wah(NoteHz(fall[i]), 0.22, 0.0, 0.97), 0.3 * i);
    Mix(s, Wah(NoteHz(64), 0.52, 0.025, 0.92), 0.9);
    return s;
}

Signal Win() {
    // G5 C6 E6 G6 - E6 G6, over a C bass and a C-major pad, with a sparkle at the end.
    Signal s = Silence(1.5);
    struct Step {
        int note;
        double at, hold;
    };
    const Step melody[] = {{79, 0.0, 0.08}, {84, 0.1, 0.08},  {88, 0.2, 0.08},
                           {91, 0.3, 0.18}, {88, 0.52, 0.08}, {91, 0.62, 0.5}};
    for (const Step& m : melody) {
        Signal note = Note(Wave::kSquare, Vibrato(NoteHz(m.note), 6.0, m.hold > 0.3 ? 0.005 : 0.0),
                           m.hold, {0.003, 0.05, 0.6, 0.2});
        Mix(note, Note(Wave::kTriangle, NoteHz(m.note), m.hold, {0.003, 0.05, 0.6, 0.2}));
        Mix(s, LowPass(note, 5000.0), m.at, 0.5);
    }
    Mix(s, Note(Wave::kTriangle, NoteHz(48), 0.18, {0.005, 0.05, 0.8, 0.05}), 0.3, 0.3);
    Mix(s, Note(Wave::kTriangle, NoteHz(48), 0.5, {0.005, 0.1, 0.7, 0.25}), 0.62, 0.3);
    for (int note : {72, 76, 79}) {
        Mix(s, Note(Wave::kTriangle, NoteHz(note), 0.5, {0.02, 0.1, 0.7, 0.25}), 0.62, 0.2);
    }
    Rng rng(191);
    for (int i = 0; i < 6; ++i) {
        Mix(s, Struck(rng.Range(3500.0, 6500.0), 0.2, {{1.0, 1.0, 0.04}}), 0.7 + 0.08 * i, 0.15);
    }
    return s;
}

Signal Win01() {
    // Ta-daa: a short G-major hit, then a full C-major brass chord.
    Signal s = Silence(0.75);
    for (int note : {67, 71, 74})
        Mix(s, Brass(NoteHz(note), 0.08, {0.005, 0.03, 0.8, 0.03}), 0.0, 0.3);
    for (int note : {72, 76, 79, 84}) {
        Mix(s, Brass(NoteHz(note), 0.35, {0.01, 0.1, 0.7, 0.25}), 0.12, 0.3);
    }
    return s;
}

Signal Win02() {
    // Revive: a harp glissando up the C pentatonic, a rising airy whoosh and a shimmering pad.
    constexpr double kLength = 1.9;
    Signal s = Silence(kLength);
    const int gliss[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96, 98, 100};
    for (int i = 0; i < 13; ++i) {
        Mix(s, Struck(NoteHz(gliss[i]), 0.8, {{1.0, 1.0, 0.25}, {2.0, 0.25, 0.1}}), 0.07 * i, 0.35);
    }
    Signal air = Noise(1.5, 221);
    BandPassFilter(air, Glide(400.0, 6000.0, 1.3), 3.0);
    Apply(air, Swell(0.5, 0.5, 1.5));
    Mix(s, air, 0.0, 0.5);
    Signal pad = Silence(1.8);
    for (int note : {72, 79, 84})
        Mix(pad, Tone(Wave::kSine, NoteHz(note), 1.8));
    Apply(pad, [](double t) { return 0.75 + 0.25 * std::sin(2.0 * std::numbers::pi * 8.0 * t); });
    Apply(pad, Swell(0.6, 0.6, 1.8));
    Mix(s, pad, 0.0, 0.12);
    Rng rng(222);
    for (int i = 0; i < 8; ++i) {
        const double at = rng.Range(0.9, 1.6);
        const double hz = rng.Range(5000.0, 8000.0);
        Mix(s, Struck(hz, 0.15, {{1.0, 1.0, 0.03}}), at, 0.1);
    }
    s.resize(SampleCount(kLength));
    return s;
}

}  // namespace qv::synth::recipes
