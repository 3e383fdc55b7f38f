#pragma once

namespace game {

/// Registers every game component class by name, so scenes and prefabs can use them.
void RegisterGameTypes();

}  // namespace game
