#pragma once
// Playing in the city in the whole-game tests: tapping the panels that stand in the world.
#include "tests/testing/game_harness.h"

namespace qv {
class Transform;
}

namespace qv::testing {

/// Taps the screen where the main camera shows the object `target` (a panel standing in the
/// world, such as a plot's claim button); nothing when there is no camera or no target.
void TapInTheWorld(GameHarness& game, const Transform* target);

}  // namespace qv::testing
