#pragma once
// What the game adds to the engine at start-up.
#include "engine/app/app_runner.h"

namespace game {

/// Registers every game component type and sets up the game's services.
qv::GameHooks Hooks();

}  // namespace game
