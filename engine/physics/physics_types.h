#pragma once
// Small value types shared by the physics API: hits, bounds, layer masks and the mode enums.
#include <cstdint>
#include <initializer_list>

#include "engine/math/math.h"

namespace qv {

class Collider;
class Rigidbody;
class Transform;

/// How a force passed to Rigidbody::AddForce is applied.
enum class ForceMode {
    Force,           // newtons, spread over the next step (mass matters)
    Acceleration,    // metres per second squared over the next step (mass ignored)
    Impulse,         // newton-seconds, at once (mass matters)
    VelocityChange,  // metres per second, at once (mass ignored)
};

/// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // Physics::queriesHitTriggers() decides (off by default)
    Ignore,
    Collide,
};

/// Which sides of a character's capsule touched something during its last move (bit set).
enum CollisionFlags : int {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};

/// Axes a rigid body may not move or turn along (bit set).
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

/// An axis-aligned box in world space.
struct ColliderBounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.f; }
    bool Contains(const Vec3& p) const;
    bool Intersects(const ColliderBounds& o) const;
};

/// What a ray or sweep hit. The collider pointer is valid for the current frame only.
struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

/// Bit masks over the 32 object layers (GameObject::layer). Layer names are the game's business.
struct LayerMask {
    static constexpr int All = -1;
    static constexpr int None = 0;
    /// The mask holding exactly these layer numbers (0..31; others are ignored).
    static int GetMask(std::initializer_list<int> layers);
    static constexpr bool Contains(int mask, int layer) {
        return layer >= 0 && layer < 32 && ((uint32_t(mask) >> layer) & 1u) != 0;
    }
};

}  // namespace qv
