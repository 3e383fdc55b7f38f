#pragma once
// Registers the component types of the task system for scenes and prefabs.
namespace game {

void RegisterTaskTypes();

}  // namespace game
