/*
 * Looks up a scene by name, counting one not found as not shown, and scales the finger's spot to
 * the screen size.
 */
#include "game/bot/screen_probe.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"

namespace game {

bool SceneShown(SceneID id) {
    const qv::Scene* scene = qv::SceneManager::GetSceneByName(SceneName(id));
    return scene && scene->isLoaded();
}

qv::Vec2 FingerHome() {
    return {float(qv::Screen::width()) * 0.5f, float(qv::Screen::height()) * 0.35f};
}

}  // namespace game
