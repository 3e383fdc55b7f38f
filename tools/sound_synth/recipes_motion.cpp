// Springs and jumps: pitch that moves.
#include "tools/sound_synth/envelope.h"
#include "tools/sound_synth/filter.h"
#include "tools/sound_synth/recipe_list.h"
#include "tools/sound_synth/voices.h"

namespace qv::synth::recipes {

Signal Jump02() {
    // Boing-up: a square sweeping up an octave and a half with a springy wobble on top.
    Signal s = Note(Wave::kSquare, Vibrato(Glide(200.0, 640.0, 0.22), 22.0, 0.05), 0.2,
                    {0.004, 0.05, 0.7, 0.08});
    LowPass(s, 3500.0);
    return LowPass(s, 3500.0);
}

Signal Spring() {
    // A kicker pad's boing: a twangy tone whose pitch wobbles hard, the wobble settling as it
    // rings.
    constexpr double kLength = 0.55;
    const Param hz = Vibrato(Glide(180.0, 260.0, 0.5), 14.0, Glide(0.35, 0.02, 0.5));
    Signal s = Tone(Wave::kTriangle, hz, kLength);
    Mix(s, Tone(Wave::kSine, hz, kLength), 0.0, 0.8);
    Signal twang = Tone(Wave::kSaw, hz, kLength);
    LowPass(twang, Glide(4000.0, 600.0, 0.3));
    Mix(s, twang, 0.0, 0.4);
    return Apply(s, Strike(0.002, 0.2));
}

}  // namespace qv::synth::recipes
