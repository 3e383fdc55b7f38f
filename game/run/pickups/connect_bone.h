#pragma once
// Keeps an object glued to a bone of a body while the body grows: the offset to the bone is
// measured in the body's space when first enabled and kept there.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qv {
class Transform;
}

namespace game {

class ConnectBone : public qv::Component {
    QV_COMPONENT(ConnectBone)
public:
    qv::Handle<qv::Transform> target;
    /// Added to the measured offset, in body space.
    qv::Vec3 offset{0, 0, 0};
    /// Own position minus the target's, in body space, measured when first enabled.
    qv::Vec3 originOffset{0, 0, 0};

    void OnEnable() override;
    void Update() override;

private:
    qv::Transform* Body() const;
    bool measured_ = false;
};

}  // namespace game
