#pragma once
// The recipe functions, grouped by the file that holds them; recipes.cpp lists them by name.
#include "tools/sound_synth/signal.h"

namespace qv::synth::recipes {

// recipes_ui.cpp: taps, clicks, pickups, rewards
Signal Bubble();
Signal Collect();
Signal Collect02();
Signal Collect03();
Signal Collect04();
Signal Diamond();
Signal Hit06();

// recipes_impacts.cpp: hits, blasts, cuts
Signal Block();
Signal Punch();
Signal Hit03();
Signal Explosion();
Signal Firework();
Signal Tearing();

// recipes_motion.cpp: springs and jumps
Signal Jump02();
Signal Spring();

// recipes_music.cpp: bells, jingles and stings
Signal DingDong();
Signal LevelUp();
Signal Lose();
Signal Win();
Signal Win01();
Signal Win02();

// recipes_crowd.cpp
Signal Crowd();

}  // namespace qv::synth::recipes
