/*
 * Bridges a component to its Bullet body. Settings live in plain fields, and a change only marks
 * the physics record dirty, so the simulation picks it up later. Velocity, force and pose calls
 * instead look up the Bullet body through the physics world and act on it at once. Calls that push
 * or set motion go through one check that turns them into no-ops for missing, static or kinematic
 * bodies. The record pointer ties it together: while it is null, setting changes stay in the
 * fields and move requests are dropped.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/internal/bullet_convert.h"
#include "engine/physics/internal/physics_world.h"

namespace qv {

using namespace physics_internal;

QV_REFLECT(Rigidbody) {
    // Each field names SettingsChanged, so a value written through reflection, which bypasses the
    // setters, still marks the record dirty.
    t.Field("mass", &Rigidbody::mass_, &Rigidbody::SettingsChanged)
        .Field("drag", &Rigidbody::drag_, &Rigidbody::SettingsChanged)
        .Field("angularDrag", &Rigidbody::angularDrag_, &Rigidbody::SettingsChanged)
        .Field("useGravity", &Rigidbody::useGravity_, &Rigidbody::SettingsChanged)
        .Field("isKinematic", &Rigidbody::isKinematic_, &Rigidbody::SettingsChanged)
        .Field("constraints", &Rigidbody::constraints_, &Rigidbody::SettingsChanged);
}

// Copies settings only. rec_ keeps its null default, because sharing the record would let two
// components claim and remove the same body.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      constraints_(o.constraints_) {}

void Rigidbody::SettingsChanged() {
    if (rec_) rec_->MarkDirty();
}

Rigidbody::~Rigidbody() {
    if (rec_)
        if (auto* w = ExistingWorld()) w->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (auto* w = CurrentWorld()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (!rec_) return;
    if (auto* w = ExistingWorld()) w->RemoveBody(this);
}

namespace {
// The Bullet body of `rb`, built now if it was waiting; none when rb is not in a physics world.
btRigidBody* Body(const Rigidbody& rb) {
    PhysicsWorld* w = ExistingWorld();
    return w ? w->BodyOf(rb) : nullptr;
}
// Fills `body` even when the result is false, so it may then be null or kinematic; use it only
// after a true result.
bool Simulated(const Rigidbody& rb, btRigidBody*& body) {
    body = Body(rb);
    return body && !body->isStaticOrKinematicObject();
}
}  // namespace

Vec3 Rigidbody::velocity() const {
    btRigidBody* b = Body(*this);
    return b ? FromBt(b->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& v) {
    btRigidBody* b;
    if (!Simulated(*this, b)) return;
    // The linear factor scales each axis, so an axis with factor 0 stays still whatever velocity
    // is asked for.
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    // Setting a velocity does not wake a Bullet body by itself. A zero velocity leaves a sleeping
    // body asleep.
    if (v != Vec3(0)) b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    btRigidBody* b = Body(*this);
    return b ? FromBt(b->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    btRigidBody* b;
    if (!Simulated(*this, b)) return;
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    if (w != Vec3(0)) b->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* b;
    if (!Simulated(*this, b)) return;
    btVector3 f = ToBt(force);
    // Bullet divides forces and impulses by mass, so the mass-independent modes multiply by it
    // first. With mass 2, a VelocityChange of 3 becomes an impulse of 6 and adds 3 to the
    // velocity.
    float m = b->getMass();
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(f * m);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(f * m);
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    // Turns the force from local to world axes using the simulated rotation, which can differ from
    // the transform's.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b;
    if (!Simulated(*this, b)) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-independent: scale by the inertia so the spin-up is the same for any body.
            btVector3 scaled = b->getInvInertiaTensorWorld().inverse() * t;
            if (mode == ForceMode::Acceleration)
                b->applyTorque(scaled);
            else
                b->applyTorqueImpulse(scaled);
            break;
        }
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    btRigidBody* b;
    if (!Simulated(*this, b)) return;
    btVector3 f = ToBt(force);
    float m = b->getMass();
    // Bullet wants the point relative to the centre of mass, in world axes; the offset is what
    // adds spin to the push.
    btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            // Scaling by mass makes only the linear part mass-independent; the spin still depends
            // on the body's inertia.
            b->applyForce(f * m, rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(f * m, rel);
            break;
    }
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    btRigidBody* b;
    if (!Simulated(*this, b)) return;
    // Lowering the origin tilts the push upwards, and also changes the distance used for the range
    // test and falloff below.
    Vec3 origin = position - Vec3(0, upwardsModifier, 0);
    Vec3 at = FromBt(b->getCenterOfMassPosition());
    Vec3 off = at - origin;
    float dist = glm::length(off);
    if (radius > 0 && dist > radius) return;
    // With force 100, radius 10 and distance 4 the falloff is 0.6, giving a push of 60. A radius
    // of zero or less means unlimited range at full force.
    float falloff = radius > 0 ? 1 - dist / radius : 1;
    // At the centre there is no direction to normalise, so the push goes straight up instead of
    // dividing by nearly zero.
    Vec3 dir = dist > 1e-5f ? off / dist : Vec3(0, 1, 0);
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(const Vec3& position) {
    // Only stores the target for the step to use; a second call before then replaces the first.
    // Without a record the request is lost.
    if (!rec_) return;
    rec_->MarkDirty();
    rec_->hasMoveTarget = true;
    rec_->movePosition = position;
}

void Rigidbody::MoveRotation(const Quat& r) {
    if (!rec_) return;
    rec_->MarkDirty();
    rec_->hasMoveRotation = true;
    // Normalised so that a quaternion that has drifted from unit length cannot bring scale into
    // the pose.
    rec_->moveRotation = glm::normalize(r);
}

Vec3 Rigidbody::position() const {
    btRigidBody* b = Body(*this);
    // Falls back to the transform when there is no body, so callers get a usable pose outside a
    // physics world.
    return b ? FromBt(b->getWorldTransform().getOrigin()) : transform()->position();
}

Quat Rigidbody::rotation() const {
    btRigidBody* b = Body(*this);
    return b ? FromBt(b->getWorldTransform().getRotation()) : transform()->rotation();
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Body(*this);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    // Skips the Simulated check, so kinematic bodies are activated too; the forced flag is what
    // makes Bullet accept them.
    if (btRigidBody* b = Body(*this)) b->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* b;
    if (!Simulated(*this, b)) return;
    // Velocities are cleared first so the body does not resume its old motion when something wakes
    // it.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

}  // namespace qv
