/*
 * Holds the fixed table that ties each sound name to the function rendering it, and offers it
 * whole or by name.
 */
#include "tools/sound_synth/recipes.h"

#include <algorithm>
#include <array>

#include "tools/sound_synth/recipe_list.h"

namespace qv::synth {
namespace {

using namespace recipes;

// Rows leave out the mastering settings and so take the defaults; a sound needing other fades can
// add them as a fourth value. Keep the rows in name order, with capitals before lower case, as
// AllSounds promises. A new sound needs its function declared in recipe_list.h.
const std::array kSounds = {
    SoundRecipe{"Crowd", "a city unlocks; the finish celebration", Crowd},
    SoundRecipe{"block", "a hit blocked in the boss sequence", Block},
    SoundRecipe{"bubble", "a gate that grows a size; shop tab change", Bubble},
    SoundRecipe{"collect", "the final coin count", Collect},
    SoundRecipe{"collect-02", "screens opening and closing", Collect02},
    SoundRecipe{"collect-03", "an item tapped", Collect03},
    SoundRecipe{"collect-04", "rewards claimed, purchases", Collect04},
    SoundRecipe{"diamond", "a gem picked up; coins counting up (many in a row)", Diamond},
    SoundRecipe{"dingdong", "a transmuter passed", DingDong},
    SoundRecipe{"explosion", "a bomb", Explosion},
    SoundRecipe{"firework", "finish fireworks", Firework},
    SoundRecipe{"hit-03", "a scaler", Hit03},
    SoundRecipe{"hit-06", "the task HUD tapped", Hit06},
    SoundRecipe{"jump-02", "a jump", Jump02},
    SoundRecipe{"levelup", "level up; an upgrade bought", LevelUp},
    SoundRecipe{"lose", "level lost", Lose},
    SoundRecipe{"punch", "a gate that shrinks a size; a barrier hit", Punch},
    SoundRecipe{"spring", "a kicker pad", Spring},
    SoundRecipe{"tearing", "a cutter blade", Tearing},
    SoundRecipe{"win", "level won", Win},
    SoundRecipe{"win-01", "the progress bar full", Win01},
    SoundRecipe{"win-02", "a revive", Win02},
};

}  // namespace

// The span views the static table, so it stays valid while the program runs.
std::span<const SoundRecipe> AllSounds() {
    return kSounds;
}

// The match is exact, including case: "Crowd" is found, "crowd" gives null. The result points into
// the table and must not be freed.
const SoundRecipe* FindSound(std::string_view name) {
    const auto it = std::find_if(kSounds.begin(), kSounds.end(),
                                 [&](const SoundRecipe& r) { return r.name == name; });
    return it == kSounds.end() ? nullptr : &*it;
}

}  // namespace qv::synth
