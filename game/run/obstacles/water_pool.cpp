/*
 * Takes the player down into a pool and back up. Each trigger first switches the whole road
 * between solid and pass-through, then disables itself and starts a tweened hop. The controller's
 * own update is suspended from takeoff to landing, so the tween alone moves it.
 */
#include "game/run/obstacles/water_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/tween/tweens.h"
#include "game/core/game_manager.h"
#include "game/level/road.h"
#include "game/level/road_part.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player_controller.h"
#include "game/run/player_loader.h"

namespace game {

QV_REFLECT(WaterPoolEnterTrigger) {}
QV_REFLECT(WaterPoolOutTrigger) {}

namespace {

// Null while the game shuts down, without a manager or without a road; the triggers then do
// nothing.
Road* LevelRoad() {
    if (GameManager::ShuttingDown()) return nullptr;
    GameManager* manager = GameManager::Instance();
    return manager ? manager->GetLevelRoad().Get() : nullptr;
}

PlayerLoader* LoaderOf(PlayerController& controller) {
    return controller.gameObject()->GetComponentInChildren<PlayerLoader>(true);
}

void SetFlag(PlayerController& controller, const char* flag) {
    if (PlayerLoader* loader = LoaderOf(controller)) loader->SetAnimTrigger(flag);
}

// The hop into or out of the pool; the run resumes when it lands.
void Hop(PlayerController& controller, float height, float power, float forward, bool leaving) {
    controller.SetIgnoreUpdate(true);
    SetFlag(controller, "jump");
    qv::Transform* t = controller.transform();
    const qv::Vec3 p = t->position();
    qv::Handle<PlayerController> handle(&controller);
    // Height is absolute while forward is added to world z: entering at z 10 lands at y -2.26, z
    // 10.5; leaving from z 20 lands at y 0, z 21.
    qv::Tweens::Jump(t, {p.x, height, p.z + forward}, power, 1, 0.8f)
        .SetEase(qv::Ease::Linear)
        .OnComplete([handle, leaving] {
            PlayerController* pc = handle.Get();
            if (!pc) return;
            // Read at landing, so a press or release during the hop decides the animation.
            SetFlag(*pc, qv::Input::GetPointer() ? "run" : "idle");
            // The pool flag is set before the hop in and cleared only after the hop out, so it
            // covers both hops.
            if (leaving) pc->SetInPool(false);
            pc->SetIgnoreUpdate(false);
        });
}

}  // namespace

bool SetRoadPassThrough(bool passThrough) {
    Road* road = LevelRoad();
    if (!road) return false;
    // Covers inactive parts too, but only colliders on the part's own object, not on its children.
    for (RoadPart* part : road->gameObject()->GetComponentsInChildren<RoadPart>(true)) {
        for (qv::Collider* c : part->gameObject()->GetComponents<qv::Collider>())
            c->SetTrigger(passThrough);
        // Set in both directions; leaving the pool doesn't bring back an earlier layer.
        part->gameObject()->SetLayer(kRoadLayer);
    }
    return true;
}

void WaterPoolEnterTrigger::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    PlayerController* controller = ControllerOf(other);
    // The controller is tested first, so the road isn't changed without one. With no road the
    // trigger stays armed.
    if (!controller || !SetRoadPassThrough(true)) return;
    if (auto* own = GetComponent<qv::Collider>()) own->SetEnabled(false);
    controller->SetInPool(true);
    Hop(*controller, kPoolFloorHeight, 1, 0.5f, false);
}

void WaterPoolOutTrigger::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    PlayerController* controller = ControllerOf(other);
    if (!controller || !SetRoadPassThrough(false)) return;
    if (auto* own = GetComponent<qv::Collider>()) own->SetEnabled(false);
    Hop(*controller, 0, 0.3f, 1, true);
}

}  // namespace game
