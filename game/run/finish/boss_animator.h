#pragma once
// The boss's animator: a procedural taunt while it waits, "knock" throws it over backwards and
// "stop" leaves it lying still. The finish line slows it with `speed`.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qv {
class Transform;
}

namespace game {

class BossAnimator : public qv::Component {
    QV_COMPONENT(BossAnimator)
public:
    float speed = 1;
    /// Turned over backwards by the knock (the boss's hips at its feet).
    qv::Handle<qv::Transform> pivot;
    qv::Handle<qv::Transform> leftArm;
    qv::Handle<qv::Transform> rightArm;
    /// Degrees the knock turns the pivot back.
    float knockAngle = -82;
    /// Seconds of the fall at speed 1.
    float knockTime = 0.7f;

    /// "knock" and "stop"; other names are ignored.
    void SetTrigger(const std::string& name);
    /// "idle", "knock" or "down" (lying still after "stop").
    const std::string& CurrentPose() const { return pose_; }

    void LateUpdate() override;

private:
    std::string pose_ = "idle";
    float clock_ = 0;
    float fall_ = 0;  // 0 standing .. 1 down
};

}  // namespace game
