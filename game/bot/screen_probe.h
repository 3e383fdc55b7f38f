#pragma once
// What the game's players (the level bot, the chaos and hold-only players) read off the screen.
#include "engine/math/math.h"
#include "game/core/scene_id.h"

namespace game {

/// The screen's scene is loaded.
bool SceneShown(SceneID id);
/// Where a finger goes down to hold and run: mid-screen, a third of the way up from the bottom.
qv::Vec2 FingerHome();

}  // namespace game
