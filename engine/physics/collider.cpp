/*
 * Connects collider components to the physics world by way of a record pointer, `rec_`, which
 * stays null while a collider is unregistered. Enabling adds the collider to the world, and
 * disabling or destruction removes it. In between, edits only mark the record dirty, and
 * `shapeDesc()` supplies a snapshot of the current fields to compare with the last one built.
 */
#include "engine/physics/collider.h"

#include "engine/core/reflection_json.h"
#include "engine/core/world.h"
#include "engine/physics/internal/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace qv {

using physics_internal::CurrentWorld;
using physics_internal::ExistingWorld;

// `rec_` is left out of the copy and starts null, so the copy never shares the source's record and
// has to be registered by its own OnEnable.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
    // Normally OnDisable already left the world; this covers objects torn down without it.
    if (rec_)
        if (auto* w = ExistingWorld()) w->RemoveCollider(this, false);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger_, &Collider::ShapeChanged);
}

void Collider::ShapeChanged() {
    // Without a record there is nothing to mark; the new values stay in the fields until
    // `shapeDesc()` reads them.
    if (rec_) rec_->MarkDirty();
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::OnEnable() {
    if (auto* w = CurrentWorld()) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (!rec_) return;
    World* world = World::Current();
    // The flag is true only while a world exists and is not quitting; the destructor always passes
    // false.
    if (auto* w = ExistingWorld()) w->RemoveCollider(this, world && !world->quitting());
}

Rigidbody* Collider::attachedRigidbody() const {
    // The nearest active body wins, starting with the collider's own object. A disabled body is
    // passed over, so a child with one still resolves to its parent's enabled body.
    for (GameObject* g = gameObject(); g; g = g->parent())
        if (auto* rb = g->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

QV_REFLECT(BoxCollider) {
    t.Inherit<Collider>()
        .Field("center", &BoxCollider::center_, &BoxCollider::ShapeChanged)
        .Field("size", &BoxCollider::size_, &BoxCollider::ShapeChanged);
}

ColliderShapeDesc BoxCollider::shapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Box;
    d.center = center_;
    d.size = size_;
    return d;
}

QV_REFLECT(SphereCollider) {
    t.Inherit<Collider>()
        .Field("center", &SphereCollider::center_, &SphereCollider::ShapeChanged)
        .Field("radius", &SphereCollider::radius_, &SphereCollider::ShapeChanged);
}

ColliderShapeDesc SphereCollider::shapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

QV_REFLECT(CapsuleCollider) {
    t.Inherit<Collider>()
        .Field("center", &CapsuleCollider::center_, &CapsuleCollider::ShapeChanged)
        .Field("radius", &CapsuleCollider::radius_, &CapsuleCollider::ShapeChanged)
        .Field("height", &CapsuleCollider::height_, &CapsuleCollider::ShapeChanged)
        .Field("direction", &CapsuleCollider::direction_, &CapsuleCollider::ShapeChanged);
}

ColliderShapeDesc CapsuleCollider::shapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Capsule;
    d.center = center_;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

QV_REFLECT(MeshCollider) {
    t.Inherit<Collider>();
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Descriptions carry this number instead of the triangles, so it must change for a new mesh to
    // compare as different. Even identical data moves it on, for example from 0 to 1.
    ++meshVersion_;
    ShapeChanged();
}

ColliderShapeDesc MeshCollider::shapeDesc() const {
    ColliderShapeDesc d;
    d.kind = ColliderShapeDesc::Kind::Mesh;
    d.meshVersion = meshVersion_;
    return d;
}

}  // namespace qv
