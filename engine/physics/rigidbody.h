#pragma once
// Rigid bodies: dynamic objects the simulation moves, or kinematic ones that follow their
// transform and push dynamic ones. The colliders on the object and its children form the shape.
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/physics_types.h"

namespace qv {

namespace physics_internal {
struct BodyRec;
class PhysicsWorld;
}  // namespace physics_internal

class Rigidbody final : public Component {
    QV_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    bool IsBehaviour() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Settings, handed to the simulation at the next step; change them at any time.
    float mass() const { return mass_; }
    void SetMass(float mass) { SetSetting(mass_, mass); }
    /// Linear drag: velocity shrinks by 1 / (1 + drag * dt) per step.
    float drag() const { return drag_; }
    void SetDrag(float drag) { SetSetting(drag_, drag); }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag) { SetSetting(angularDrag_, drag); }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use) { SetSetting(useGravity_, use); }
    /// Kinematic bodies follow their transform and are not moved by forces.
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic) { SetSetting(isKinematic_, kinematic); }
    /// RigidbodyConstraints bits.
    int constraints() const { return constraints_; }
    void SetConstraints(int constraints) { SetSetting(constraints_, constraints); }

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& position,
                            ForceMode mode = ForceMode::Force);
    /// A push away from `position` that fades linearly to nothing at `radius`; `upwardsModifier`
    /// moves the apparent centre down so pieces fly up as well as out.
    void AddExplosionForce(float force, const Vec3& position, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    /// Moves the body at the next physics step (kinematic bodies sweep there and push others).
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);
    /// The body's pose in the simulation.
    Vec3 position() const;
    Quat rotation() const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

private:
    friend class physics_internal::PhysicsWorld;
    /// Tells the physics world a setting changed.
    void SettingsChanged();
    template <class V>
    void SetSetting(V& field, const V& value) {
        field = value;
        SettingsChanged();
    }

    physics_internal::BodyRec* rec_ = nullptr;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = FreezeNone;
};

}  // namespace qv
