#pragma once
// The body's animator: bool and trigger parameters and a playback speed, driving procedural
// poses of the limbs (idle breathing, a run cycle, a jump tuck, a slide crouch, a fall, a kick).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qv {
class Transform;
}

namespace game {

class Animator : public qv::Component {
    QV_COMPONENT(Animator)
public:
    /// Playback speed of every pose (the finish line slows it to 0.3).
    float speed = 1;
    /// Limb pivots turned by the poses; any may be missing.
    qv::Handle<qv::Transform> hips;
    qv::Handle<qv::Transform> leftArm;
    qv::Handle<qv::Transform> rightArm;
    qv::Handle<qv::Transform> leftLeg;
    qv::Handle<qv::Transform> rightLeg;
    /// Run cycles per second at speed 1.
    float runRate = 1.6f;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    /// "fall" and "kick" play once; "idle" and "run" end a fall (revive, a new run).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    /// The pose now playing, for tests: "idle", "run", "jump", "slide", "fall" or "kick".
    std::string CurrentPose() const;

    void Awake() override;
    void LateUpdate() override;

private:
    struct Param {
        std::string name;
        bool value = false;
    };
    std::vector<Param> bools_;
    float phase_ = 0;      // run cycle / breathing clock
    float fallTime_ = -1;  // seconds into the fall, or -1
    float kickTime_ = -1;  // seconds into the kick, or -1
    float blend_ = 0;      // eases pose changes (0..1 toward the target pose)
    std::string pose_ = "idle";
    qv::Vec3 hipsRest_{0, 0, 0};
    bool hasRest_ = false;
};

}  // namespace game
