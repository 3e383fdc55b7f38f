#pragma once
// The game's scenes, addressed by the member's name.
namespace game {

enum class SceneID { Main = 0, Gameplay = 1, Result = 2, Shop = 3, Daily = 4 };

/// The scene's name as text ("Gameplay", "Result", ...); the scene files carry these names.
const char* SceneName(SceneID scene);

}  // namespace game
