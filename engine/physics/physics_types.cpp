/*
 * Implements box tests that compare centre distances with half sizes, hit lookups that go through
 * the collider pointer, and the packing of layer numbers into a mask.
 */
#include "engine/physics/physics_types.h"

#include "engine/core/component.h"
#include "engine/physics/collider.h"

namespace qv {

bool ColliderBounds::Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool ColliderBounds::Intersects(const ColliderBounds& o) const {
    Vec3 d = glm::abs(o.center - center);
    // Touching faces count as overlap: half sizes 1 and 2 still meet at centre distance 3.
    Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

int LayerMask::GetMask(std::initializer_list<int> layers) {
    uint32_t mask = 0;
    // Shifting by a negative count or by 32 would be undefined; layers 0 and 3 give 9.
    for (int l : layers)
        if (l >= 0 && l < 32) mask |= 1u << l;
    // Layer 31 lands in the sign bit, so such a mask is negative.
    return int(mask);
}

}  // namespace qv
