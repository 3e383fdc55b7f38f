/*
 * Taps an object in the 3D world by projecting its position through the main camera to a screen
 * point.
 */
#include "tests/testing/city_play.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace qv::testing {

void TapInTheWorld(GameHarness& game, const Transform* target) {
    Camera* camera = Camera::main();
    if (!camera || !target) return;
    const Vec3 p = camera->WorldToScreenPoint(target->position());
    game.PointerDown({p.x, p.y});
    // Steps the game once between press and release, so a frame runs with the pointer down.
    game.Frames(1);
    game.PointerUp();
}

}  // namespace qv::testing
