// The Bullet world behind the physics system: building Bullet objects from colliders and rigid
// bodies, keeping them in line with their transforms, and stepping.
#include "engine/physics/internal/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/internal/bullet_convert.h"
#include "engine/physics/internal/mesh_shapes.h"
#include "engine/physics/rigidbody.h"

namespace qv::physics_internal {

// Pairs that can never matter (static against static, ignored layers, two parts of one body)
// never reach the narrow phase, which keeps a level's hundreds of static triggers cheap.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = PhysicsWorld::OwnerOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = PhysicsWorld::OwnerOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return !a || !b || world_.MayPair(*a, *b);
    }

private:
    const PhysicsWorld& world_;
};

// Re-checks the same rules in the narrow phase, so a layer matrix change takes effect at once
// for pairs the broad phase already holds.
// It also tells the world which pairs the narrow phase ran for and when manifolds go, which is
// what the trigger update reads.
class LayerDispatcher final : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* c, PhysicsWorld& w)
        : btCollisionDispatcher(c), world_(w) {
        setNearCallback(&NearCallback);
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        auto* oa = PhysicsWorld::OwnerOf(a);
        auto* ob = PhysicsWorld::OwnerOf(b);
        if (oa && ob && !world_.MayPair(*oa, *ob)) return false;
        ran_ = btCollisionDispatcher::needsCollision(a, b);
        return ran_;
    }
    void releaseManifold(btPersistentManifold* m) override {
        world_.ManifoldReleased(m);
        btCollisionDispatcher::releaseManifold(m);
    }
    void clearManifold(btPersistentManifold* m) override {
        btCollisionDispatcher::clearManifold(m);
        world_.ManifoldCleared(m);
    }
    // Bullet's pass over the broad phase's pairs, each handed to the near callback in the
    // cache's order. A pair of two resting objects (a wall's trigger round its sleeping bricks)
    // is one the narrow phase would turn down at its first test; here it costs that test alone.
    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher* d) override {
        if (info.m_deterministicOverlappingPairs) {
            btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, d);
            return;
        }
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (!a->isActive() && !b->isActive()) continue;
            NearCallback(pair, *this, info);
        }
    }

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                             const btDispatcherInfo& info) {
        auto& self = static_cast<LayerDispatcher&>(d);
        self.ran_ = false;
        defaultNearCallback(pair, d, info);
        if (self.ran_) self.world_.NarrowPhaseRan(pair);
    }

    PhysicsWorld& world_;
    bool ran_ = false;  // the last needsCollision let the pair through
};

// Bullet's world, with two of the step's passes over every object narrowed to what they can
// change.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    StepWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
              btCollisionConfiguration* c, PhysicsWorld& world)
        : btDiscreteDynamicsWorld(d, b, s, c), world_(world), bodies_(world.bodies_) {}

    // Bullet refits the box of each awake object, in the order of its list of objects. Only the
    // rigid bodies, the colliders that never sleep and the statics woken for this step can be
    // awake (a static sleeps from its first step on): the same refits in the same order come
    // from those alone.
    void updateAabbs() override {
        if (getForceUpdateAllAabbs()) {
            btCollisionWorld::updateAabbs();
            return;
        }
        std::vector<btCollisionObject*>& awake = world_.awakeScratch_;
        awake.clear();
        for (auto& b : bodies_)
            if (b->inWorld && b->body->isActive()) awake.push_back(b->body.get());
        for (btCollisionObject* o : world_.wakefulObjects_)
            if (o->isActive()) awake.push_back(o);
        for (btCollisionObject* o : world_.wokenStatics_)
            if (o->isActive()) awake.push_back(o);
        std::sort(awake.begin(), awake.end(), [](const auto* a, const auto* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        awake.erase(std::unique(awake.begin(), awake.end()), awake.end());
        for (btCollisionObject* o : awake)
            updateSingleAabb(o);
    }

protected:
    // Bullet walks every object for the awake kinematic bodies and works out each one's speed
    // from its motion state, each on its own: the world's rigid bodies are all ours.
    void saveKinematicState(btScalar dt) override {
        for (auto& b : bodies_) {
            btRigidBody* body = b->body.get();
            if (b->inWorld && body->getActivationState() != ISLAND_SLEEPING &&
                body->isKinematicObject())
                body->saveKinematicState(dt);
        }
    }
    // Islands are built and solved for the simulated bodies. When every one of them sleeps and
    // nothing awake touches one (which would wake it), Bullet's passes end where they began:
    // each island is found asleep and left so, no island reaches the solver. What they would
    // still write (each object's island number and a fraction they reset) is read only by
    // those passes and the motion of awake simulated bodies, which the next pass that runs
    // writes afresh first.
    void calculateSimulationIslands() override {
        islandsAsleep_ = IslandsAsleep();
        if (!islandsAsleep_) btDiscreteDynamicsWorld::calculateSimulationIslands();
    }
    void solveConstraints(btContactSolverInfo& info) override {
        if (!islandsAsleep_) btDiscreteDynamicsWorld::solveConstraints(info);
    }

private:
    bool IslandsAsleep() {
        if (getNumConstraints() != 0 || m_predictiveManifolds.size() != 0) return false;
        for (auto& b : bodies_) {
            const btRigidBody* body = b->body.get();
            if (b->inWorld && !body->isStaticOrKinematicObject() &&
                body->getActivationState() != ISLAND_SLEEPING)
                return false;
        }
        btDispatcher* d = getDispatcher();
        for (int i = 0; i < d->getNumManifolds(); ++i) {
            const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if ((!a->isStaticOrKinematicObject() && b->getActivationState() != ISLAND_SLEEPING) ||
                (!b->isStaticOrKinematicObject() && a->getActivationState() != ISLAND_SLEEPING))
                return false;
        }
        return true;
    }

    PhysicsWorld& world_;
    const std::vector<std::unique_ptr<BodyRec>>& bodies_;
    bool islandsAsleep_ = false;
};

void ColliderRec::MarkDirty() {
    if (world) world->MarkColliderDirty(*this);
}

void BodyRec::MarkDirty() {
    if (world) world->MarkBodyChanged(*this);
}

Collider* Owner::ColliderAt(int index) const {
    if (kind == Kind::Collider) return collider ? collider->collider : nullptr;
    if (!body || body->parts.empty()) return nullptr;
    if (index >= 0 && size_t(index) < body->parts.size())
        return body->parts[size_t(index)]->collider;
    return body->parts.front()->collider;
}

PhysicsWorld::PhysicsWorld() {
    // Bullet's default pools hold 4096 contact manifolds and algorithms (about 4 MB); a level
    // keeps a few hundred pairs in the narrow phase, and past the pools Bullet allocates.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<LayerDispatcher>(config_.get(), *this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // Pairs whose boxes came apart leave the pair list at the step they do (by default Bullet
    // looks at a tenth of the list a step), as when every step paired the whole trees.
    broadphase_->m_cupdates = 100;
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                         config_.get(), *this);
    pairFilter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    // Statics keep their boxes; only moved objects are refitted.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(ToBt(gravity));
}

PhysicsWorld::~PhysicsWorld() {
    DetachAll();
    world_.reset();
}

void PhysicsWorld::DetachAll() {
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        b->inWorld = false;
        b->rb->rec_ = nullptr;
    }
    for (auto& r : colliders_) {
        if (r->object) world_->removeCollisionObject(r->object.get());
        r->collider->rec_ = nullptr;
    }
    bodies_.clear();
    colliders_.clear();
    pendingColliders_.clear();
    dirtyColliders_.Clear();
    dirtyBodies_.Clear();
    characters_.clear();
    wokenStatics_.clear();
    wakefulObjects_.clear();
    retired_.clear();
    retiredCompounds_.clear();
    pairs_.clear();
    events_.clear();
    sensorManifolds_.clear();
    touchedManifolds_.clear();
    touchCounts_.clear();
    changedPairs_.clear();
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity = g;
    world_->setGravity(ToBt(g));
    for (auto& b : bodies_)
        if (b->body && !b->builtKinematic && b->builtGravity) b->body->setGravity(ToBt(g));
}

void PhysicsWorld::SetIgnoreLayers(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto set = [&](int x, int y) {
        if (ignore)
            ignoreMatrix_[size_t(x)] |= 1u << y;
        else
            ignoreMatrix_[size_t(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    refilter_ = true;
}

bool PhysicsWorld::MayPair(const Owner& a, const Owner& b) const {
    if (a.isStatic && b.isStatic) return false;
    if (a.group && a.group == b.group) return false;
    if (!LayersCollide(a.layer, b.layer)) return false;
    // Solid pairs only matter when something is simulated; triggers need one moving side.
    if (!a.sensor && !b.sensor) return a.dynamic || b.dynamic;
    return true;
}

// --- Registration ----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->world = this;
    rec->collider = c;
    rec->character = dynamic_cast<CharacterController*>(c);
    rec->index = colliders_.size();
    rec->pending = true;
    c->rec_ = rec.get();
    c->transform()->AddListener(rec.get());
    if (rec->character) characters_.push_back(rec.get());
    pendingColliders_.push_back(rec.get());
    colliders_.push_back(std::move(rec));
    anyPending_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c, bool notify) {
    ColliderRec* r = c->rec_;
    if (!r) return;
    Unplace(*r);
    // A body's compound may still point at the shape until the next flush rebuilds it.
    if (r->shape) Retire(*r);
    if (r->pending) std::erase(pendingColliders_, r);
    if (r->character) std::erase(characters_, r);
    c->rec_ = nullptr;
    size_t i = r->index;
    MoveDirtyMark(dirtyColliders_, i, colliders_.size() - 1);
    colliders_[i].swap(colliders_.back());
    colliders_[i]->index = i;
    colliders_.pop_back();  // frees r
    // Bullet is done with the collider; now tell game code the overlaps ended.
    EndPairsOf(c, notify);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->world = this;
    rec->rb = rb;
    rec->index = bodies_.size();
    rb->transform()->AddListener(rec.get());
    rec->owner.kind = Owner::Kind::Body;
    rec->owner.body = rec.get();
    rec->owner.group = rec.get();
    rec->owner.isStatic = false;
    rb->rec_ = rec.get();
    MarkBodyDirty(*rec);
    bodies_.push_back(std::move(rec));
    // Colliders below it may now belong to it.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->rec_ && !c->rec_->pending) {
            c->rec_->pending = true;
            pendingColliders_.push_back(c->rec_);
        }
    anyPending_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    BodyRec* b = rb->rec_;
    if (!b) return;
    RemoveBodyFromWorld(*b);
    // Its parts and the triggers following it go back to being placed on their own.
    for (auto& r : colliders_) {
        if (r->body != b && r->owner.group != b) continue;
        Unplace(*r);
        if (!r->pending) {
            r->pending = true;
            pendingColliders_.push_back(r.get());
        }
    }
    anyPending_ = true;
    if (b->compound) retiredCompounds_.push_back(std::move(b->compound));
    rb->rec_ = nullptr;
    size_t i = b->index;
    MoveDirtyMark(dirtyBodies_, i, bodies_.size() - 1);
    bodies_[i].swap(bodies_.back());
    bodies_[i]->index = i;
    bodies_.pop_back();
    retiredCompounds_.clear();
}

// --- Placement ---------------------------------------------------------------------------------

BodyRec* PhysicsWorld::FindAttachedBody(const Collider& c) const {
    for (GameObject* g = c.gameObject(); g; g = g->parent())
        if (auto* rb = g->GetComponent<Rigidbody>(); rb && rb->rec_) return rb->rec_;
    return nullptr;
}

void PhysicsWorld::MarkBodyDirty(BodyRec& b) {
    b.partsDirty = true;
    anyPending_ = true;
    dirtyBodies_.Add(b.index);
}

void PhysicsWorld::MoveDirtyMark(DirtySet& set, size_t removed, size_t last) {
    // The last record takes the removed one's place, and its mark goes with it.
    bool lastDirty = set.Has(last);
    set.Remove(removed);
    set.Remove(last);
    if (lastDirty && removed != last) set.Add(removed);
}

void PhysicsWorld::WakeStatic(btCollisionObject* o) {
    // A sleeping static never meets a sleeping body; keep a new or moved one awake for a step so
    // overlaps with resting bodies are found.
    if (o->getActivationState() != ACTIVE_TAG) o->forceActivationState(ACTIVE_TAG);
    wokenStatics_.push_back(o);
}

void PhysicsWorld::RestoreSleepingStatics() {
    for (btCollisionObject* o : wokenStatics_)
        o->forceActivationState(ISLAND_SLEEPING);
    wokenStatics_.clear();
}

btTransform PhysicsWorld::ColliderPose(const ColliderRec& r) const {
    Transform* t = r.collider->transform();
    Quat q = t->rotation();
    Vec3 p = t->position() + q * r.shapeOffset;
    if (r.character) q = QuatIdentity;  // the character's capsule always stands upright
    return ToBt(p, q);
}

void PhysicsWorld::Unplace(ColliderRec& r) {
    if (r.body) {
        std::erase(r.body->parts, &r);
        MarkBodyDirty(*r.body);
        r.body = nullptr;
        r.childIndex = -1;
    }
    RemoveStandalone(r);
}

void PhysicsWorld::RemoveStandalone(ColliderRec& r) {
    if (!r.object) return;
    std::erase(wokenStatics_, r.object.get());
    std::erase(wakefulObjects_, r.object.get());
    world_->removeCollisionObject(r.object.get());
    r.object.reset();
}

void PhysicsWorld::Retire(ColliderRec& r) {
    Retired old;
    old.shape = std::move(r.shape);
    old.sweepShape = std::move(r.sweepShape);
    retired_.push_back(std::move(old));
    r.hasShape = false;
}

void PhysicsWorld::BuildShape(ColliderRec& r, const ColliderShapeDesc& d, const Vec3& scale) {
    if (r.shape) Retire(r);
    ++r.shapeBuilds;
    Vec3 s = glm::abs(scale);
    r.builtDesc = d;
    r.descBuilt = true;
    r.builtScale = scale;
    r.shapeOffset = scale * d.center;
    r.hasShape = false;
    switch (d.kind) {
        case ColliderShapeDesc::Kind::Box: {
            Vec3 half = glm::max(glm::abs(d.size * s) * 0.5f, Vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            float smallest = std::min({half.x, half.y, half.z});
            box->setMargin(std::min(0.04f, smallest * 0.2f));
            r.shape = std::move(box);
            break;
        }
        case ColliderShapeDesc::Kind::Sphere:
            r.shape = std::make_unique<btSphereShape>(
                std::max(1e-4f, std::abs(d.radius) * std::max({s.x, s.y, s.z})));
            break;
        case ColliderShapeDesc::Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float rad = std::max(1e-4f, std::abs(d.radius) * radial);
            float len = std::max(std::abs(d.height) * s[axis], 2 * rad);
            float segment = len - 2 * rad;
            if (axis == 0)
                r.shape = std::make_unique<btCapsuleShapeX>(rad, segment);
            else if (axis == 2)
                r.shape = std::make_unique<btCapsuleShapeZ>(rad, segment);
            else
                r.shape = std::make_unique<btCapsuleShape>(rad, segment);
            break;
        }
        case ColliderShapeDesc::Kind::Mesh: {
            auto* mc = static_cast<MeshCollider*>(r.collider);
            const auto& verts = mc->vertices();
            const auto& idx = mc->indices();
            size_t triangles = idx.size() / 3;
            for (uint32_t i : idx)
                if (i >= verts.size()) triangles = 0;  // a broken mesh builds no shape
            if (triangles == 0) break;
            r.shape = MeshShapeCache::Shared().Get(verts, idx, triangles, s);
            r.shapeOffset = Vec3(0);
            break;
        }
        case ColliderShapeDesc::Kind::Character: {
            auto* cc = r.character;
            float rad = std::max(1e-3f, std::abs(d.radius) * std::max(s.x, s.z));
            float len = std::max(std::abs(d.height) * s.y, 2 * rad);
            float segment = len - 2 * rad;
            float skin = std::max(0.f, cc->skinWidth);
            r.shape = std::make_unique<btCapsuleShape>(rad, segment);
            r.sweepShape = std::make_unique<btCapsuleShape>(rad + skin, segment);
            r.sweepRadius = rad + skin;
            r.halfSegment = segment * 0.5f;
            r.builtSkin = cc->skinWidth;
            break;
        }
    }
    r.hasShape = r.shape != nullptr;
}

void PhysicsWorld::AddStandalone(ColliderRec& r) {
    Collider* c = r.collider;
    Owner& o = r.owner;
    o = Owner{};
    o.kind = Owner::Kind::Collider;
    o.collider = &r;
    o.go = c->gameObject();
    o.layer = o.go->layer();
    o.sensor = c->isTrigger() && !r.character;
    o.group = FindAttachedBody(*c);
    o.isStatic = !r.character && !o.group;
    r.builtLayer = o.layer;

    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.shape.get());
    obj->setUserPointer(&r.owner);
    int flags = 0, group = 0;
    if (r.character) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        group = kGroupCharacter;
    } else if (o.group) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        group = kGroupKinematic;
    } else {
        flags = btCollisionObject::CF_STATIC_OBJECT;
        group = kGroupStatic;
    }
    if (o.sensor) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        group |= kGroupSensor;
    }
    obj->setCollisionFlags(flags);
    obj->setWorldTransform(ColliderPose(r));
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    if (!o.isStatic) obj->forceActivationState(DISABLE_DEACTIVATION);
    world_->addCollisionObject(obj.get(), group, btBroadphaseProxy::AllFilter);
    if (!o.isStatic) wakefulObjects_.push_back(obj.get());
    if (o.isStatic) WakeStatic(obj.get());
    r.object = std::move(obj);
    r.transformVersion = c->transform()->version();
}

void PhysicsWorld::ResolvePlacement(ColliderRec& r) {
    r.pending = false;
    Collider* c = r.collider;
    Unplace(r);
    Transform* t = c->transform();
    ColliderShapeDesc d = c->shapeDesc();
    Vec3 scale = t->lossyScale();
    if (!r.hasShape || !(d == r.builtDesc) || scale != r.builtScale ||
        (r.character && r.builtSkin != r.character->skinWidth))
        BuildShape(r, d, scale);
    r.builtTrigger = c->isTrigger();
    r.transformVersion = t->version();
    if (!r.hasShape) return;
    BodyRec* body = nullptr;
    if (!r.character && !c->isTrigger() && d.kind != ColliderShapeDesc::Kind::Mesh)
        body = FindAttachedBody(*c);
    if (body) {
        r.body = body;
        r.owner = Owner{};
        body->parts.push_back(&r);
        MarkBodyDirty(*body);
    } else {
        AddStandalone(r);
    }
}

// --- Keeping Bullet in line with the components -------------------------------------------

namespace {

// More new colliders than this at one flush are paired in one pass at the next step.
constexpr size_t kBulkPlacements = 64;

// Whether the collider's fields still describe the shape last built, read straight from the
// fields.
bool ShapeUnchanged(const ColliderRec& r) {
    const ColliderShapeDesc& b = r.builtDesc;
    switch (b.kind) {
        case ColliderShapeDesc::Kind::Box: {
            const auto& x = static_cast<const BoxCollider&>(*r.collider);
            return x.center() == b.center && x.size() == b.size;
        }
        case ColliderShapeDesc::Kind::Sphere: {
            const auto& x = static_cast<const SphereCollider&>(*r.collider);
            return x.center() == b.center && x.radius() == b.radius;
        }
        case ColliderShapeDesc::Kind::Capsule: {
            const auto& x = static_cast<const CapsuleCollider&>(*r.collider);
            return x.center() == b.center && x.radius() == b.radius && x.height() == b.height &&
                   x.direction() == b.direction;
        }
        case ColliderShapeDesc::Kind::Character: {
            const CharacterController& x = *r.character;
            return x.center == b.center && x.radius == b.radius && x.height == b.height &&
                   x.skinWidth == r.builtSkin;
        }
        case ColliderShapeDesc::Kind::Mesh:
            break;
    }
    return r.collider->shapeDesc() == b;
}

// Nothing changed since the last flush: nothing to hand over. Asked of the records on the
// dirty list (and the characters) only.
inline bool ColliderUnchanged(const ColliderRec& r) {
    const Collider* c = r.collider;
    const GameObject* go = c->gameObject();
    return r.descBuilt && go->transform()->version() == r.transformVersion &&
           (r.character || c->isTrigger() == r.builtTrigger) &&
           (!r.object || go->layer() == r.builtLayer) && ShapeUnchanged(r);
}

// A rigid body's settings, layer and parts as last handed over.
inline bool BodySettingsUnchanged(const BodyRec& b) {
    const Rigidbody* rb = b.rb;
    return b.body && !b.partsDirty && !b.partPosesDirty && !b.hasMoveTarget && !b.hasMoveRotation &&
           b.builtMass == rb->mass() && b.builtKinematic == rb->isKinematic() &&
           b.builtGravity == (rb->useGravity() && !rb->isKinematic()) &&
           b.builtDrag == rb->drag() && b.builtAngularDrag == rb->angularDrag() &&
           b.builtConstraints == rb->constraints() && rb->gameObject()->layer() == b.owner.layer;
}

// The same, and its pose.
inline bool BodyUnchanged(const BodyRec& b) {
    return BodySettingsUnchanged(b) &&
           b.rb->gameObject()->transform()->version() == b.transformVersion &&
           !(b.builtKinematic && b.movedSinceStep && !b.body->isActive());
}

// A kinematic body that has only moved: Bullet reads its pose from the motion state at the
// step, and until then the body stays where the last step put it for every sweep and query.
inline bool OnlyKinematicPoseChanged(const BodyRec& b) {
    return b.builtKinematic && BodySettingsUnchanged(b);
}

inline bool Unchanged(const ColliderRec& r) {
    return ColliderUnchanged(r);
}
inline bool Unchanged(const BodyRec& b) {
    return BodyUnchanged(b);
}
inline bool Pending(const ColliderRec& r) {
    return r.pending;
}
inline bool Pending(const BodyRec&) {
    return false;
}
inline Component& ComponentOf(const ColliderRec& r) {
    return *r.collider;
}
inline Component& ComponentOf(const BodyRec& b) {
    return *b.rb;
}

// Brings the records on `set` up to date, in the order of their list as a pass over every
// record would meet them. Working out each one's world pose leaves its transform clean, so that
// its next move, or one of an ancestor, is heard (a transform already waiting to be worked out
// does not tell its children of further moves). One that still differs from what it was built
// from (a body with a move pending until the step, an empty mesh) is looked at again next time.
// Those `wait` picks stay on the list untouched.
template <class Rec, class Sync, class Wait>
void CatchUp(DirtySet& set, std::vector<std::unique_ptr<Rec>>& recs, std::vector<size_t>& kept,
             Sync sync, Wait wait) {
    kept.clear();
    set.Drain([&](size_t i) {
        Rec& r = *recs[i];
        if (Unchanged(r)) return;
        if (wait(r)) {
            kept.push_back(i);
            return;
        }
        sync(r);
        ComponentOf(r).transform()->localToWorldMatrix();
        if (!Unchanged(r)) kept.push_back(i);
    });
    for (size_t i : kept)
        set.Add(i);
}

#ifndef NDEBUG
template <class Rec>
void CheckAllHeard(const DirtySet& set, const std::vector<std::unique_ptr<Rec>>& recs) {
    for (auto& r : recs)
        if (!set.Has(r->index) && !Pending(*r) && !Unchanged(*r)) {
            Log::Error("physics: a change of ", ComponentOf(*r).name(), " went unheard");
            std::abort();
        }
}
#endif

}  // namespace

void PhysicsWorld::SyncCollider(ColliderRec& r) {
    Collider* c = r.collider;
    if (!r.character && c->isTrigger() != r.builtTrigger) {
        ResolvePlacement(r);
        return;
    }
    Transform* t = c->transform();
    uint32_t version = t->version();
    bool moved = version != r.transformVersion;
    Vec3 scale = moved ? t->lossyScale() : r.builtScale;
    ColliderShapeDesc d = c->shapeDesc();
    bool sameInputs = d == r.builtDesc && scale == r.builtScale &&
                      (!r.character || r.builtSkin == r.character->skinWidth);
    if (!r.hasShape && sameInputs) return;  // an empty mesh stays out until it gets triangles
    if (!sameInputs || !r.hasShape) {
        bool hadShape = r.hasShape;
        BuildShape(r, d, scale);
        if (!hadShape || !r.hasShape || (!r.body && !r.object)) {
            ResolvePlacement(r);
            return;
        }
        if (r.body) {
            MarkBodyDirty(*r.body);
        } else if (r.object) {
            // A new shape needs new collision algorithms: re-enter the broad phase.
            int group = r.object->getBroadphaseHandle()->m_collisionFilterGroup;
            world_->removeCollisionObject(r.object.get());
            r.object->setCollisionShape(r.shape.get());
            r.object->setWorldTransform(ColliderPose(r));
            world_->addCollisionObject(r.object.get(), group, btBroadphaseProxy::AllFilter);
            if (r.owner.isStatic) WakeStatic(r.object.get());
        }
        moved = true;
    }
    int layer = c->gameObject()->layer();
    if (r.object && layer != r.builtLayer) {
        r.owner.layer = r.builtLayer = layer;
        world_->refreshBroadphaseProxy(r.object.get());
    }
    if (!moved) return;
    r.transformVersion = version;
    if (r.body) {
        if (c->gameObject() != r.body->rb->gameObject()) {
            r.body->partPosesDirty = true;
            dirtyBodies_.Add(r.body->index);
        }
    } else if (r.object) {
        r.object->setWorldTransform(ColliderPose(r));
        world_->updateSingleAabb(r.object.get());
        if (r.owner.isStatic) WakeStatic(r.object.get());
    }
}

void PhysicsWorld::RemoveBodyFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::AddBodyToWorld(BodyRec& b) {
    if (b.inWorld) return;
    bool kinematic = b.builtKinematic;
    int group = kinematic ? kGroupKinematic : kGroupDynamic;
    // Explicit groups: a massless kinematic body would otherwise be filed as static.
    world_->addRigidBody(b.body.get(), group, btBroadphaseProxy::AllFilter);
    if (!kinematic && !b.builtGravity) b.body->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
}

void PhysicsWorld::RebuildBody(BodyRec& b) {
    Rigidbody* rb = b.rb;
    Transform* t = rb->transform();
    RemoveBodyFromWorld(b);
    btTransform bodyPose = ToBt(t->position(), t->rotation());
    btTransform inverse = bodyPose.inverse();
    auto compound = std::make_unique<btCompoundShape>(b.parts.size() > 8, int(b.parts.size()));
    for (size_t i = 0; i < b.parts.size(); ++i) {
        ColliderRec* p = b.parts[i];
        p->childIndex = int(i);
        btTransform local;
        if (p->collider->gameObject() == rb->gameObject())
            local = btTransform(btQuaternion::getIdentity(), ToBt(p->shapeOffset));
        else
            local = inverse * ColliderPose(*p);
        compound->addChildShape(local, p->shape.get());
    }
    btCollisionShape* shape = compound.get();
    if (b.parts.empty()) {
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
    }
    b.owner.go = rb->gameObject();
    b.owner.layer = b.owner.go->layer();
    if (!b.body) {
        b.motion.pose = bodyPose;
        btRigidBody::btRigidBodyConstructionInfo info(1, &b.motion, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.owner);
        b.body->setWorldTransform(bodyPose);
        b.body->setInterpolationWorldTransform(bodyPose);
        b.transformVersion = t->version();
        b.builtMass = -1;
    } else {
        b.body->setCollisionShape(shape);
    }
    // An empty body falls under gravity but touches nothing.
    b.body->setCollisionFlags(
        b.parts.empty()
            ? (b.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE)
            : (b.body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE));
    if (b.compound) retiredCompounds_.push_back(std::move(b.compound));
    b.compound = std::move(compound);
    b.partsDirty = false;
    b.partPosesDirty = false;
    b.builtMass = -1;  // inertia depends on the shape
    ApplyBodySettings(b);
    AddBodyToWorld(b);
}

void PhysicsWorld::ApplyBodySettings(BodyRec& b) {
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body.get();
    bool kinematic = rb->isKinematic();
    bool gravityOn = rb->useGravity() && !kinematic;
    bool reAdd = b.inWorld && kinematic != b.builtKinematic;
    if (reAdd) RemoveBodyFromWorld(b);
    if (b.builtMass != rb->mass() || kinematic != b.builtKinematic) {
        int flags = body->getCollisionFlags();
        if (kinematic) {
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setMassProps(0, btVector3(0, 0, 0));
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->forceActivationState(ACTIVE_TAG);
            body->activate(true);
        } else {
            body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            float mass = std::max(rb->mass(), 1e-4f);
            btVector3 inertia(0, 0, 0);
            body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            body->setMassProps(mass, inertia);
            body->forceActivationState(ACTIVE_TAG);
            body->activate(true);
        }
        body->updateInertiaTensor();
        b.builtMass = rb->mass();
    }
    b.builtKinematic = kinematic;
    b.movedSinceStep = true;
    b.owner.dynamic = !kinematic;
    if (gravityOn != b.builtGravity || reAdd || b.builtConstraints == -1) {
        if (gravityOn) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(ToBt(gravity));
        } else {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
        b.builtGravity = gravityOn;
    }
    if (b.builtDrag != rb->drag() || b.builtAngularDrag != rb->angularDrag()) {
        // Bullet scales velocity by (1 - d)^dt; pick d so a step scales it by 1 / (1 + drag dt).
        auto damping = [&](float drag) {
            if (drag <= 0) return 0.f;
            double perStep = 1.0 / (1.0 + double(drag) * fixedDelta);
            return float(std::clamp(1.0 - std::pow(perStep, 1.0 / fixedDelta), 0.0, 1.0));
        };
        body->setDamping(damping(rb->drag()), damping(rb->angularDrag()));
        b.builtDrag = rb->drag();
        b.builtAngularDrag = rb->angularDrag();
    }
    if (b.builtConstraints != rb->constraints()) {
        int c = rb->constraints();
        body->setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1,
                                        (c & FreezePositionY) ? 0 : 1,
                                        (c & FreezePositionZ) ? 0 : 1));
        body->setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1,
                                         (c & FreezeRotationY) ? 0 : 1,
                                         (c & FreezeRotationZ) ? 0 : 1));
        b.builtConstraints = c;
    }
    if (reAdd) AddBodyToWorld(b);
}

void PhysicsWorld::SyncBody(BodyRec& b) {
    Rigidbody* rb = b.rb;
    if (b.partsDirty || !b.body) RebuildBody(b);
    if (b.builtMass != rb->mass() || b.builtKinematic != rb->isKinematic() ||
        b.builtGravity != (rb->useGravity() && !rb->isKinematic()) || b.builtDrag != rb->drag() ||
        b.builtAngularDrag != rb->angularDrag() || b.builtConstraints != rb->constraints())
        ApplyBodySettings(b);
    int layer = rb->gameObject()->layer();
    if (layer != b.owner.layer) {
        b.owner.layer = layer;
        world_->refreshBroadphaseProxy(b.body.get());
    }
    Transform* t = rb->transform();
    btRigidBody* body = b.body.get();
    if (t->version() != b.transformVersion) {
        btTransform pose = ToBt(t->position(), t->rotation());
        b.motion.pose = pose;
        b.movedSinceStep = true;
        if (!b.builtKinematic) {
            // Game code moved a simulated body: teleport it, keeping its velocity.
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
            world_->updateSingleAabb(body);
        }
        b.transformVersion = t->version();
    }
    if (b.hasMoveTarget || b.hasMoveRotation) {
        btTransform pose = b.builtKinematic ? b.motion.pose : body->getWorldTransform();
        if (b.hasMoveTarget) pose.setOrigin(ToBt(b.movePosition));
        if (b.hasMoveRotation) pose.setRotation(ToBt(b.moveRotation));
        b.motion.pose = pose;
        b.movedSinceStep = true;
        if (!b.builtKinematic) {
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
            world_->updateSingleAabb(body);
        }
    }
    if (b.partPosesDirty && b.compound) {
        // Parts sit where they are relative to where the body is going: a kinematic body only
        // reaches its new pose at the step, from the motion state.
        btTransform inverse =
            (b.builtKinematic ? b.motion.pose : body->getWorldTransform()).inverse();
        for (size_t i = 0; i < b.parts.size(); ++i) {
            ColliderRec* p = b.parts[i];
            if (p->collider->gameObject() == rb->gameObject()) continue;
            btTransform local = inverse * ColliderPose(*p);
            const btTransform& old = b.compound->getChildTransform(int(i));
            if (local.getOrigin().distance2(old.getOrigin()) > 1e-10f ||
                !(local.getBasis() == old.getBasis()))
                b.compound->updateChildTransform(int(i), local, true);
        }
        b.partPosesDirty = false;
        b.movedSinceStep = true;
    }
    if (b.builtKinematic && b.movedSinceStep && !body->isActive()) body->activate(true);
}

void PhysicsWorld::KeepInDynamicTree(btBroadphaseProxy* handle) {
    // A resting body's unchanged box is handed to the broad phase again each step as for a
    // moving body, so it stays in the tree of moving objects instead of passing to the tree of
    // resting ones: the trees keep their shape, queries meet objects in the same order and runs
    // replay alike. For a box the moving tree already holds, that hand-over changes nothing but
    // the proxy's stage (the step it was last seen) and its place in that stage's list, which is
    // all that is done here; anything else takes Bullet's own path.
    auto* proxy = static_cast<btDbvtProxy*>(handle);
    if (!proxy) return;
    btDbvtBroadphase& bp = *broadphase_;
    if (proxy->stage == btDbvtBroadphase::STAGECOUNT ||
        !proxy->leaf->volume.Contain(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax))) {
        bp.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher_.get());
        return;
    }
    ++bp.m_updates_call;
    // Out of its stage's list (doubly linked, newest first) and onto the front of the current one.
    btDbvtProxy*& from = bp.m_stageRoots[proxy->stage];
    if (proxy->links[0])
        proxy->links[0]->links[1] = proxy->links[1];
    else
        from = proxy->links[1];
    if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
    btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
    proxy->links[0] = nullptr;
    proxy->links[1] = to;
    if (to) to->links[0] = proxy;
    to = proxy;
    proxy->stage = bp.m_stageCurrent;
}

void PhysicsWorld::RestKinematicBodies() {
    restingNow_.clear();
    for (auto& b : bodies_) {
        btRigidBody* body = b->body.get();
        if (!b->builtKinematic || !body || !b->inWorld) continue;
        if (b->movedSinceStep) {
            b->movedSinceStep = false;
            continue;
        }
        if (body->getActivationState() == ISLAND_SLEEPING) {
            restingNow_.push_back(static_cast<btDbvtProxy*>(body->getBroadphaseHandle()));
            continue;
        }
        // The last step saw it where it still is: its contacts and overlaps stand as they are.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    }
    if (restingNow_.empty() || MoveRestingRun()) return;
    for (btDbvtProxy* proxy : restingNow_)
        KeepInDynamicTree(proxy);
}

bool PhysicsWorld::MoveRestingRun() {
    // Handed over one by one, the resting bodies end up at the front of the current stage's
    // list, the last first. While the same bodies rest and the broad phase has touched none of
    // them (it would have taken it out of the run), they stand so, side by side, in the list of
    // the last step: then the whole run moves to the front of the current list at once, which
    // leaves the lists as one by one would have.
    const size_t n = restingNow_.size();
    btDbvtProxy* head = restingNow_[n - 1];
    btDbvtProxy* tail = restingNow_[0];
    const int stage = head->stage;
    if (stage == btDbvtBroadphase::STAGECOUNT) return false;
    for (size_t k = n - 1; k > 0; --k)
        if (restingNow_[k]->links[1] != restingNow_[k - 1] || restingNow_[k - 1]->stage != stage)
            return false;
    btDbvtBroadphase& bp = *broadphase_;
    btDbvtProxy* before = head->links[0];
    btDbvtProxy* after = tail->links[1];
    if (before)
        before->links[1] = after;
    else
        bp.m_stageRoots[stage] = after;
    if (after) after->links[0] = before;
    btDbvtProxy*& front = bp.m_stageRoots[bp.m_stageCurrent];
    tail->links[1] = front;
    if (front) front->links[0] = tail;
    head->links[0] = nullptr;
    front = head;
    for (btDbvtProxy* proxy : restingNow_)
        proxy->stage = bp.m_stageCurrent;
    bp.m_updates_call += unsigned(n);
    return true;
}

void PhysicsWorld::Flush(bool kinematicPosesWait) {
    if (refilter_) {
        refilter_ = false;
        for (auto& r : colliders_)
            if (r->object) world_->refreshBroadphaseProxy(r->object.get());
        for (auto& b : bodies_)
            if (b->inWorld) {
                world_->refreshBroadphaseProxy(b->body.get());
                b->movedSinceStep = true;  // pairs under the new rules are decided afresh
                dirtyBodies_.Add(b->index);
            }
    }
    // Placement first (colliders join bodies or stand alone), then every record catches up.
    if (anyPending_) {
        anyPending_ = false;
        // The broad phase tree grows one leaf at a time and a scene lists its objects along the
        // road: inserting them in that order makes a lopsided tree that is slow to insert into
        // and to query. A fixed stride through the list spreads the inserts out.
        size_t n = pendingColliders_.size();
        // An object that moves or joins finds its new pairs there and then, with two tree
        // queries; a scene load adds hundreds at once, whose pairs are found in one pass over
        // the trees at the next step instead. (That pass, made every step, would meet every
        // resting brick of every wall again.)
        if (n > kBulkPlacements) broadphase_->m_deferedcollide = true;
        size_t stride = 1;
        if (n > 64) {
            stride = size_t(double(n) * 0.6180339887) + 1;
            while (std::gcd(stride, n) != 1)
                ++stride;
        }
        for (size_t k = 0, i = 0; k < n; ++k, i = (i + stride) % n)
            if (ColliderRec* r = pendingColliders_[i]; r->pending) {
                ResolvePlacement(*r);
                r->collider->transform()->localToWorldMatrix();  // see below
            }
        pendingColliders_.clear();
    }
    for (ColliderRec* r : characters_)
        if (!ColliderUnchanged(*r)) dirtyColliders_.Add(r->index);
    // Only the records that changed (or whose character may have).
    CatchUp(
        dirtyColliders_, colliders_, keptDirty_, [this](ColliderRec& r) { SyncCollider(r); },
        [](const ColliderRec&) { return false; });
    CatchUp(
        dirtyBodies_, bodies_, keptDirty_, [this](BodyRec& b) { SyncBody(b); },
        [kinematicPosesWait](const BodyRec& b) {
            return kinematicPosesWait && OnlyKinematicPoseChanged(b);
        });
#ifndef NDEBUG
    // Every change reached the lists: a record off them is as it was built.
    CheckAllHeard(dirtyColliders_, colliders_);
    CheckAllHeard(dirtyBodies_, bodies_);
#endif
    retired_.clear();
    retiredCompounds_.clear();
}

void PhysicsWorld::WriteBackBodies() {
    for (auto& b : bodies_) {
        if (!b->body || !b->inWorld) continue;
        const bool moveAsked = b->hasMoveTarget || b->hasMoveRotation;
        // A kinematic body goes where game code puts it; only a move asked of it comes back.
        if (!moveAsked && (b->builtKinematic || !b->body->isActive())) continue;
        Transform* t = b->rb->transform();
        const btTransform& pose = b->builtKinematic ? b->motion.pose : b->body->getWorldTransform();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        b->transformVersion = t->version();
        b->hasMoveTarget = b->hasMoveRotation = false;
    }
}

void PhysicsWorld::Step(float dt) {
    if (dt != fixedDelta) {
        fixedDelta = dt;
        for (auto& b : bodies_) {
            b->builtDrag = -1;  // damping depends on the step
            dirtyBodies_.Add(b->index);
        }
    }
    Flush();
    RestKinematicBodies();
    world_->stepSimulation(dt, 0, dt);
    broadphase_->m_deferedcollide = false;
    RestoreSleepingStatics();
    WriteBackBodies();
    UpdateTriggers();
    Dispatch();
}

btRigidBody* PhysicsWorld::BodyOf(const Rigidbody& rb) {
    if (!rb.rec_) return nullptr;
    if (anyPending_ || !rb.rec_->body) Flush();
    return rb.rec_ ? rb.rec_->body.get() : nullptr;
}

}  // namespace qv::physics_internal
