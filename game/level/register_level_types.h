#pragma once
// Registers the level's component types under the names the scenes and level files use.
namespace game {

void RegisterLevelTypes();

}  // namespace game
