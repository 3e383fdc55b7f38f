/*
 * Hands the player over from the run to the city: looks first, then the camera, the birth point
 * and finally control. Without a player controller nothing happens; the loader, camera, birth
 * point, body and capsule may each be missing, and the remaining steps still run.
 */
#include "game/run/city_entry.h"

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "game/core/game_manager.h"
#include "game/run/animator.h"
#include "game/run/camera_controller.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/player_loader.h"

namespace game {
namespace {

// The current city's birth point, read by field name so the run does not depend on the city's
// code: `PlayerBornPos` holds a scene object or a transform.
qv::Transform* CityBirthPoint(GameManager& manager) {
    auto* city = dynamic_cast<qv::Component*>(manager.city.GetObject());
    if (!city) return nullptr;
    const qv::FieldInfo* field = city->Type().FindField("PlayerBornPos");
    if (!field || !field->visitHandles) return nullptr;
    qv::Transform* found = nullptr;
    field->visitHandles(city, [&found](qv::HandleBase& h) {
        // A scene object and a component both lead to their transform; an empty handle leaves
        // `found` null, and EnterCity then keeps the player where it is.
        qv::Object* o = h.GetObject();
        if (auto* g = dynamic_cast<qv::GameObject*>(o))
            found = g->transform();
        else if (auto* c = dynamic_cast<qv::Component*>(o))
            found = c->transform();
    });
    return found;
}

}  // namespace

void EnterCity(GameManager& manager) {
    PlayerController* pc = manager.GetPlayerController();
    if (!pc) return;
    if (PlayerLoader* loader = pc->gameObject()->GetComponentInChildren<PlayerLoader>(true))
        loader->InitPlayer();
    if (CameraController* camera = manager.GetCameraController()) {
        // SetTarget comes first because it derives an offset from the current distance, which
        // SetInCity then replaces with the city's own.
        camera->SetTarget(pc->gameObject());
        camera->SetInCity();
    }
    if (qv::Transform* born = CityBirthPoint(manager))
        pc->transform()->SetPosition(born->position());
    // Control returns only after the character has been placed, with the capsule enabled last.
    pc->SetEnabled(true);
    PlayerController::CanSwipe = true;
    if (Player* body = pc->GetPlayer())
        if (Animator* animator = body->GetAnimator()) animator->speed = 1;
    pc->ignoreUpdate = false;
    if (qv::CharacterController* c = pc->character.Get()) c->SetEnabled(true);
}

}  // namespace game
