#pragma once
// The character's capsule: moved by game code with Move, it sweeps against solid colliders and
// slides along them, and overlaps triggers like any collider.
#include "engine/math/math.h"
#include "engine/physics/collider.h"

namespace qv {

class CharacterController final : public Collider {
    QV_COMPONENT(CharacterController)
public:
    // All of these may change at any time (the body refits the capsule as it grows).
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    /// Whole height including both caps.
    float height = 2;
    /// The capsule is kept this far away from what it touches.
    float skinWidth = 0.08f;
    /// Steepest slope, in degrees, the capsule walks up.
    float slopeLimit = 45;
    /// Highest ledge it steps onto while moving sideways.
    float stepOffset = 0.3f;

    /// Moves by `motion` (world units), sliding along what it hits. Returns CollisionFlags bits.
    int Move(const Vec3& motion);
    /// Touched ground during the last move.
    bool isGrounded() const { return (collisionFlags_ & CollisionBelow) != 0; }
    int collisionFlags() const { return collisionFlags_; }
    /// Movement of the last Move divided by the frame time.
    Vec3 velocity() const { return velocity_; }

    ColliderShapeDesc shapeDesc() const override;

private:
    friend class physics_internal::PhysicsWorld;
    int collisionFlags_ = CollisionNone;
    Vec3 velocity_{0, 0, 0};
};

}  // namespace qv
