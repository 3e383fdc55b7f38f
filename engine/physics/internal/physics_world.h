#pragma once
// The Bullet side of the physics system: one record per enabled collider and rigid body, the
// Bullet objects built from them, the layer matrix and the trigger pairs. Only physics .cpp files
// include this.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"

namespace qv {
class GameObject;
class CharacterController;
}  // namespace qv

namespace qv::physics_internal {

struct ColliderRec;
struct BodyRec;

// Collision filter bits (Bullet's own names where they exist).
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupCharacter = btBroadphaseProxy::CharacterFilter;
constexpr int kGroupSensor = btBroadphaseProxy::SensorTrigger;

/// What a Bullet collision object stands for; its user pointer points here.
struct Owner {
    enum class Kind : uint8_t { Collider, Body };
    Kind kind = Kind::Collider;
    /// Neither a rigid body nor a character: two of these never pair.
    bool isStatic = true;
    /// A simulated (non-kinematic) rigid body.
    bool dynamic = false;
    bool sensor = false;
    /// The rigid body this object belongs to or follows; objects of one body never pair.
    const BodyRec* group = nullptr;
    int layer = 0;
    GameObject* go = nullptr;
    ColliderRec* collider = nullptr;  // Kind::Collider
    BodyRec* body = nullptr;          // Kind::Body
    /// The collider behind child `index` of the object (compound child for bodies).
    Collider* ColliderAt(int index) const;
};

/// Kinematic bodies read their pose from here each step; dynamic ones write theirs.
struct MotionState final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override { pose = t; }
};

class PhysicsWorld;

/// A set of record indices (colliders_ or bodies_), walked in index order.
class DirtySet {
public:
    void Add(size_t i) {
        if (i / 64 >= words_.size()) words_.resize(i / 64 + 1, 0);
        words_[i / 64] |= uint64_t(1) << (i % 64);
    }
    void Remove(size_t i) {
        if (i / 64 < words_.size()) words_[i / 64] &= ~(uint64_t(1) << (i % 64));
    }
    bool Has(size_t i) const {
        return i / 64 < words_.size() && (words_[i / 64] >> (i % 64) & 1) != 0;
    }
    /// Takes each index out in increasing order and calls `f` with it. Indices added meanwhile
    /// below the one at hand wait for the next walk.
    template <class F>
    void Drain(F&& f) {
        for (size_t w = 0; w < words_.size(); ++w)
            while (uint64_t bits = words_[w]) {
                int b = __builtin_ctzll(bits);
                words_[w] &= bits - 1;
                f(w * 64 + size_t(b));
            }
    }
    void Clear() { words_.clear(); }

private:
    std::vector<uint64_t> words_;
};

/// A triangle of a mesh collider, in the mesh's frame, with its box.
struct MeshTriangle {
    btVector3 corner[3];
    btVector3 lo, hi;
    int part, index;
};

/// Records hear of their object's moves and layer changes, and their component's setters tell
/// them of new fields: each puts itself on its world's list of records to bring up to date.
struct ColliderRec final : TransformListener {
    PhysicsWorld* world = nullptr;
    void TransformChanged() override { MarkDirty(); }
    void MarkDirty();

    Collider* collider = nullptr;
    CharacterController* character = nullptr;  // when the collider is one
    size_t index = 0;                          // in PhysicsWorld::colliders_
    bool pending = true;                       // placement must be (re)decided

    // Placement: a part of `body` (child `childIndex` of its compound) or its own `object`.
    BodyRec* body = nullptr;
    int childIndex = -1;
    std::unique_ptr<btCollisionObject> object;
    Owner owner;

    // The shape, scaled to the object's lossy scale, and what it was built from. A mesh's shape
    // is shared with every collider built from the same triangles at the same scale.
    std::shared_ptr<btCollisionShape> shape;
    ColliderShapeDesc builtDesc;
    bool descBuilt = false;  // builtDesc holds what the shape was last built from
    Vec3 builtScale{0, 0, 0};
    Vec3 shapeOffset{0, 0, 0};  // scaled centre, in the object's rotated frame
    bool builtTrigger = false;
    bool hasShape = false;
    uint32_t transformVersion = ~0u;
    int builtLayer = 0;

    uint32_t shapeBuilds = 0;  // how many times the shape was built

    // Meshes: the triangles whose boxes the tree finds in `nearLo`..`nearHi` (in the mesh's
    // frame), in the tree's order, kept for the character moves that follow within that box
    // while the shape is the one they were read from.
    std::vector<MeshTriangle> nearTriangles;
    btVector3 nearLo{0, 0, 0}, nearHi{0, 0, 0};
    uint32_t nearBuild = 0;  // `shapeBuilds` when they were read; 0: none kept

    // Characters: the capsule grown by the skin width that sweeps use.
    std::unique_ptr<btCapsuleShape> sweepShape;
    float sweepRadius = 0;
    float halfSegment = 0;  // half the length between the cap centres
    float builtSkin = -1;
};

struct BodyRec final : TransformListener {
    PhysicsWorld* world = nullptr;
    void TransformChanged() override { MarkDirty(); }
    void MarkDirty();

    Rigidbody* rb = nullptr;
    size_t index = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // shape of a body without solid colliders
    MotionState motion;
    Owner owner;
    std::vector<ColliderRec*> parts;
    bool partsDirty = true;
    bool partPosesDirty = false;
    bool inWorld = false;
    // A kinematic body sleeps through the steps it is not moved, so the pairs it forms with
    // other resting objects (a wall's trigger around its bricks) skip the narrow phase.
    bool movedSinceStep = true;
    uint32_t transformVersion = ~0u;

    // Settings last given to Bullet.
    float builtMass = -1, builtDrag = -1, builtAngularDrag = -1;
    bool builtKinematic = false, builtGravity = true;
    int builtConstraints = -1;

    // Asked for before the body existed in Bullet, applied when it does.
    bool hasMoveTarget = false, hasMoveRotation = false;
    Vec3 movePosition{0, 0, 0};
    Quat moveRotation{1, 0, 0, 0};
};

struct TriggerPair {
    uint64_t a = 0, b = 0;  // collider instance ids, a < b
    Handle<Collider> ca, cb;
    bool entered = false;  // the enter has been sent (so an exit is owed)
    bool operator<(const TriggerPair& o) const { return a != o.a ? a < o.a : b < o.b; }
};

/// What one manifold between a trigger and another object last said: the colliders it has
/// touching, if any. Kept per manifold so a step only looks again at the ones the narrow phase
/// refreshed.
struct ManifoldTouch {
    uint64_t a = 0, b = 0;  // collider instance ids, a < b
    Handle<Collider> ca, cb;
    bool touching = false;
    bool queued = false;  // in touchedManifolds_
};

struct PairKeyHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& k) const {
        return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
};

struct TriggerEvent {
    bool enter = true;
    Handle<Collider> a, b;
    uint64_t ka = 0, kb = 0;
};

class PairFilter;
class LayerDispatcher;
class StepWorld;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    // Registration, from the components' OnEnable / OnDisable.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c, bool notify);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    /// Lets go of every component (the world is shutting down); nothing is notified.
    void DetachAll();

    /// Builds what is pending and brings poses and shapes in line with the components that
    /// changed. With `kinematicPosesWait`, kinematic bodies that have only moved are left for
    /// the next flush (the step's reads their poses).
    void Flush(bool kinematicPosesWait = false);
    void MarkColliderDirty(const ColliderRec& r) { dirtyColliders_.Add(r.index); }
    void MarkBodyChanged(const BodyRec& b) { dirtyBodies_.Add(b.index); }
    /// One simulation step, then trigger notifications.
    void Step(float dt);

    // Queries (physics_queries.cpp).
    bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int mask,
                 QueryTriggerInteraction q, RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance,
                                       int mask, QueryTriggerInteraction q);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance, int mask,
                    QueryTriggerInteraction q, RaycastHit* hit);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int mask,
                                         QueryTriggerInteraction q);
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }

    // Characters (character_motion.cpp).
    int MoveCharacter(CharacterController& cc, const Vec3& motion);

    // Rigid bodies: the Bullet body, built if pending; none when the component is not enabled.
    btRigidBody* BodyOf(const Rigidbody& rb);
    BodyRec* RecOf(const Rigidbody& rb) const { return rb.rec_; }

    // Layer matrix.
    bool LayersCollide(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return ((ignoreMatrix_[size_t(a)] >> b) & 1u) == 0;
    }
    void SetIgnoreLayers(int a, int b, bool ignore);
    /// Whether two Bullet objects may interact at all (filters, statics, layers).
    bool MayPair(const Owner& a, const Owner& b) const;

    static Owner* OwnerOf(const btCollisionObject* o) {
        return static_cast<Owner*>(o->getUserPointer());
    }
    ColliderBounds BoundsOf(const Collider& c);

    // From the dispatcher (physics_triggers.cpp): the narrow phase ran for a pair, Bullet is
    // done with a manifold or emptied one.
    void NarrowPhaseRan(btBroadphasePair& pair);
    void ManifoldReleased(const btPersistentManifold* m);
    void ManifoldCleared(const btPersistentManifold* m);

    btDiscreteDynamicsWorld* dynamics() { return world_.get(); }
    void SetGravity(const Vec3& g);
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = false;
    float fixedDelta = 0.02f;

private:
    void ResolvePlacement(ColliderRec& r);
    void Unplace(ColliderRec& r);
    void BuildShape(ColliderRec& r, const ColliderShapeDesc& d, const Vec3& scale);
    void AddStandalone(ColliderRec& r);
    void SyncCollider(ColliderRec& r);
    void SyncBody(BodyRec& b);
    void RestKinematicBodies();
    void KeepInDynamicTree(btBroadphaseProxy* proxy);
    bool MoveRestingRun();
    void RebuildBody(BodyRec& b);
    void ApplyBodySettings(BodyRec& b);
    void AddBodyToWorld(BodyRec& b);
    void RemoveBodyFromWorld(BodyRec& b);
    void PlaceCharacterObject(ColliderRec& r, const Vec3& capsuleCenter);
    void WriteBackBodies();
    void RestoreSleepingStatics();

    // Triggers (physics_triggers.cpp).
    void QueueManifold(const btPersistentManifold* m);
    ManifoldTouch TouchOf(const btPersistentManifold& m) const;
    void CountTouch(const ManifoldTouch& t, int delta);
    void UpdateTriggers();
    void EndPairsOf(const Collider* c, bool notify);
    void Dispatch();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<LayerDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<PairFilter> pairFilter_;

    std::vector<std::unique_ptr<ColliderRec>> colliders_;
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    std::vector<ColliderRec*> pendingColliders_;
    // Records whose component, object or pose changed since they were last brought up to date
    // (or that still differ from what was built), and the characters, whose own fields are
    // compared at each flush.
    DirtySet dirtyColliders_, dirtyBodies_;
    std::vector<size_t> keptDirty_;
    std::vector<ColliderRec*> characters_;
    static void MoveDirtyMark(DirtySet& set, size_t removed, size_t last);
    std::vector<btCollisionObject*> wokenStatics_;  // statics kept awake for one step
    // Colliders standing alone that never sleep: characters and those following a body.
    std::vector<btCollisionObject*> wakefulObjects_;
    std::vector<btCollisionObject*> awakeScratch_;
    // The resting kinematic bodies' proxies, in the order they are handed over at this step.
    std::vector<btDbvtProxy*> restingNow_;

    // Shapes replaced during a flush live until the flush ends (bodies may still point at them).
    struct Retired {
        std::shared_ptr<btCollisionShape> shape;
        std::unique_ptr<btCapsuleShape> sweepShape;
    };
    std::vector<Retired> retired_;
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds_;
    void Retire(ColliderRec& r);
    void WakeStatic(btCollisionObject* o);
    BodyRec* FindAttachedBody(const Collider& c) const;
    void MarkBodyDirty(BodyRec& b);
    btTransform ColliderPose(const ColliderRec& r) const;
    void RemoveStandalone(ColliderRec& r);
    TriggerPair* FindPair(uint64_t a, uint64_t b);
    void Send(const Handle<Collider>& self, const Handle<Collider>& other, bool enter);
    bool anyPending_ = false;
    bool refilter_ = false;

    std::array<uint32_t, 32> ignoreMatrix_{};

    std::vector<TriggerPair> pairs_;  // sorted
    // Every manifold of a trigger pair the narrow phase has run for, what it says, and the ones
    // refreshed since the last step's trigger update.
    std::unordered_map<const btPersistentManifold*, ManifoldTouch> sensorManifolds_;
    std::vector<const btPersistentManifold*> touchedManifolds_;
    btManifoldArray manifoldScratch_;
    // How many manifolds say each collider pair touches, and the pairs whose count came to or
    // left zero since the last update.
    std::unordered_map<std::pair<uint64_t, uint64_t>, int, PairKeyHash> touchCounts_;
    std::vector<TriggerPair> changedPairs_;
    std::vector<TriggerEvent> events_;
    bool dispatching_ = false;
    bool inStep_ = false;

    friend struct CharacterMotion;
    friend class StepWorld;
};

/// The physics world of the current world's system, created on first use; null without one.
PhysicsWorld* CurrentWorld();
/// The same without creating anything.
PhysicsWorld* ExistingWorld();

}  // namespace qv::physics_internal
