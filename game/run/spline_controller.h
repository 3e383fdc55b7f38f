#pragma once
// The height driver of the body: a bone placed on the straight segment from `start` to `end`
// (its own local positions) by the parameter `tall`, unclamped.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace game {

class SplineController : public qv::Component {
    QV_COMPONENT(SplineController)
public:
    qv::Vec3 start{0, 0, 0};
    qv::Vec3 end{0, 1, 0};
    /// Set by the body: its Tall x 1.2 - 0.2.
    float tall = 0;

    /// Sets `tall` and moves the bone at once, so a collider refit in the same step sees it.
    void SetTall(float value);
    void Apply();

    void LateUpdate() override { Apply(); }
};

}  // namespace game
