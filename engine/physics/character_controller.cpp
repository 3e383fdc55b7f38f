/*
 * Lists the capsule's settings for reflection, describes its shape for the physics side and passes
 * moves on to the physics world, which does the sweeping and writes the flags and velocity back.
 */
#include "engine/physics/character_controller.h"

#include "engine/core/reflection_json.h"
#include "engine/physics/internal/physics_world.h"

namespace qv {

QV_REFLECT(CharacterController) {
    t.Field("center", &CharacterController::center)
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset);
}

ColliderShapeDesc CharacterController::shapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Character;
    d.center = center;
    d.radius = radius;
    d.height = height;
    return d;
}

int CharacterController::Move(const Vec3& motion) {
    // A disabled controller neither moves nor collides.
    if (!isActiveAndEnabled()) return CollisionNone;
    // With no world the object stays put, and this call leaves the flags and velocity of the last
    // move as they were.
    auto* w = physics_internal::ExistingWorld();
    if (!w) return CollisionNone;
    return w->MoveCharacter(*this, motion);
}

}  // namespace qv
