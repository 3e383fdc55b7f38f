// Reading and writing the values tweens drive: getters and setters of the four value types and
// the transform shortcuts (moves, rotations, scale, jumps, punches, shakes).
#include <cmath>

#include "engine/core/transform.h"
#include "engine/tween/tween_record.h"

namespace qv::detail {
namespace {

constexpr float kTwoPi = 6.28318530717959f;

// The cast is unchecked. It relies on `driven` being filled from a Transform, as NewShortcut does,
// so a record that drives another kind of object must not come through here.
Transform* Driven(const TweenRecord& r) {
    return static_cast<Transform*>(r.driven.GetObject());
}

Vec4 FromQuat(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat ToQuat(const Vec4& v) {
    // The order changes here: Quat's constructor takes w first, while the Vec4 form made by
    // FromQuat keeps w last.
    return Quat(v.w, v.x, v.y, v.z);
}

// A single-axis tween carries its number in x, whichever axis it drives: axis 1 of (1, 2, 3) gives
// (2, 0, 0, 0). Place undoes this when writing.
Vec4 Pick(const Vec3& v, int8_t axis) {
    return axis >= 0 ? Vec4(v[axis], 0, 0, 0) : Vec4(v, 0);
}
// With an axis, the other two components keep their current values, so an x tween and a z tween
// can run on the same transform together.
Vec3 Place(Vec3 current, const Vec4& v, int8_t axis) {
    if (axis < 0) return Vec3(v);
    current[axis] = v.x;
    return current;
}

bool IsRotation(Drive d) {
    return d == Drive::Rotation || d == Drive::LocalRotation;
}
bool IsShake(Drive d) {
    return d == Drive::PunchPosition || d == Drive::PunchScale || d == Drive::PunchRotation ||
           d == Drive::ShakePosition;
}

/// 1 -> 0 envelope times an oscillation: starts and ends at exactly 0.
float PunchWave(float t, int vibrato) {
    // With vibrato 1, t = 0.25 gives 0.75 * sin(90°) = 0.75, and t = 0.75 gives 0.25 * sin(270°) =
    // -0.25: each swing is weaker than the one before.
    return (1 - t) * Sin(t * float(vibrato) * kTwoPi);
}

}  // namespace

Vec4 ReadValue(const TweenRecord& r) {
    if (r.drive == Drive::Setter) {
        return std::visit(
            [](const auto& get) -> Vec4 {
                using G = std::decay_t<decltype(get)>;
                if constexpr (std::is_same_v<G, std::monostate>) {
                    return Vec4(0);
                } else {
                    // Calling an empty std::function would throw, so a tween without a getter
                    // starts from zero.
                    if (!get) return Vec4(0);
                    auto v = get();
                    using V = decltype(v);
                    if constexpr (std::is_same_v<V, float>)
                        return {v, 0, 0, 0};
                    else if constexpr (std::is_same_v<V, Vec2>)
                        return {v, 0, 0};
                    else if constexpr (std::is_same_v<V, Vec3>)
                        return {v, 0};
                    else
                        return {v.r, v.g, v.b, v.a};
                }
            },
            r.getter);
    }
    Transform* t = Driven(r);
    if (!t) return Vec4(0);
    switch (r.drive) {
        case Drive::Position:
        case Drive::Jump:
            return Pick(t->position(), r.axis);
        case Drive::LocalPosition:
        case Drive::LocalJump:
        case Drive::PunchPosition:
        case Drive::ShakePosition:
            return Pick(t->localPosition(), r.axis);
        case Drive::Rotation:
        case Drive::LocalRotation: {
            Quat q = r.drive == Drive::Rotation ? t->rotation() : t->localRotation();
            // Fast rotations are held as quaternions for Slerp. In the other modes the value stays
            // in Euler degrees, so it can run past a full turn as a plain number. CaptureValues
            // and WriteValue make the same split and must agree with this one.
            return r.rotateMode == RotateMode::Fast ? FromQuat(q) : Vec4(ToEuler(q), 0);
        }
        case Drive::PunchRotation:
            return FromQuat(t->localRotation());
        case Drive::LocalScale:
        case Drive::PunchScale:
            return Pick(t->localScale(), r.axis);
        case Drive::Setter:
            break;
    }
    return Vec4(0);
}

// Settles both ends from the value read at the start. With a current value of 3 and an `endArg` of
// 5, a plain tween runs 3 to 5, a relative one 3 to 8, a `from` one 5 to 3, and both flags
// together give 8 to 3.
void CaptureValues(TweenRecord& r, const Vec4& current) {
    r.captured = true;
    // Punches and shakes keep the rest pose in `start`. They return before `relative` and `from`
    // are looked at, so those flags do not affect them.
    if (IsShake(r.drive)) {
        r.start = current;
        r.end = r.endArg;  // the strength
        return;
    }
    if (IsRotation(r.drive) && r.rotateMode == RotateMode::Fast) {
        Vec3 e = Vec3(r.endArg);
        // Relative turns are added as angles before the conversion, since quaternion components
        // cannot simply be summed.
        if (r.relative) e += ToEuler(ToQuat(current));
        Vec4 target = FromQuat(Euler(e));
        r.start = r.from ? target : current;
        r.end = r.from ? current : target;
        return;
    }
    Vec4 target = r.relative ? current + r.endArg : r.endArg;
    r.start = r.from ? target : current;
    r.end = r.from ? current : target;
}

void WriteValue(TweenRecord& r, float eased, float raw, int loop) {
    WriteValue(r, eased, raw, loop, r.drive == Drive::Setter ? nullptr : Driven(r));
}

void WriteValue(TweenRecord& r, float eased, float raw, int loop, Transform* driven) {
    const bool fastRotation = IsRotation(r.drive) && r.rotateMode == RotateMode::Fast;
    // start*(1-e) + end*e lands exactly on both ends, unlike start + (end-start)*e.
    Vec4 v = r.start * (1 - eased) + r.end * eased;
    // A non-zero `loop` shifts the value by the whole distance once per pass: 0 to 10 at half way
    // with `loop` 2 gives 5 + 20 = 25. Quaternions cannot be shifted this way, and the `end` of a
    // shake is a strength, not a place.
    if (loop != 0 && !fastRotation && !IsShake(r.drive)) v += (r.end - r.start) * float(loop);

    if (r.drive == Drive::Setter) {
        std::visit(
            [&v](const auto& set) {
                using S = std::decay_t<decltype(set)>;
                if constexpr (!std::is_same_v<S, std::monostate>) {
                    if (!set) return;
                    if constexpr (std::is_same_v<S, std::function<void(float)>>)
                        set(v.x);
                    else if constexpr (std::is_same_v<S, std::function<void(Vec2)>>)
                        set(Vec2(v));
                    else if constexpr (std::is_same_v<S, std::function<void(Vec3)>>)
                        set(Vec3(v));
                    else
                        set(Color(v.x, v.y, v.z, v.w));
                }
            },
            r.setter);
        return;
    }
    Transform* t = driven;
    if (!t) return;
    switch (r.drive) {
        case Drive::Position:
            t->SetPosition(r.axis < 0 ? Vec3(v) : Place(t->position(), v, r.axis));
            break;
        case Drive::LocalPosition:
            t->SetLocalPosition(Place(t->localPosition(), v, r.axis));
            break;
        case Drive::Rotation:
        case Drive::LocalRotation: {
            Quat q;
            if (fastRotation) {
                Quat a = ToQuat(r.start), b = ToQuat(r.end);
                // Both ends return the stored quaternion exactly. An ease that overshoots to 1.1
                // therefore holds at `b` here, while positions and scales do pass their end.
                q = eased >= 1 ? b : eased <= 0 ? a : Slerp(a, b, eased);
            } else {
                q = Euler(Vec3(v));
            }
            if (r.drive == Drive::Rotation)
                t->SetRotation(q);
            else
                t->SetLocalRotation(q);
            break;
        }
        case Drive::LocalScale:
            t->SetLocalScale(Place(t->localScale(), v, r.axis));
            break;
        case Drive::Jump:
        case Drive::LocalJump: {
            // Travel follows the ease; the hops keep even timing and end exactly on the ground.
            float hops = raw * float(r.count);
            // `phase` is the progress inside the current hop. With `count` 2, raw 0.25 gives hops
            // 0.5 and phase 0.5, the top of the first arc. At raw 1, hops is 2 and phase 0, so no
            // height is left over.
            float phase = hops - std::floor(hops);
            Vec3 p = Vec3(v);
            // 4 * phase * (1 - phase) is a parabola that peaks at 1, so `power` is the height of a
            // hop above the moving ground point.
            p.y += r.power * 4 * phase * (1 - phase);
            if (r.drive == Drive::Jump)
                t->SetPosition(p);
            else
                t->SetLocalPosition(p);
            break;
        }
        case Drive::PunchPosition:
            // The offset is added to the captured start, not to the current position, so steps do
            // not pile up and the last one lands back on the start.
            t->SetLocalPosition(Vec3(r.start + r.end * PunchWave(eased, r.count)));
            break;
        case Drive::PunchScale:
            t->SetLocalScale(Vec3(r.start + r.end * PunchWave(eased, r.count)));
            break;
        case Drive::PunchRotation:
            t->SetLocalRotation(ToQuat(r.start) * Euler(Vec3(r.end) * PunchWave(eased, r.count)));
            break;
        case Drive::ShakePosition: {
            // Three unrelated frequencies give a jitter that looks random yet replays exactly.
            float env = 1 - eased;
            float w = eased * float(r.count) * kTwoPi;
            // `power` serves as a phase in radians here, set by NewShake, and not as a height.
            // `count` is the number of full swings on x; y and z swing 1.37 and 1.71 times as
            // often.
            Vec3 offset(Sin(w * 1.0f + r.power), Sin(w * 1.37f + 2.1f + r.power),
                        Sin(w * 1.71f + 4.2f + r.power));
            t->SetLocalPosition(Vec3(r.start) + Vec3(r.end) * offset * env);
            break;
        }
        case Drive::Setter:
            break;
    }
}

}  // namespace qv::detail
