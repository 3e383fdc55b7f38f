#pragma once
// Game code's way into the physics world: gravity, the layer collision matrix and queries. Each
// call works on the physics system of the current world (created on first use).
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/physics_types.h"

namespace qv {

class Physics {
public:
    static constexpr float kInfinity = 1e30f;

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    /// Whether queries see triggers when asked with QueryTriggerInteraction::UseGlobal.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    /// Layer collision matrix (32 layers, symmetric). Ignored pairs neither collide nor trigger.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// The nearest hit along the ray within `maxDistance` (direction need not be unit length).
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = LayerMask::All,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                        RaycastHit& hit,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = LayerMask::All,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
        int layerMask = LayerMask::All,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Sweeps a sphere of `radius` from `origin` along `direction`; colliders the sphere already
    /// overlaps at the start are not reported.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = LayerMask::All,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching or inside the sphere, each once.
    static std::vector<Collider*> OverlapSphere(
        const Vec3& center, float radius, int layerMask = LayerMask::All,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

/// Registers the physics component types with the type registry (scenes and prefabs name them).
void RegisterPhysicsTypes();

}  // namespace qv
