// Ray casts, sphere casts and overlap tests against the Bullet world, filtered by layer mask and
// by whether triggers count.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/internal/bullet_convert.h"
#include "engine/physics/internal/physics_world.h"

namespace qv::physics_internal {
namespace {

// Longest ray handed to Bullet: its hit fraction is single precision, so an unbounded ray would
// lose centimetres on a level a few hundred units long.
constexpr float kMaxRay = 5000.f;

// Shared by the four callbacks below. Bullet asks it through needsCollision before the exact shape
// test, so a rejected object costs no narrow test and cannot hide one behind it.
struct QueryFilter {
    int mask = LayerMask::All;
    bool triggers = false;
    bool Accepts(const btBroadphaseProxy* proxy) const {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Owner* owner = PhysicsWorld::OwnerOf(o);
        // Objects with no Owner cannot be traced back to a collider, so they are left out of every
        // query.
        if (!owner) return false;
        if (owner->sensor && !triggers) return false;
        if (owner->kind == Owner::Kind::Body &&
            o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)
            return false;  // a body without solid colliders
        return LayerMask::Contains(mask, owner->layer);
    }
};

// Maps a Bullet object to the engine's collider. One body can carry several colliders, so the
// child index picks among them; other kinds of owner, and hits without shape info, ask for index
// -1. May return null.
Collider* HitCollider(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    const Owner* owner = PhysicsWorld::OwnerOf(o);
    if (!owner) return nullptr;
    int child = -1;
    // Compound children report their index as the triangle index.
    if (owner->kind == Owner::Kind::Body && info) child = info->m_triangleIndex;
    return owner->ColliderAt(child);
}

// Bullet calls addSingleResult only for hits no farther than the best so far, and the base class
// lowers that limit each time. Overwriting `collider` on each call therefore leaves the one
// belonging to the nearest hit.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    ClosestRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        collider = HitCollider(r.m_collisionObject, r.m_localShapeInfo);
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct AllRays final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from, to;
    std::vector<RaycastHit> hits;
    AllRays(const btVector3& f, const btVector3& t) : from(f), to(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        RaycastHit h;
        // A local normal is turned by the object's rotation alone, since a direction must not pick
        // up its position.
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        h.normal = glm::normalize(FromBt(n));
        h.point = FromBt(from.lerp(to, r.m_hitFraction));
        // The fraction runs from 0 at `from` to 1 at `to`: 0.25 on a ray 40 long gives a distance
        // of 10.
        h.distance = r.m_hitFraction * from.distance(to);
        h.collider = HitCollider(r.m_collisionObject, r.m_localShapeInfo);
        if (h.collider) hits.push_back(h);
        // Lowering the fraction, as ClosestRay does, would cut the ray short and lose the hits
        // farther away.
        m_closestHitFraction = 1;  // keep collecting
        return 1;
    }
};

struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    ClosestSweep(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        collider = HitCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Bullet reports contact points, not objects, so one collider can arrive many times; the search in
// `found` keeps a single entry for it.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe = nullptr;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
        // A positive distance means the surfaces are still apart; exactly 0 counts as touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the probe's side is worked out before
        // the other object and its child index are read.
        bool probeIsA = a->getCollisionObject() == probe;
        const btCollisionObject* other =
            probeIsA ? b->getCollisionObject() : a->getCollisionObject();
        const Owner* owner = PhysicsWorld::OwnerOf(other);
        if (!owner) return 0;
        int index = owner->kind == Owner::Kind::Body ? (probeIsA ? indexB : indexA) : -1;
        if (Collider* c = owner->ColliderAt(index))
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// Turns a direction of any length into end points. Direction (0, 0, 4) from the origin with
// maxDistance 10 ends at (0, 0, 10); with kInfinity it ends 5000 units away. `length` returns the
// clamped distance, which callers need to turn hit fractions into units.
bool RayEnds(const Vec3& origin, const Vec3& dir, float maxDistance, btVector3& from, btVector3& to,
             float& length) {
    float len = glm::length(dir);
    // Written as negated comparisons so that NaN fails too, along with a near-zero direction and a
    // distance of 0 or less.
    if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
    length = std::min(maxDistance, kMaxRay);
    from = ToBt(origin);
    to = ToBt(origin + dir / len * length);
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int mask,
                           QueryTriggerInteraction q, RaycastHit* hit) {
    btVector3 from, to;
    float length = 0;
    if (!RayEnds(origin, dir, maxDistance, from, to, length)) return false;
    Flush();
    ClosestRay cb(from, to);
    cb.filter = {mask, HitsTriggers(q)};
    world_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        // Scaled by the clamped length, not by maxDistance: on a 5000-unit ray a fraction of 0.002
        // is 10 units.
        hit->distance = cb.m_closestHitFraction * length;
        hit->collider = cb.collider;
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& dir,
                                                 float maxDistance, int mask,
                                                 QueryTriggerInteraction q) {
    btVector3 from, to;
    float length = 0;
    if (!RayEnds(origin, dir, maxDistance, from, to, length)) return {};
    Flush();
    AllRays cb(from, to);
    cb.filter = {mask, HitsTriggers(q)};
    world_->rayTest(from, to, cb);
    // Bullet reports hits in no order of distance. The stable sort leaves equal distances in the
    // order they were reported.
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    // `hits` is a member of a local, which a plain return would copy.
    return std::move(cb.hits);
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                              int mask, QueryTriggerInteraction q, RaycastHit* hit) {
    btVector3 from, to;
    float length = 0;
    if (!RayEnds(origin, dir, maxDistance, from, to, length) || !(radius > 0)) return false;
    Flush();
    btSphereShape sphere(radius);
    ClosestSweep cb(from, to);
    cb.filter = {mask, HitsTriggers(q)};
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    world_->convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        // This is how far the sphere's centre travelled, not the distance to `point`: a sphere of
        // radius 0.5 sent straight at a wall 10 units away reports about 9.5.
        hit->distance = cb.m_closestHitFraction * length;
        hit->collider = cb.collider;
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int mask,
                                                   QueryTriggerInteraction q) {
    if (!(radius > 0)) return {};
    Flush();
    btSphereShape sphere(radius);
    // The probe is never added to the world; contactTest takes it directly. Probe and shape live
    // on the stack, which suffices because the test finishes before they go out of scope.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector cb;
    cb.filter = {mask, HitsTriggers(q)};
    cb.probe = &probe;
    world_->contactTest(&probe, cb);
    return std::move(cb.found);
}

}  // namespace qv::physics_internal
