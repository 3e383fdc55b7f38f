#pragma once
// Rendering the whole set of sounds to WAV files, and checking committed files against it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tools/sound_synth/recipes.h"

namespace qv::synth {

/// The finished WAV file of one recipe, byte for byte what gets committed.
std::vector<std::uint8_t> RenderWav(const SoundRecipe& recipe);

/// Writes <dir>/<name>.wav for each of `sounds`. Returns the names it failed to write.
std::vector<std::string> WriteSounds(const std::filesystem::path& dir,
                                     std::span<const SoundRecipe> sounds = AllSounds());

/// Names of those of `sounds` whose file in `dir` is missing or differs from a fresh render.
std::vector<std::string> StaleSounds(const std::filesystem::path& dir,
                                     std::span<const SoundRecipe> sounds = AllSounds());

}  // namespace qv::synth
