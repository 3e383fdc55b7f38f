/*
 * Makes the player's character jump once when it enters the pad, then counts a task and plays a
 * sound and haptics.
 */
#include "game/run/obstacles/kicker.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/physics/collider.h"
#include "game/core/haptic.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player_controller.h"

namespace game {

QV_REFLECT(Kicker) {
    t.Field("col", &Kicker::col);
}

void Kicker::OnEnable() {
    if (!col) col = GetComponent<qv::Collider>();
}

void Kicker::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    // Switched off before the controller lookup, so the pad is spent even when the entering object
    // has no PlayerController.
    if (qv::Collider* c = col.Get()) c->SetEnabled(false);
    PlayerController* controller = other->GetComponent<PlayerController>();
    if (!controller) return;
    controller->Jump();
    CountTask(2);
    RoadSfx("spring", 1);
    Haptic::MediumImpact();
}

}  // namespace game
