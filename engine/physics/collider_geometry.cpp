// Bounds and closest points of colliders, worked out from their fields and the transform so
// they answer even before the physics world has built anything.
#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"

namespace qv {
namespace {

// Answers two questions about a collider, its world-space box and the nearest point on or in it,
// afresh on each call with nothing cached. The public methods take the shape description and a
// pose read from the transform, then branch on the shape kind. Capsules and characters are first
// reduced to a segment with a radius, which both answers share. Mesh closest points go through the
// mesh's bounds.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

Pose PoseOf(const Collider& c) {
    Transform* t = c.transform();
    return {t->position(), t->rotation(), t->lossyScale()};
}

// A capsule as its segment (between the cap centres) and radius, in world space.
struct Segment {
    Vec3 a, b;
    float radius;
};

Segment CapsuleSegment(const ColliderShapeDesc& d, const Pose& p) {
    Vec3 s = glm::abs(p.scale);
    // Characters always stand along y. For axis 1 the modulo picks z and x, the two axes across
    // the capsule.
    int axis = d.kind == ColliderShapeDesc::Kind::Character ? 1 : std::clamp(d.direction, 0, 2);
    float radial = d.kind == ColliderShapeDesc::Kind::Character
                       ? std::max(s.x, s.z)
                       : std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::abs(d.radius) * radial;
    // Height includes both caps: height 2 and radius 0.5 at unit scale give 0.5, while height 1
    // and radius 1 clamp to 0, leaving a sphere.
    float half = std::max(0.f, std::abs(d.height) * s[axis] * 0.5f - r);
    Vec3 dir(0);
    dir[axis] = 1;
    Quat q = d.kind == ColliderShapeDesc::Kind::Character ? QuatIdentity : p.rotation;
    // The signed scale is used here, so a mirrored object moves its centre to the other side; a
    // character's centre still turns with the object though its axis does not.
    Vec3 center = p.position + p.rotation * (p.scale * d.center);
    return {center - q * dir * half, center + q * dir * half, r};
}

Vec3 ClosestOnSegment(const Segment& s, const Vec3& p) {
    Vec3 ab = s.b - s.a;
    float len2 = glm::dot(ab, ab);
    // A capsule shrunk to a sphere has equal ends; t stays 0 then, avoiding 0/0.
    float t = len2 > 0 ? Clamp01(glm::dot(p - s.a, ab) / len2) : 0;
    return s.a + ab * t;
}

}  // namespace

Vec3 Collider::worldCenter() const {
    Pose p = PoseOf(*this);
    return p.position + p.rotation * (p.scale * shapeDesc().center);
}

ColliderBounds Collider::bounds() const {
    ColliderShapeDesc d = shapeDesc();
    Pose p = PoseOf(*this);
    Vec3 center = p.position + p.rotation * (p.scale * d.center);
    Vec3 s = glm::abs(p.scale);
    switch (d.kind) {
        case ColliderShapeDesc::Kind::Box: {
            Vec3 half = glm::abs(d.size * s) * 0.5f;
            glm::mat3 m = glm::mat3_cast(p.rotation);
            Vec3 e(0);
            for (int i = 0; i < 3; ++i)
                e += glm::abs(m[i]) * half[i];
            return {center, e};
        }
        case ColliderShapeDesc::Kind::Sphere: {
            float r = std::abs(d.radius) * std::max({s.x, s.y, s.z});
            return {center, Vec3(r)};
        }
        case ColliderShapeDesc::Kind::Capsule:
        case ColliderShapeDesc::Kind::Character: {
            Segment seg = CapsuleSegment(d, p);
            Vec3 lo = glm::min(seg.a, seg.b) - Vec3(seg.radius);
            Vec3 hi = glm::max(seg.a, seg.b) + Vec3(seg.radius);
            return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
        }
        case ColliderShapeDesc::Kind::Mesh: {
            auto& verts = static_cast<const MeshCollider*>(this)->vertices();
            if (verts.empty()) return {p.position, Vec3(0)};
            const Mat4& m = transform()->localToWorldMatrix();
            // Starts inside out so the first vertex sets both corners.
            Vec3 lo(1e30f), hi(-1e30f);
            for (const Vec3& v : verts) {
                Vec3 w = Vec3(m * Vec4(v, 1));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
        }
    }
    return {center, Vec3(0)};
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    ColliderShapeDesc d = shapeDesc();
    Pose p = PoseOf(*this);
    Vec3 center = p.position + p.rotation * (p.scale * d.center);
    switch (d.kind) {
        case ColliderShapeDesc::Kind::Box: {
            Vec3 half = glm::abs(d.size * p.scale) * 0.5f;
            // Only the rotation is undone, because the half sizes already carry the scale. A point
            // inside passes the clamp unchanged.
            Vec3 local = glm::inverse(p.rotation) * (point - center);
            return center + p.rotation * glm::clamp(local, -half, half);
        }
        case ColliderShapeDesc::Kind::Sphere: {
            Vec3 s = glm::abs(p.scale);
            float r = std::abs(d.radius) * std::max({s.x, s.y, s.z});
            Vec3 off = point - center;
            float len = glm::length(off);
            // Dividing happens only when len exceeds r, so never by zero: r 2 and len 8 scale the
            // offset by 0.25.
            return len <= r ? point : center + off * (r / len);
        }
        case ColliderShapeDesc::Kind::Capsule:
        case ColliderShapeDesc::Kind::Character: {
            Segment seg = CapsuleSegment(d, p);
            Vec3 c = ClosestOnSegment(seg, point);
            Vec3 off = point - c;
            float len = glm::length(off);
            return len <= seg.radius ? point : c + off * (seg.radius / len);
        }
        case ColliderShapeDesc::Kind::Mesh: {
            ColliderBounds b = bounds();
            return glm::clamp(point, b.min(), b.max());  // meshes answer with their box
        }
    }
    return center;
}

}  // namespace qv
