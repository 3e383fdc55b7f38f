/*
 * Forwards static calls to the PhysicsWorld of the current world, which CurrentWorld() looks up
 * anew on each call, so no pointer is kept here. That lookup can yield null and each forwarding
 * call tests for it: setters then do nothing, yes-or-no calls return false and list queries return
 * an empty vector. Ray and sphere casts reorder their arguments on the way and pass the hit last,
 * by pointer.
 */
#include "engine/physics/physics.h"

#include "engine/core/reflection.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace qv {

using physics_internal::CurrentWorld;

// Without a physics world the answer is 9.81 downwards along y, and a SetGravity call made in that
// state is dropped, not remembered.
Vec3 Physics::gravity() {
    auto* w = CurrentWorld();
    return w ? w->gravity : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& g) {
    if (auto* w = CurrentWorld()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    auto* w = CurrentWorld();
    return w && w->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (auto* w = CurrentWorld()) w->queriesHitTriggers = value;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (auto* w = CurrentWorld()) w->SetIgnoreLayers(a, b, ignore);
}

// Inverts LayersCollide. Without a world the result is false, which reads as "not ignored".
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    auto* w = CurrentWorld();
    return w && !w->LayersCollide(a, b);
}

// `hit` is written only when the result is true; after a miss it still holds what the caller had
// in it.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    auto* w = CurrentWorld();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      RaycastHit& hit, QueryTriggerInteraction triggers) {
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

// The null hit makes the world skip filling in details and only report whether something was
// struck.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    auto* w = CurrentWorld();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    auto* w = CurrentWorld();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers)
             : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    auto* w = CurrentWorld();
    return w && w->SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    auto* w = CurrentWorld();
    return w ? w->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

void RegisterPhysicsTypes() {
    TypeRegistry::Add<BoxCollider>();
    TypeRegistry::Add<SphereCollider>();
    TypeRegistry::Add<CapsuleCollider>();
    TypeRegistry::Add<MeshCollider>();
    TypeRegistry::Add<CharacterController>();
    TypeRegistry::Add<Rigidbody>();
}

}  // namespace qv
