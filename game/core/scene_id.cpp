/*
 * Maps a scene id to its name.
 */
#include "game/core/scene_id.h"

namespace game {

const char* SceneName(SceneID scene) {
    switch (scene) {
        case SceneID::Main:
            return "Main";
        case SceneID::Gameplay:
            return "Gameplay";
        case SceneID::Result:
            return "Result";
        case SceneID::Shop:
            return "Shop";
        case SceneID::Daily:
            return "Daily";
    }
    // Reached only by a value cast from outside the enumerators, such as SceneID(5).
    return "";
}

}  // namespace game
