/*
 * Poses the boss by code: SetTrigger picks the pose, and LateUpdate turns it into angles for the
 * pivot and arms. Time is scaled by `speed`, so slowing the boss slows both the taunt and the
 * fall.
 */
#include "game/run/finish/boss_animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

QV_REFLECT(BossAnimator) {
    t.Field("speed", &BossAnimator::speed)
        .Field("pivot", &BossAnimator::pivot)
        .Field("leftArm", &BossAnimator::leftArm)
        .Field("rightArm", &BossAnimator::rightArm)
        .Field("knockAngle", &BossAnimator::knockAngle)
        .Field("knockTime", &BossAnimator::knockTime);
}

void BossAnimator::SetTrigger(const std::string& name) {
    // Only an idle boss can be knocked, so a late "knock" can't undo "down"; "stop" works from any
    // pose.
    if (name == "knock" && pose_ == "idle") pose_ = "knock";
    if (name == "stop") pose_ = "down";
}

void BossAnimator::LateUpdate() {
    const float dt = qv::Time::deltaTime() * speed;
    clock_ += dt;
    if (pose_ != "idle") fall_ = std::min(1.f, fall_ + dt / std::max(0.05f, knockTime));
    // "stop" cuts a slow fall short: 0.98 eases to 0.9996, practically the full angle.
    if (pose_ == "down") fall_ = std::max(fall_, 0.98f);
    // An ease-out fall: fast at first, settling on the ground.
    const float f = 1 - (1 - fall_) * (1 - fall_);
    if (qv::Transform* p = pivot.Get()) p->SetLocalEulerAngles({knockAngle * f, 0, 0});
    // Idle: fists pumping; knocked: arms thrown up.
    const float swing = pose_ == "idle" ? 35 * qv::Sin(clock_ * 5.f) : 0;
    const float raised = -150 * f;
    if (qv::Transform* a = leftArm.Get()) a->SetLocalEulerAngles({raised - swing, 0, 0});
    if (qv::Transform* a = rightArm.Get()) a->SetLocalEulerAngles({raised + swing, 0, 0});
}

}  // namespace game
