/*
 * Keeps the camera at its target's position plus `offset`: UpdatePos jumps there, while LateUpdate
 * eases there and lifts the result off a near floor. The other public methods change what is
 * followed or from which offset, and leave the following to LateUpdate, which does nothing without
 * a target. Scenery is faded last in the frame, because its sightlines start from the position the
 * camera has just been given.
 */
#include "game/run/camera_controller.h"

#include <algorithm>

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "game/core/game_manager.h"
#include "game/level/see_through.h"
#include "game/run/player_controller.h"

namespace game {

QV_REFLECT(CameraController) {
    t.Field("target", &CameraController::target)
        .Field("offset", &CameraController::offset)
        .Field("targetInitOffset", &CameraController::targetInitOffset)
        .Field("minFloorDistanceOnSlope", &CameraController::minFloorDistanceOnSlope)
        .Field("minFloorDistanceInPool", &CameraController::minFloorDistanceInPool)
        .Field("roadLayer", &CameraController::roadLayer);
}

void CameraController::Awake() {
    Instance = this;
    // The standard offset replaces a loaded one before UpdatePos uses it, so the camera starts in
    // place instead of easing in.
    offset = targetInitOffset;
    if (!GameManager::ShuttingDown())
        if (GameManager* manager = GameManager::Instance()) manager->SetCameraController(this);
    UpdatePos();
}

void CameraController::OnDestroy() {
    // Cleared only by its current holder: a newer controller may have put itself here in its own
    // Awake.
    if (Instance.Get() == this) Instance.Reset();
}

void CameraController::SetTarget(qv::GameObject* newTarget) {
    target = newTarget;
    // Without a new target the old offset stays, and the early returns in LateUpdate and UpdatePos
    // leave the camera where it is.
    if (newTarget) offset = transform()->position() - newTarget->transform()->position();
}

void CameraController::TeleportPlayer() {
    GameManager* manager = GameManager::Live();
    PlayerController* pc = manager ? manager->GetPlayerController() : nullptr;
    target = pc ? pc->gameObject() : nullptr;
    // The jump uses the offset in force before the crossing, and only then is the standard one
    // restored; LateUpdate eases over any difference instead of cutting.
    if (qv::GameObject* t = target.Get())
        transform()->SetPosition(t->transform()->position() + offset);
    offset = targetInitOffset;
}

void CameraController::SetInCity() {
    transform()->SetRotation(qv::Euler(47, 0, 0));
    offset = {0, 13.2f, -10.5f};
    UpdatePos();
}

void CameraController::UpdatePos() {
    qv::GameObject* t = target.Get();
    if (!t) return;
    targetPosition = t->transform()->position() + offset;
    transform()->SetPosition(targetPosition);
}

void CameraController::LateUpdate() {
    qv::GameObject* t = target.Get();
    if (!t) return;
    targetPosition = t->transform()->position() + offset;
    qv::Vec3 current = transform()->position();
    // Each frame covers 15% of what is left: from 10 units away it moves 1.5, then 1.275 of the
    // remaining 8.5.
    qv::Vec3 next = current + (targetPosition - current) * 0.15f;

    if (PlayerController* pc = t->GetComponent<PlayerController>()) {
        float distance = 0;
        if (pc->IsOnSlope())
            distance = minFloorDistanceOnSlope;
        else if (pc->IsInPool())
            distance = minFloorDistanceInPool;
        qv::RaycastHit hit;
        // The ray is as long as the wanted clearance, so a hit means the floor is too close and
        // the camera can only be raised. With a clearance of 3, a height of 5 over a floor at 4
        // becomes 7.
        if (distance > 0 && qv::Physics::Raycast(next, {0, -1, 0}, hit, distance, roadLayer))
            next.y = hit.point.y + distance;
    }
    transform()->SetPosition(next);
    FadeSceneryInTheWay(*t);
}

void CameraController::FadeSceneryInTheWay(qv::GameObject& character) {
    // The character as its capsule stands, from the knees to the head, and the view of the road
    // ahead seen over its head: sightlines to the column above the character, where it stands,
    // pass where those to the next gates pass (a beam just passed over hides their numbers).
    const qv::Vec3 base = character.transform()->position();
    qv::Vec3 low = base + qv::Vec3(0, 0.5f, 0), high = base + qv::Vec3(0, 1.5f, 0);
    float radius = 0.5f;
    // The capsule is looked up again only when the character changes.
    qv::CharacterController* capsule = capsule_.Get();
    if (!capsule || capsule->gameObject() != &character) {
        capsule = character.GetComponent<qv::CharacterController>();
        capsule_ = capsule;
    }
    if (capsule) {
        const qv::Vec3 centre = base + capsule->center;
        // Half the straight part of the capsule, held at 0 when the height is less than two radii.
        // Height 2 and radius 0.5 give 0.5, so `low` lies 0.5 below the centre and `high` 0.75
        // above it.
        const float reach = std::max(capsule->height * 0.5f - capsule->radius, 0.f);
        low = centre - qv::Vec3(0, reach, 0);
        high = centre + qv::Vec3(0, reach + capsule->radius * 0.5f, 0);
        radius = capsule->radius;
    }
    high.y += kViewAboveHead;
    SeeThrough::FadeBetween(transform()->position(), low, high, radius, qv::Time::deltaTime());
}

}  // namespace game
