#pragma once
// Pushes the physics body on its object once, when it first runs.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace game {

class ForceOnStart : public qv::Component {
    QV_COMPONENT(ForceOnStart)
public:
    /// World-space force.
    qv::Vec3 force{0, 0, 0};
    /// Force in the body's own space.
    qv::Vec3 relativeForce{0, 0, 0};

    void Start() override;
};

}  // namespace game
