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
/// built last and rebuilds the shape when anything differs, so fields may change at any time.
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
    bool isTrigger = false;

    /// The rigid body this collider is part of (on its object or an ancestor), or none.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the collider (from its shape and pose, even before the first step).
    ColliderBounds bounds() const;
    /// The point of the collider nearest to `point` (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const;
    /// Where the shape's centre is in world space.
    Vec3 worldCenter() const;

    virtual ColliderShapeDesc shapeDesc() const = 0;

private:
    friend class physics_internal::PhysicsWorld;
    physics_internal::ColliderRec* rec_ = nullptr;
};

class BoxCollider final : public Collider {
    QV_COMPONENT(BoxCollider)
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    ColliderShapeDesc shapeDesc() const override;
};

class SphereCollider final : public Collider {
    QV_COMPONENT(SphereCollider)
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    ColliderShapeDesc shapeDesc() const override;
};

/// A capsule along one local axis; `height` is the whole length including both caps.
class CapsuleCollider final : public Collider {
    QV_COMPONENT(CapsuleCollider)
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;
    /// 0 = x, 1 = y, 2 = z.
    int direction = 1;
    ColliderShapeDesc shapeDesc() const override;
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
