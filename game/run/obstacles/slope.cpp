/*
 * Marks the player's controller as on a slope between trigger enter and exit, and settles its own
 * placement on the first enable.
 */
#include "game/run/obstacles/slope.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player_controller.h"

namespace game {

QV_REFLECT(Slope) {}

void Slope::OnEnable() {
    // Decided once: a slope moved back to its parent's origin later stays there.
    if (placed_) return;
    placed_ = true;
    // A slope dropped at its element's origin sits one unit up, at its natural size.
    if (transform()->parent() && transform()->localPosition() == qv::Vec3(0, 0, 0)) {
        // Any nonzero local offset skips this and keeps both position and scale.
        transform()->SetLocalPosition({0, 1, 0});
        transform()->SetLocalScale({1, 1, 1});
    }
}

void Slope::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    if (PlayerController* controller = ControllerOf(other)) controller->SetOnSlope(true);
}

void Slope::OnTriggerExit(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    if (PlayerController* controller = ControllerOf(other)) controller->SetOnSlope(false);
    // Outside the controller check, so an exit counts even when no controller is found.
    CountTask(8);
}

}  // namespace game
