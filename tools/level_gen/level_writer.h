#pragma once
// Turns a level plan into the level resource the game loads ("Levels/levelNNN"): the road
// component with its theme and start point, the fog of the theme, one solid road per part with
// its rows of prefab instances placed by distance, scenery blocks, pools and bonus areas at the
// root, and the finish.
#include <string>

#include "tools/level_gen/level_plan.h"

namespace level_gen {

/// The file text, byte for byte what is committed.
std::string WriteLevel(const LevelPlan& plan);

/// "level" + the three-digit number.
std::string LevelName(int number);

}  // namespace level_gen
