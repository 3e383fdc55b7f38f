// The character's sweep-and-slide. Bullet's own kinematic character is quirky on steps and
// triangle seams; this one sweeps a capsule grown by the skin width in three passes (up by the
// step offset, sideways with sliding, down), so the real capsule keeps `skinWidth` from
// everything it touches and never starts a sweep inside geometry.
#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btTransformUtil.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/internal/bullet_convert.h"
#include "engine/physics/internal/physics_world.h"

namespace qv::physics_internal {
namespace {

constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr float kBackOff = 1e-3f;  // gap left after each hit so the next sweep starts clear
constexpr float kMinMove = 1e-5f;
constexpr float kSideNormalY = 0.05f;  // normals flatter than this touched the capsule's side

bool OwnedBy(const GameObject* go, const GameObject* root) {
    for (; go; go = go->parent())
        if (go == root) return true;
    return false;
}

// Solid colliders the character collides with: not itself, not its own children, no triggers,
// layers it may touch.
struct SolidFilter {
    const PhysicsWorld* world = nullptr;
    const btCollisionObject* self = nullptr;
    const GameObject* root = nullptr;
    int layer = 0;
    bool Accepts(const btCollisionObject* o) const {
        if (o == self) return false;
        const Owner* owner = PhysicsWorld::OwnerOf(o);
        if (!owner || owner->sensor) return false;
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        if (!world->LayersCollide(layer, owner->layer)) return false;
        return !OwnedBy(owner->go, root);
    }
};

bool IsIdentity(const btMatrix3x3& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != (r == c ? 1.f : 0.f)) return false;
    return true;
}

// Bullet's continuous time of impact of a shape moving from `fromA` to `toA` against a convex
// shape resting at `poseB`, step for step, for the case where neither turns: their turning
// speeds are then exactly zero, and so is every term they enter, which Bullet still works out
// (a bounding sphere of each shape, the triangle's by six support points, and the turn between
// the poses) for every triangle a sweep meets.
bool TimeOfImpactWithoutTurning(const btConvexShape* a, const btConvexShape* b,
                                const btTransform& fromA, const btTransform& toA,
                                const btTransform& poseB, btConvexCast::CastResult& result) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    auto closest = [&](const btTransform& ta, const btTransform& tb, btPointCollector& out) {
        simplex.reset();
        btGjkPairDetector gjk(a, b, a->getShapeType(), b->getShapeType(), a->getMargin(),
                              b->getMargin(), &simplex, &penetration);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = ta;
        input.m_transformB = tb;
        gjk.getClosestPoints(input, out, nullptr);
    };
    const btVector3 linVelA = (toA.getOrigin() - fromA.getOrigin()) / btScalar(1.);
    const btVector3 linVelB = (poseB.getOrigin() - poseB.getOrigin()) / btScalar(1.);
    const btVector3 noTurn(0, 0, 0);
    const btVector3 relLinVel = linVelB - linVelA;
    if ((linVelB - linVelA).length() == 0.f) return false;
    btScalar lambda = 0, lastLambda = 0;
    const btScalar radius = 0.001f;
    btPointCollector first;
    closest(fromA, poseB, first);
    if (!first.m_hasResult) return false;
    btScalar dist = first.m_distance + result.m_allowedPenetration;
    btVector3 n = first.m_normalOnBInWorld;
    btVector3 c = first.m_pointInWorld;
    if (relLinVel.dot(n) <= SIMD_EPSILON) return false;
    for (int iterations = 0; dist > radius;) {
        const btScalar projected = relLinVel.dot(n);
        if (projected <= SIMD_EPSILON) return false;
        lambda += dist / projected;
        if (lambda > btScalar(1.) || lambda < btScalar(0.) || lambda <= lastLambda) return false;
        lastLambda = lambda;
        btTransform ta, tb;
        btTransformUtil::integrateTransform(fromA, linVelA, noTurn, lambda, ta);
        btTransformUtil::integrateTransform(poseB, linVelB, noTurn, lambda, tb);
        btPointCollector next;
        closest(ta, tb, next);
        if (!next.m_hasResult) return false;
        dist = next.m_distance + result.m_allowedPenetration;
        c = next.m_pointInWorld;
        n = next.m_normalOnBInWorld;
        if (++iterations > 64) return false;
    }
    result.m_fraction = lambda;
    result.m_normal = n;
    result.m_hitPoint = c;
    return true;
}

// The point of the triangle nearest to `p` (by the triangle's corner, edge and face regions).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3 (&corner)[3]) {
    const btVector3 &a = corner[0], &b = corner[1], &c = corner[2];
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Where a sphere first touches a triangle as it moves, found in closed form. The sphere starts
// at the origin (the corners are given relative to its centre) and moves by `motion`; it
// touches the triangle when it reaches the triangle grown by `radius`, a union of a slab over
// the face, a cylinder round each edge and a ball round each corner, so the first touch is the
// earliest entry into one of them. Returns false when it stays clear over the whole motion, and
// fraction 0 when it already touches at the start. `normal` points from the triangle to the
// centre. The triangle must have an area (`face`, the cross product of its first two edges).
bool SphereMeetsTriangle(const btVector3 (&corner)[3], const btVector3& face, float radius,
                         const btVector3& motion, float& fraction, btVector3& normal) {
    const float r2 = radius * radius;
    const btVector3 startClosest = ClosestOnTriangle(btVector3(0, 0, 0), corner);
    if (startClosest.length2() <= r2) {
        fraction = 0;
        normal = startClosest.length2() > 1e-12f ? -startClosest.normalized()
                 : face.dot(motion) > 0          ? -face.normalized()
                                                 : face.normalized();
        return true;
    }
    float best = 2;
    // The face, met by the touching point inside it while the centre is still in front of it.
    {
        btVector3 n = face.normalized();
        float ahead = -n.dot(corner[0]);  // the centre's height over the face's plane
        if (ahead < 0) {
            n = -n;
            ahead = -ahead;
        }
        const float closing = -n.dot(motion);
        if (ahead > radius && closing > 0) {
            const float t = (ahead - radius) / closing;
            const btVector3 touch = motion * t - n * radius;
            bool inside = true;
            for (int i = 0; i < 3 && inside; ++i) {
                const btVector3& a = corner[i];
                const btVector3& b = corner[(i + 1) % 3];
                inside = (b - a).cross(touch - a).dot(face) >= 0;
            }
            if (inside && t <= 1) {
                best = t;
                normal = n;
            }
        }
    }
    // Entering the ball `radius` round `p` + the part of `offset` across `axis`: the earliest
    // root of |start + t·move|² = r², with start and move taken across the axis.
    auto enter = [&](const btVector3& start, const btVector3& move, float& t) {
        const float a = move.length2();
        if (a < 1e-12f) return false;
        const float b = start.dot(move);
        const float c = start.length2() - r2;
        const float disc = b * b - a * c;
        if (disc < 0) return false;
        t = (-b - std::sqrt(disc)) / a;
        return t >= 0 && t < best && t <= 1;
    };
    for (int i = 0; i < 3; ++i) {
        const btVector3& p = corner[i];
        const btVector3 e = corner[(i + 1) % 3] - p;
        const float ee = e.length2();
        float t = 0;
        if (ee > 1e-12f) {
            const btVector3 start = -p - e * ((-p).dot(e) / ee);
            const btVector3 move = motion - e * (motion.dot(e) / ee);
            if (enter(start, move, t)) {
                const float along = (motion * t - p).dot(e) / ee;
                if (along >= 0 && along <= 1) {
                    best = t;
                    normal = (motion * t - (p + e * along)).normalized();
                }
            }
        }
        if (enter(-p, motion, t)) {
            best = t;
            normal = (motion * t - p).normalized();
        }
    }
    if (best > 1) return false;
    fraction = best;
    return true;
}

// Bullet sweeps a shape through a triangle mesh one triangle at a time, a time-of-impact search
// each, and reports nothing for a triangle the shape moves away from. A triangle wholly behind
// the capsule along the sweep is such a one, so it is passed over before that search: the rising
// pass of every move would otherwise search each road triangle underfoot. The rest is Bullet's
// own mesh sweep, hit for hit.
struct MeshSweep final : btTriangleConvexcastCallback {
    btCollisionWorld::ConvexResultCallback& result;
    const btCollisionObject* object;
    btVector3 direction;
    float behind;  // a corner projecting below this along `direction` lies behind the capsule
    bool upright;  // neither the capsule nor the mesh is turned
    // Straight up or down, the capsule leads with one cap: its centre at the start and the
    // radius a triangle beyond that centre meets.
    bool vertical;
    btVector3 lead;
    float leadRadius;

    MeshSweep(const btCapsuleShape* shape, const btTransform& from, const btTransform& to,
              btCollisionWorld::ConvexResultCallback& result, const btCollisionObject* object,
              const btVector3& direction, float rearmost)
        : btTriangleConvexcastCallback(shape, from, to, object->getWorldTransform(),
                                       object->getCollisionShape()->getMargin()),
          result(result),
          object(object),
          direction(direction),
          behind(rearmost - m_triangleCollisionMargin),
          upright(IsIdentity(from.getBasis()) && IsIdentity(to.getBasis()) &&
                  IsIdentity(m_triangleToWorld.getBasis())),
          vertical(direction.x() == 0 && direction.z() == 0),
          lead(from.getOrigin() + direction * shape->getHalfHeight()),
          leadRadius(shape->getRadius() + m_triangleCollisionMargin) {}

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        for (int i = 0; i < 3; ++i)
            if ((m_triangleToWorld * triangle[i]).dot(direction) >= behind) {
                Search(triangle, partId, triangleIndex);
                return;
            }
    }

    // What Bullet's triangle callback does with a triangle, by the time of impact above when
    // nothing turns.
    void Search(btVector3* triangle, int partId, int triangleIndex) {
        if (!upright) {
            btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
            return;
        }
        if (vertical && LeadingCapMeets(triangle, partId, triangleIndex)) return;
        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        shape.setMargin(m_triangleCollisionMargin);
        btConvexCast::CastResult cast;
        cast.m_fraction = btScalar(1.);
        cast.m_allowedPenetration = m_allowedPenetration;
        if (!TimeOfImpactWithoutTurning(m_convexShape, &shape, m_convexShapeFrom, m_convexShapeTo,
                                        m_triangleToWorld, cast))
            return;
        if (cast.m_normal.length2() <= btScalar(0.0001) || !(cast.m_fraction < m_hitFraction))
            return;
        cast.m_normal.normalize();
        reportHit(cast.m_normal, cast.m_hitPoint, cast.m_fraction, partId, triangleIndex);
    }

    // A triangle wholly beyond the leading cap's centre can only be met by that cap, a sphere,
    // which is found in closed form. False when the triangle is not such a one.
    bool LeadingCapMeets(const btVector3* triangle, int partId, int triangleIndex) {
        btVector3 corner[3];
        for (int i = 0; i < 3; ++i) {
            corner[i] = m_triangleToWorld * triangle[i] - lead;
            if (corner[i].dot(direction) < 0) return false;
        }
        const btVector3 face = (corner[1] - corner[0]).cross(corner[2] - corner[0]);
        if (face.length2() <= 1e-10f) return false;
        const btVector3 motion = m_convexShapeTo.getOrigin() - m_convexShapeFrom.getOrigin();
        float fraction = 1;
        btVector3 normal;
        if (SphereMeetsTriangle(corner, face, leadRadius, motion, fraction, normal) &&
            fraction < m_hitFraction)
            reportHit(normal, lead + motion * fraction - normal * leadRadius, fraction, partId,
                      triangleIndex);
        return true;
    }

    btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction,
                       int partId, int triangleIndex) override {
        if (fraction > result.m_closestHitFraction) return fraction;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = partId;
        info.m_triangleIndex = triangleIndex;
        btCollisionWorld::LocalConvexResult hit(object, &info, normal, point, fraction);
        return result.addSingleResult(hit, true);
    }
};

// What a move can run into, read once for its up, sideways and down sweeps: the solid colliders
// whose boxes meet the box round everything the move may sweep through (one pass of the broad
// phase), in the broad phase's order, and of each triangle mesh among them the triangles in that
// box, in the tree's order (read from the mesh's tree over a larger box, kept for the moves after).
// Each sweep then tests only those of them whose boxes meet its own.
struct Nearby {
    static constexpr float kSlack = 0.01f;  // more than a sweep's stopping distance
    // How far past a move's box a mesh's triangles are read, so that the moves after it, within
    // that reach, take them from the mesh's record instead of its tree.
    static constexpr float kReadAhead = 1.5f;
    using Triangle = MeshTriangle;
    struct Object {
        const btCollisionObject* object;
        btVector3 lo, hi;  // its box in the broad phase
        size_t first = 0;  // its triangles, for a mesh
        size_t count = 0;
        bool mesh = false;
    };
    btVector3 lo, hi;  // the box all the move's sweeps stay in (in the world)
    // One move at a time: the lists keep their room from one move to the next.
    struct Lists {
        std::vector<Object> objects;
        std::vector<Triangle> triangles;
    };
    static Lists& Scratch() {
        thread_local Lists lists;
        return lists;
    }
    std::vector<Object>& objects = Scratch().objects;
    std::vector<Triangle>& triangles = Scratch().triangles;

    static bool Meet(const btVector3& alo, const btVector3& ahi, const btVector3& blo,
                     const btVector3& bhi) {
        return alo.x() <= bhi.x() && blo.x() <= ahi.x() && alo.y() <= bhi.y() &&
               blo.y() <= ahi.y() && alo.z() <= bhi.z() && blo.z() <= ahi.z();
    }
    // Whether the box `blo`..`bhi` lies within `outerLo`..`outerHi`.
    static bool Within(const btVector3& blo, const btVector3& bhi, const btVector3& outerLo,
                       const btVector3& outerHi) {
        return outerLo.x() <= blo.x() && outerLo.y() <= blo.y() && outerLo.z() <= blo.z() &&
               bhi.x() <= outerHi.x() && bhi.y() <= outerHi.y() && bhi.z() <= outerHi.z();
    }
    bool Holds(const btVector3& blo, const btVector3& bhi) const {
        return Within(blo, bhi, lo, hi);
    }
    // `box` turned into the frame of `pose`, as the box round the turned box.
    static void IntoFrame(const btTransform& pose, const btVector3& blo, const btVector3& bhi,
                          btVector3& outLo, btVector3& outHi) {
        const btTransform inverse = pose.inverse();
        const btVector3 centre = inverse * ((blo + bhi) * 0.5f);
        const btVector3 half = (bhi - blo) * 0.5f;
        const btMatrix3x3 turn = inverse.getBasis().absolute();
        const btVector3 extent(turn[0].dot(half), turn[1].dot(half), turn[2].dot(half));
        outLo = centre - extent;
        outHi = centre + extent;
    }

    // Whether anything held here may reach into the box `blo`..`bhi` (a mesh only by a triangle
    // whose own box does).
    bool MayReach(const btVector3& blo, const btVector3& bhi) const {
        for (const Object& o : objects) {
            if (!Meet(o.lo, o.hi, blo, bhi)) continue;
            if (!o.mesh) return true;
            btVector3 localLo, localHi;
            IntoFrame(o.object->getWorldTransform(), blo, bhi, localLo, localHi);
            for (size_t i = o.first; i < o.first + o.count; ++i)
                if (Meet(triangles[i].lo, triangles[i].hi, localLo, localHi)) return true;
        }
        return false;
    }

    void Gather(btDbvtBroadphase& broadphase, const SolidFilter& filter) {
        objects.clear();
        triangles.clear();
        struct Colliders final : btBroadphaseAabbCallback {
            Nearby& nearby;
            const SolidFilter& filter;
            Colliders(Nearby& nearby, const SolidFilter& filter) : nearby(nearby), filter(filter) {}
            bool process(const btBroadphaseProxy* proxy) override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (!filter.Accepts(o)) return true;
                // The box the broad phase keeps for it (grown for its motion), which is what a
                // sweep through the broad phase is tested against.
                const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
                nearby.objects.push_back({o, box.Mins(), box.Maxs()});
                return true;
            }
        } colliders(*this, filter);
        broadphase.aabbTest(lo, hi, colliders);
        for (Object& o : objects) {
            const btCollisionShape* shape = o.object->getCollisionShape();
            if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) continue;
            o.mesh = true;
            o.first = triangles.size();
            btVector3 localLo, localHi;
            IntoFrame(o.object->getWorldTransform(), lo, hi, localLo, localHi);
            ReadTriangles(*PhysicsWorld::OwnerOf(o.object)->collider,
                          *static_cast<const btBvhTriangleMeshShape*>(shape), localLo, localHi);
            o.count = triangles.size() - o.first;
        }
    }

    // Appends the mesh's triangles in `localLo`..`localHi` that the sweeps may meet, in the
    // tree's order. A read of the tree over a larger box, kept on the mesh's record, serves the
    // moves whose boxes it holds: its triangles that meet the box (grown by the slack, more than
    // a rounding error) are, among those meeting any sweep's box, the ones the tree would find
    // for this box alone, in the same order.
    void ReadTriangles(ColliderRec& mesh, const btBvhTriangleMeshShape& shape,
                       const btVector3& localLo, const btVector3& localHi) {
        const btVector3 slack(kSlack, kSlack, kSlack);
        const btVector3 lo = localLo - slack, hi = localHi + slack;
        if (mesh.nearBuild != mesh.shapeBuilds || !Within(lo, hi, mesh.nearLo, mesh.nearHi)) {
            struct Collect final : btTriangleCallback {
                std::vector<Triangle>& out;
                explicit Collect(std::vector<Triangle>& out) : out(out) {}
                void processTriangle(btVector3* t, int part, int index) override {
                    Triangle tri{{t[0], t[1], t[2]}, t[0], t[0], part, index};
                    for (const btVector3& c : tri.corner) {
                        tri.lo.setMin(c);
                        tri.hi.setMax(c);
                    }
                    out.push_back(tri);
                }
            } collect(mesh.nearTriangles);
            const btVector3 ahead(kReadAhead, kReadAhead, kReadAhead);
            mesh.nearTriangles.clear();
            mesh.nearBuild = mesh.shapeBuilds;
            mesh.nearLo = lo - ahead;
            mesh.nearHi = hi + ahead;
            shape.processAllTriangles(&collect, mesh.nearLo, mesh.nearHi);
        }
        for (const Triangle& t : mesh.nearTriangles)
            if (Meet(t.lo, t.hi, lo, hi)) triangles.push_back(t);
    }
};

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SolidFilter filter;
    btVector3 direction;
    const btCapsuleShape* shape;
    btTransform from, to;
    float rearmost;  // the capsule's rearmost point along `direction`
    SweepCallback(const btCapsuleShape* shape, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to),
          direction((to - from).normalized()),
          shape(shape),
          from(btQuaternion::getIdentity(), from),
          to(btQuaternion::getIdentity(), to) {
        // The capsule stands upright: its core runs half its height either way along y.
        rearmost = from.dot(direction) - shape->getHalfHeight() * std::abs(direction.y()) -
                   shape->getRadius();
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.Accepts(o)) return false;
        if (o->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return true;
        // Swept here, in the broad phase's order, as Bullet would have at this point.
        const_cast<SweepCallback*>(this)->SweepMesh(o);
        return false;
    }
    void SweepMesh(const btCollisionObject* o) {
        auto* mesh = static_cast<btBvhTriangleMeshShape*>(
            const_cast<btCollisionShape*>(o->getCollisionShape()));
        btTransform worldToMesh = o->getWorldTransform().inverse();
        btVector3 fromLocal = worldToMesh * from.getOrigin();
        btVector3 toLocal = worldToMesh * to.getOrigin();
        btTransform rotation(worldToMesh.getBasis() * to.getBasis());
        MeshSweep triangles(shape, from, to, *this, o, direction, rearmost);
        triangles.m_hitFraction = m_closestHitFraction;
        triangles.m_allowedPenetration = 0;
        btVector3 boxMin, boxMax;
        shape->getAabb(rotation, boxMin, boxMax);
        mesh->performConvexcast(&triangles, fromLocal, toLocal, boxMin, boxMax);
    }
    // The same as the broad phase and SweepMesh would do, over what `nearby` holds.
    void SweepNearby(const Nearby& nearby, const btVector3& sweptLo, const btVector3& sweptHi) {
        for (const Nearby::Object& o : nearby.objects) {
            if (m_closestHitFraction == 0) return;  // nothing can come sooner
            if (!Nearby::Meet(o.lo, o.hi, sweptLo, sweptHi)) continue;
            if (!o.mesh) {
                auto* object = const_cast<btCollisionObject*>(o.object);
                btCollisionWorld::objectQuerySingle(shape, from, to, object,
                                                    object->getCollisionShape(),
                                                    object->getWorldTransform(), *this, 0);
                continue;
            }
            MeshSweep triangles(shape, from, to, *this, o.object, direction, rearmost);
            triangles.m_hitFraction = m_closestHitFraction;
            triangles.m_allowedPenetration = 0;
            btVector3 localLo, localHi;
            Nearby::IntoFrame(o.object->getWorldTransform(), sweptLo, sweptHi, localLo, localHi);
            for (size_t i = o.first; i < o.first + o.count; ++i) {
                const Nearby::Triangle& t = nearby.triangles[i];
                if (!Nearby::Meet(t.lo, t.hi, localLo, localHi)) continue;
                btVector3 corner[3] = {t.corner[0], t.corner[1], t.corner[2]};
                triangles.processTriangle(corner, t.part, t.index);
            }
        }
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // Surfaces we are leaving or gliding along do not stop us.
        if (n.dot(direction) > -1e-4f) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    SolidFilter filter;
    const btCollisionObject* probe = nullptr;
    float deepest = 0;
    btVector3 push{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            // The normal on B points from B toward A.
            push = a->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

}  // namespace

struct CharacterMotion {
    PhysicsWorld& pw;
    ColliderRec& rec;
    CharacterController& cc;
    SolidFilter filter;
    btVector3 pos;  // capsule centre
    int flags = CollisionNone;
    float walkableY = 0.7f;

    struct Hit {
        btVector3 normal;
        float fraction;
    };

    Nearby nearby;

    // Moves `pos` along `delta` until the grown capsule touches something.
    bool Sweep(const btVector3& delta, Hit& hit) {
        if (delta.length2() < kMinMove * kMinMove) return false;
        btVector3 to = pos + delta;
        SweepCallback cb(rec.sweepShape.get(), pos, to);
        cb.filter = filter;
        btVector3 capsuleLo, capsuleHi;
        rec.sweepShape->getAabb(btTransform::getIdentity(), capsuleLo, capsuleHi);
        btVector3 sweptLo = pos, sweptHi = pos;
        sweptLo.setMin(to);
        sweptHi.setMax(to);
        sweptLo += capsuleLo - btVector3(Nearby::kSlack, Nearby::kSlack, Nearby::kSlack);
        sweptHi += capsuleHi + btVector3(Nearby::kSlack, Nearby::kSlack, Nearby::kSlack);
        if (nearby.Holds(sweptLo, sweptHi))
            cb.SweepNearby(nearby, sweptLo, sweptHi);
        else
            pw.world_->convexSweepTest(rec.sweepShape.get(), cb.from, cb.to, cb);
        if (!cb.hasHit()) {
            pos = to;
            return false;
        }
        hit.normal = cb.m_hitNormalWorld.normalized();
        hit.fraction = cb.m_closestHitFraction;
        pos += delta * hit.fraction + hit.normal * kBackOff;
        return true;
    }

    void Classify(const btVector3& n) {
        if (n.y() > kSideNormalY)
            flags |= CollisionBelow;
        else if (n.y() < -kSideNormalY)
            flags |= CollisionAbove;
        else
            flags |= CollisionSides;
    }

    // Pushes the grown capsule out of whatever it overlaps (after a teleport, a resize, or
    // something moving into it).
    void Recover() {
        btCollisionObject probe;
        probe.setCollisionShape(rec.sweepShape.get());
        for (int i = 0; i < kRecoverIterations; ++i) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
            PenetrationCallback cb;
            cb.filter = filter;
            cb.probe = &probe;
            cb.deepest = -1e-4f;
            pw.world_->contactTest(&probe, cb);
            if (cb.push.length2() < 1e-12f) return;
            pos += cb.push.normalized() * (-cb.deepest + kBackOff);
        }
    }

    void Slide(btVector3 move) {
        for (int i = 0; i < kSlideIterations; ++i) {
            Hit hit;
            if (!Sweep(move, hit)) return;
            Classify(hit.normal);
            btVector3 remaining = move * (1 - hit.fraction);
            btVector3 n = hit.normal;
            if (n.y() < walkableY) {
                // Too steep to walk up: treat it as a wall so sliding stays level.
                btVector3 flat(n.x(), 0, n.z());
                if (flat.length2() > 1e-8f) n = flat.normalized();
            }
            remaining -= n * remaining.dot(n);
            if (remaining.length2() < kMinMove * kMinMove) return;
            move = remaining;
        }
    }

    // Up by `step` (plus any upward motion), sideways with sliding, then down again. False when
    // a step-up ended on something it cannot stand on (a ledge too high, caught on its edge).
    bool Passes(const Vec3& motion, float step) {
        btVector3 side(motion.x, 0, motion.z);
        float up = step + std::max(0.f, motion.y);
        float climbed = 0;
        if (up > 0) {
            Hit hit;
            float before = pos.y();
            if (Sweep(btVector3(0, up, 0), hit)) Classify(hit.normal);
            climbed = pos.y() - before;
        }
        float stepUsed = std::min(step, std::max(0.f, climbed));
        if (side.length2() > kMinMove * kMinMove) Slide(side);
        float down = stepUsed + std::max(0.f, -motion.y);
        if (down > 0) {
            Hit hit;
            if (Sweep(btVector3(0, -down, 0), hit)) {
                Classify(hit.normal);
                if (stepUsed > 0 && hit.normal.y() < walkableY) return false;
            }
        }
        return true;
    }

    // The box round everything the move's passes may sweep through from `pos`, and what is in
    // it. Every pass stays within the step and the motion of where it starts, give or take the
    // gaps left after hits (a sweep not held by this box asks the broad phase itself).
    void GatherNearby(const Vec3& motion, float step) {
        const float side = std::sqrt(motion.x * motion.x + motion.z * motion.z);
        const float gaps = (kSlideIterations + 4) * kBackOff + 2 * Nearby::kSlack;
        rec.sweepShape->getAabb(btTransform(btQuaternion::getIdentity(), pos), nearby.lo,
                                nearby.hi);
        nearby.lo -= btVector3(side + gaps, step + std::max(0.f, -motion.y) + gaps, side + gaps);
        nearby.hi += btVector3(side + gaps, step + std::max(0.f, motion.y) + gaps, side + gaps);
        nearby.Gather(*pw.broadphase_, filter);
    }

    int Run(const Vec3& motion) {
        bool movesSideways = motion.x * motion.x + motion.z * motion.z > kMinMove * kMinMove;
        float height = 2 * (rec.halfSegment + rec.sweepRadius) - 2 * std::max(0.f, cc.skinWidth);
        float step = movesSideways ? std::clamp(cc.stepOffset, 0.f, height) : 0.f;
        GatherNearby(motion, step);
        // Nothing can be pushed out of unless something reaches into the capsule's box: on the
        // road the capsule rests its skin clear of the triangles under it.
        btVector3 capsuleLo, capsuleHi;
        rec.sweepShape->getAabb(btTransform(btQuaternion::getIdentity(), pos), capsuleLo,
                                capsuleHi);
        if (nearby.MayReach(capsuleLo, capsuleHi)) {
            const btVector3 before = pos;
            Recover();
            if (pos != before) GatherNearby(motion, step);
        }
        btVector3 start = pos;
        if (!Passes(motion, step) && step > 0) {
            // The step did not work out: move again as if there were no step offset.
            pos = start;
            flags = CollisionNone;
            Passes(motion, 0);
        }
        return flags;
    }
};

void PhysicsWorld::PlaceCharacterObject(ColliderRec& r, const Vec3& capsuleCenter) {
    if (!r.object) return;
    r.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(capsuleCenter)));
    world_->updateSingleAabb(r.object.get());
}

int PhysicsWorld::MoveCharacter(CharacterController& cc, const Vec3& motion) {
    // A kinematic body's new pose counts from the step: the sweeps meet it where it was.
    Flush(true);
    ColliderRec* rec = cc.rec_;
    if (!rec || !rec->object || !rec->sweepShape) return CollisionNone;
    Transform* t = cc.transform();
    if (rec->transformVersion != t->version()) {
        // Game code moved the object: the capsule jumps there.
        PlaceCharacterObject(*rec, FromBt(ColliderPose(*rec).getOrigin()));
        rec->transformVersion = t->version();
    }
    CharacterMotion m{*this, *rec, cc, {}, rec->object->getWorldTransform().getOrigin()};
    m.filter.world = this;
    m.filter.self = rec->object.get();
    m.filter.root = cc.gameObject();
    m.filter.layer = cc.gameObject()->layer();
    m.walkableY = Cos(std::clamp(cc.slopeLimit, 0.f, 90.f) * Deg2Rad) - 1e-4f;
    btVector3 before = m.pos;
    int flags = m.Run(motion);

    Vec3 center = FromBt(m.pos);
    PlaceCharacterObject(*rec, center);
    Vec3 offset = t->rotation() * rec->shapeOffset;
    t->SetPosition(center - offset);
    rec->transformVersion = t->version();
    float dt = Time::deltaTime();
    cc.velocity_ = dt > 0 ? FromBt(m.pos - before) / dt : Vec3(0);
    cc.collisionFlags_ = flags;
    return flags;
}

}  // namespace qv::physics_internal
