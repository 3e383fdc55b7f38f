/*
 * Poses a body by code: callers set bools and triggers, CurrentPose reduces them to one pose name,
 * and LateUpdate advances the clocks, works out the angles and writes them to the limb transforms.
 * Fall and kick run on timers that are negative while not playing; the other poses follow the
 * bools. The hips' rest position has to be stored before they are first moved, since the poses
 * give their height as an offset from it.
 */
#include "game/run/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

QV_REFLECT(Animator) {
    t.Field("speed", &Animator::speed)
        .Field("hips", &Animator::hips)
        .Field("leftArm", &Animator::leftArm)
        .Field("rightArm", &Animator::rightArm)
        .Field("leftLeg", &Animator::leftLeg)
        .Field("rightLeg", &Animator::rightLeg)
        .Field("runRate", &Animator::runRate);
}

namespace {
constexpr float kFallSeconds = 0.5f;
constexpr float kKickSeconds = 0.6f;

// Limb angles (degrees about x, z) of one pose.
struct Pose {
    float leftArmX = 0, rightArmX = 0, leftArmZ = 0, rightArmZ = 0;
    float leftLegX = 0, rightLegX = 0;
    float hipsPitch = 0, hipsY = 0;
};

Pose Mix(const Pose& a, const Pose& b, float t) {
    auto l = [t](float x, float y) { return x + (y - x) * t; };
    return {l(a.leftArmX, b.leftArmX),   l(a.rightArmX, b.rightArmX), l(a.leftArmZ, b.leftArmZ),
            l(a.rightArmZ, b.rightArmZ), l(a.leftLegX, b.leftLegX),   l(a.rightLegX, b.rightLegX),
            l(a.hipsPitch, b.hipsPitch), l(a.hipsY, b.hipsY)};
}
}  // namespace

void Animator::Awake() {
    if (qv::Transform* h = hips.Get()) {
        hipsRest_ = h->localPosition();
        hasRest_ = true;
    }
}

void Animator::SetBool(const std::string& name, bool value) {
    for (Param& p : bools_)
        if (p.name == name) {
            p.value = value;
            return;
        }
    bools_.push_back({name, value});
}

bool Animator::GetBool(const std::string& name) const {
    for (const Param& p : bools_)
        if (p.name == name) return p.value;
    return false;
}

// Setting a timer to 0 starts its pose from the beginning. "idle" and "run" only end a fall; the
// pose that follows still depends on the kick timer and the bools. Other names are ignored.
void Animator::SetTrigger(const std::string& name) {
    if (name == "fall")
        fallTime_ = 0;
    else if (name == "kick")
        kickTime_ = 0;
    else if (name == "idle" || name == "run")
        fallTime_ = -1;
}

void Animator::ResetTrigger(const std::string& name) {
    if (name == "fall") fallTime_ = -1;
    if (name == "kick") kickTime_ = -1;
}

// The order of the tests is the priority. A kick hidden by a fall waits rather than runs out, as
// kickTime_ advances only while the kick is the current pose.
std::string Animator::CurrentPose() const {
    if (fallTime_ >= 0) return "fall";
    if (kickTime_ >= 0) return "kick";
    if (GetBool("slide")) return "slide";
    if (GetBool("jump")) return "jump";
    if (GetBool("run")) return "run";
    return "idle";
}

void Animator::LateUpdate() {
    const float dt = qv::Time::deltaTime() * speed;
    const std::string pose = CurrentPose();
    if (pose != pose_) {
        pose_ = pose;
        blend_ = 0;
    }
    // A change of pose eases in over 1 / 8 = 0.125 s at speed 1, and takes longer at lower speeds.
    blend_ = std::min(1.f, blend_ + dt * 8);
    const bool running = pose == "run";
    phase_ += dt * (running ? runRate : 0.5f) * 6.2831853f;
    // Taking off 64 whole turns leaves the sine as it was and keeps the float from growing until
    // small steps are lost.
    if (phase_ > 6.2831853f * 64) phase_ -= 6.2831853f * 64;
    const float s = qv::Sin(phase_);

    Pose target;
    if (pose == "idle") {
        // Breathing: arms rise and fall a little, the hips sway.
        target.leftArmZ = -8 - 3 * s;
        target.rightArmZ = 8 + 3 * s;
        target.hipsY = 0.015f * s;
    } else if (pose == "run") {
        target.leftArmX = 45 * s;
        target.rightArmX = -45 * s;
        target.leftArmZ = -10;
        target.rightArmZ = 10;
        target.leftLegX = -40 * s;
        target.rightLegX = 40 * s;
        target.hipsPitch = 8;
        // The absolute value lifts the hips twice a cycle, highest as the legs pass each other.
        target.hipsY = 0.06f * std::abs(qv::Cos(phase_));
    } else if (pose == "jump") {
        // Tuck: knees up, arms thrown up and out.
        target.leftLegX = -70;
        target.rightLegX = -55;
        target.leftArmZ = -140;
        target.rightArmZ = 140;
        target.hipsY = 0.1f;
    } else if (pose == "slide") {
        // Crouch leaning back, legs ahead, arms out for balance.
        target.leftLegX = -75;
        target.rightLegX = -75;
        target.leftArmZ = -70;
        target.rightArmZ = 70;
        target.hipsPitch = -25;
        target.hipsY = -0.35f;
    } else if (pose == "fall") {
        fallTime_ += dt;
        // Stays at 1 after half a second, so the end of the fall is held until a trigger call
        // clears the timer. At 0.25 s, t is 0.5 and the pitch -42.5 degrees.
        float t = std::min(1.f, fallTime_ / kFallSeconds);
        target.hipsPitch = -85 * t;
        target.hipsY = -0.5f * t;
        target.leftArmZ = -100 * t;
        target.rightArmZ = 100 * t;
        target.leftLegX = -20 * t;
        // The timer already eases this pose in, so the blend is set to full.
        blend_ = 1;
    } else if (pose == "kick") {
        kickTime_ += dt;
        float t = std::min(1.f, kickTime_ / kKickSeconds);
        // Half a sine wave: 0 at the start, 1 at 0.3 s and 0 again at 0.6 s, so the leg comes back
        // within the kick.
        float k = qv::Sin(t * 3.1415927f);
        target.rightLegX = -100 * k;
        target.leftArmX = 40 * k;
        target.rightArmX = -30 * k;
        target.hipsPitch = -12 * k;
        if (kickTime_ >= kKickSeconds) kickTime_ = -1;
        blend_ = 1;
    }

    // Ease from the pose shown now toward the target.
    static const Pose rest;
    Pose shown = Mix(rest, target, blend_ >= 1 ? 1.f : blend_ * blend_ * (3 - 2 * blend_));
    auto turn = [](const qv::Handle<qv::Transform>& h, float x, float z) {
        if (qv::Transform* t = h.Get()) t->SetLocalRotation(qv::Euler(x, 0, z));
    };
    turn(leftArm, shown.leftArmX, shown.leftArmZ);
    turn(rightArm, shown.rightArmX, shown.rightArmZ);
    turn(leftLeg, shown.leftLegX, 0);
    turn(rightLeg, shown.rightLegX, 0);
    if (qv::Transform* h = hips.Get()) {
        // Covers hips that were assigned after Awake.
        if (!hasRest_) {
            hipsRest_ = h->localPosition();
            hasRest_ = true;
        }
        h->SetLocalRotation(qv::Euler(shown.hipsPitch, 0, 0));
        // Measured from the rest position, not the current one, so the offsets do not add up over
        // frames.
        h->SetLocalPosition(hipsRest_ + qv::Vec3(0, shown.hipsY, 0));
    }
}

}  // namespace game
