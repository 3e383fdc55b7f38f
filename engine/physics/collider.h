#pragma once
// Colliders: the shapes game objects have in the physics world. They are data-only components;
// the physics system picks them up when they are enabled and drops them when disabled.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/physics_types.h"

namespace qv {

namespace physics_internal {
struct ColliderRec;
class PhysicsWorld;
}  // namespace physics_internal

/// Everything a collider's Bullet shape is built from. The physics world compares it with what it
/// built last when the collider says it changed, and rebuilds the shape when anything differs.
struct ColliderShapeDesc {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh, Character };
    Kind kind = Kind::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{0, 0, 0};
    float radius = 0;
    float height = 0;
    int direction = 1;
    uint32_t meshVersion = 0;
    bool operator==(const ColliderShapeDesc&) const = default;
};

/// Base of every collider. Follows its object's world pose and lossy scale.
class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;
    static void Reflect(TypeBuilder<Collider>& t);

    bool IsBehaviour() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    /// A trigger reports overlaps (OnTriggerEnter/Exit) instead of blocking; may change at run
    /// time.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    /// The rigid body this collider is part of (on its object or an ancestor), or none.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the collider (from its shape and pose, even before the first step).
    ColliderBounds bounds() const;
    /// The point of the collider nearest to `point` (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const;
    /// Where the shape's centre is in world space.
    Vec3 worldCenter() const;

    virtual ColliderShapeDesc shapeDesc() const = 0;

protected:
    /// Tells the physics world this collider's fields changed; every setter calls it.
    void ShapeChanged();
    template <class V>
    void SetShapeField(V& field, const V& value) {
        field = value;
        ShapeChanged();
    }

private:
    friend class physics_internal::PhysicsWorld;
    physics_internal::ColliderRec* rec_ = nullptr;
    bool isTrigger_ = false;
};

class BoxCollider final : public Collider {
    QV_COMPONENT(BoxCollider)
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center) { SetShapeField(center_, center); }
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size) { SetShapeField(size_, size); }
    ColliderShapeDesc shapeDesc() const override;

private:
    friend class physics_internal::PhysicsWorld;
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
    QV_COMPONENT(SphereCollider)
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center) { SetShapeField(center_, center); }
    float radius() const { return radius_; }
    void SetRadius(float radius) { SetShapeField(radius_, radius); }
    ColliderShapeDesc shapeDesc() const override;

private:
    friend class physics_internal::PhysicsWorld;
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

/// A capsule along one local axis; `height` is the whole length including both caps.
class CapsuleCollider final : public Collider {
    QV_COMPONENT(CapsuleCollider)
public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center) { SetShapeField(center_, center); }
    float radius() const { return radius_; }
    void SetRadius(float radius) { SetShapeField(radius_, radius); }
    float height() const { return height_; }
    void SetHeight(float height) { SetShapeField(height_, height); }
    /// 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int direction) { SetShapeField(direction_, direction); }
    ColliderShapeDesc shapeDesc() const override;

private:
    friend class physics_internal::PhysicsWorld;
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

/// A static triangle mesh (the road slab, scenery). Always static, even under a rigid body.
class MeshCollider final : public Collider {
    QV_COMPONENT(MeshCollider)
public:
    /// Replaces the triangles (three indices each); the shape is rebuilt at the next physics use.
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    ColliderShapeDesc shapeDesc() const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    uint32_t meshVersion_ = 0;
};

}  // namespace qv
