#pragma once
// Starting tweens. Every function works on the current world's TweenSystem (added on first
// use) and returns a handle to chain options on:
//
//   Tweens::Move(transform, {0, 0, 5}, 1.f)
//       .SetEase(Ease::InOutQuad)
//       .SetLoops(-1, LoopType::Yoyo)
//       .OnComplete([] { ... });
//
// A tween starts moving on the next tween step after its delay (the one of this frame when it
// is created before the tweens run, otherwise the next frame) and reads its start value then.
// Tweens of a transform target it: they die silently when its object is destroyed.
#include <functional>

#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace qv {

class Object;
class Transform;

namespace Tweens {

// --- Any value, through a getter and a setter. SetTarget ties it to an object. ---
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
         float duration);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
         float duration);
/// A value that lives only in the tween: `from` to `to`, handed to `setter` each step.
Tween Value(float from, float to, float duration, std::function<void(float)> setter);

// --- Transform shortcuts (world space unless Local) ---
Tween Move(Transform* t, const Vec3& end, float duration);
Tween MoveX(Transform* t, float end, float duration);
Tween MoveY(Transform* t, float end, float duration);
Tween MoveZ(Transform* t, float end, float duration);
Tween LocalMove(Transform* t, const Vec3& end, float duration);
Tween LocalMoveX(Transform* t, float end, float duration);
Tween LocalMoveY(Transform* t, float end, float duration);
Tween LocalMoveZ(Transform* t, float end, float duration);
/// To Euler angles in degrees.
Tween Rotate(Transform* t, const Vec3& endEuler, float duration,
             RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* t, const Vec3& endEuler, float duration,
                  RotateMode mode = RotateMode::Fast);
/// Local scale.
Tween Scale(Transform* t, const Vec3& end, float duration);
Tween Scale(Transform* t, float end, float duration);
/// Hops to `end`: the ground track (and base height) goes straight there while each of the
/// `jumps` hops adds up to `power` of height.
Tween Jump(Transform* t, const Vec3& end, float power, int jumps, float duration);
Tween LocalJump(Transform* t, const Vec3& end, float power, int jumps, float duration);
/// Kicks the local position / scale / rotation (degrees) by `punch` and springs back to where
/// it was, `vibrato` times. Linear unless eased otherwise.
Tween PunchPosition(Transform* t, const Vec3& punch, float duration, int vibrato = 10);
Tween PunchScale(Transform* t, const Vec3& punch, float duration, int vibrato = 10);
Tween PunchRotation(Transform* t, const Vec3& punch, float duration, int vibrato = 10);
/// Jitters the local position up to `strength` per axis, fading out and ending where it was.
Tween ShakePosition(Transform* t, const Vec3& strength, float duration, int vibrato = 10);

// --- Timelines and timers ---
qv::Sequence Sequence();
/// Calls `fn` after `seconds` (of game time, or real time).
Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime = false);

// --- Queries and bulk control ---
/// Kills every tween whose target is `target`; returns how many.
int Kill(const Object* target, bool complete = false);
int KillAll(bool complete = false);
/// A live, unfinished tween targets `target`.
bool IsTweening(const Object* target);
/// Live tweens and sequences, including those inside sequences.
int ActiveCount();

}  // namespace Tweens
}  // namespace qv
