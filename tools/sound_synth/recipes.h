#pragma once
// The game's sound effects: one recipe per sound name the game plays
// (assets/Resources/Sounds/<name>.wav).
#include <span>
#include <string_view>

#include "tools/sound_synth/master.h"
#include "tools/sound_synth/signal.h"

namespace qv::synth {

struct SoundRecipe {
    std::string_view name;  // file name without .wav, as the game asks for it
    std::string_view use;   // where the game plays it
    Signal (*render)();
    Mastering mastering{};
};

/// All the sounds, in file-name order.
std::span<const SoundRecipe> AllSounds();
/// The recipe called `name`, or null.
const SoundRecipe* FindSound(std::string_view name);

}  // namespace qv::synth
