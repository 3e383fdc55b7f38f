/*
 * Turns each request for a tween into a record in the current world's TweenSystem and returns a
 * handle to it. The public functions are thin: they pack their end value into a Vec4 and pass
 * through a few shared builders, which get a record from New and fill in its fields. No getter or
 * transform value is read at this point; the record just stores what the later steps need. The
 * query and kill functions at the end forward to the system.
 */
#include "engine/tween/tweens.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_record.h"
#include "engine/tween/tween_system.h"

namespace qv::Tweens {

using detail::Drive;
using detail::TweenAccess;
using detail::TweenKind;
using detail::TweenRecord;
using detail::ValueType;

namespace {

/// A new record of `kind`, or none without a world.
template <class H = Tween>
TweenRecord* New(TweenKind kind, float duration, H& handle) {
    // Without a world `handle` is left untouched, so the builders return it default-constructed
    // and skip their setup.
    TweenSystem* system = TweenSystem::Obtain();
    if (!system) return nullptr;
    uint32_t index = 0;
    TweenRecord& r = system->Create(index);
    r.kind = kind;
    r.duration = duration > 0 ? duration : 0;  // also turns NaN into 0
    // The generation goes into the handle so that it stops matching once the slot is reused for
    // another tween.
    handle = TweenAccess::Make<H>(index, r.generation);
    return &r;
}

// `drive` is not set here. The fresh record must already hold Drive::Setter, or ReadValue and
// WriteValue would look for a transform instead of using these two functions.
template <class T>
Tween NewSetter(ValueType type, std::function<T()> getter, std::function<void(T)> setter,
                const Vec4& end, float duration) {
    Tween h;
    if (TweenRecord* r = New(TweenKind::Value, duration, h)) {
        r->type = type;
        r->endArg = end;
        r->getter = std::move(getter);
        r->setter = std::move(setter);
    }
    return h;
}

// An `axis` of -1 drives the whole vector; 0, 1 or 2 drives x, y or z, with the end value in the x
// of `end`. A null transform gives a warning and an empty handle.
Tween NewShortcut(Transform* t, Drive drive, const Vec4& end, float duration, int8_t axis = -1) {
    if (!t) {
        Log::Warning("a transform tween was started on no transform");
        return {};
    }
    Tween h;
    if (TweenRecord* r = New(TweenKind::Value, duration, h)) {
        r->drive = drive;
        r->type = axis >= 0 ? ValueType::Float : ValueType::Vec3;
        r->axis = axis;
        r->endArg = end;
        // The transform is kept as slot and generation, not as a pointer, so its destruction can
        // be noticed. `target` begins as the same object but is a field of its own: it is what
        // kills and queries by target go by, while `driven` is what gets written.
        r->driven = HandleBase{t->Slot(), t->Generation()};
        r->target = r->driven;
    }
    return h;
}

// Looks the record up again from its handle. The builders below must test the result, because
// NewShortcut may have returned an empty handle.
TweenRecord* Record(const Tween& h) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Find(TweenAccess::Index(h), TweenAccess::Generation(h)) : nullptr;
}

Tween NewJump(Transform* t, Drive drive, const Vec3& end, float power, int jumps, float duration) {
    Tween h = NewShortcut(t, drive, Vec4(end, 0), duration);
    if (TweenRecord* r = Record(h)) {
        r->power = power;
        // At least one hop: a count of 0 would hold the phase in WriteValue at 0 and flatten the
        // arc.
        r->count = std::max(jumps, 1);
    }
    return h;
}

// Punches and shakes share the shortcut fields with other meanings: `endArg` is the strength,
// `count` the number of swings and `power` a phase. Index 8 gives phase 1, for example. Of the
// four drives, ShakePosition alone reads the phase.
Tween NewShake(Transform* t, Drive drive, const Vec3& strength, float duration, int vibrato) {
    Tween h = NewShortcut(t, drive, Vec4(strength, 0), duration);
    if (TweenRecord* r = Record(h)) {
        r->ease = Ease::Linear;
        r->count = std::max(vibrato, 1);
        r->power = float(TweenAccess::Index(h) % 7);  // a phase, so shakes side by side differ
    }
    return h;
}

// The mode decides what the angles mean later. Fast turns them into one target orientation, so 360
// degrees from rest shows no turn; the other modes interpolate the degrees themselves, so the same
// end makes a full circle.
Tween NewRotate(Transform* t, Drive drive, const Vec3& end, float duration, RotateMode mode) {
    Tween h = NewShortcut(t, drive, Vec4(end, 0), duration);
    if (TweenRecord* r = Record(h)) r->rotateMode = mode;
    return h;
}

}  // namespace

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
         float duration) {
    return NewSetter(ValueType::Float, std::move(getter), std::move(setter), Vec4(end, 0, 0, 0),
                     duration);
}
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration) {
    return NewSetter(ValueType::Vec2, std::move(getter), std::move(setter), Vec4(end, 0, 0),
                     duration);
}
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration) {
    return NewSetter(ValueType::Vec3, std::move(getter), std::move(setter), Vec4(end, 0), duration);
}
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
         float duration) {
    return NewSetter(ValueType::Color, std::move(getter), std::move(setter), end.ToVec4(),
                     duration);
}

// The getter returns the constant `from`, so the start is the same whenever the tween captures its
// values, even after a delay.
Tween Value(float from, float to, float duration, std::function<void(float)> setter) {
    return To([from] { return from; }, std::move(setter), to, duration);
}

Tween Move(Transform* t, const Vec3& end, float duration) {
    return NewShortcut(t, Drive::Position, Vec4(end, 0), duration);
}
Tween MoveX(Transform* t, float end, float duration) {
    return NewShortcut(t, Drive::Position, Vec4(end, 0, 0, 0), duration, 0);
}
// The end height travels in x of the Vec4; the trailing 1 is the axis that Pick and Place use to
// reach y.
Tween MoveY(Transform* t, float end, float duration) {
    return NewShortcut(t, Drive::Position, Vec4(end, 0, 0, 0), duration, 1);
}
Tween MoveZ(Transform* t, float end, float duration) {
    return NewShortcut(t, Drive::Position, Vec4(end, 0, 0, 0), duration, 2);
}
Tween LocalMove(Transform* t, const Vec3& end, float duration) {
    return NewShortcut(t, Drive::LocalPosition, Vec4(end, 0), duration);
}
Tween LocalMoveX(Transform* t, float end, float duration) {
    return NewShortcut(t, Drive::LocalPosition, Vec4(end, 0, 0, 0), duration, 0);
}
Tween LocalMoveY(Transform* t, float end, float duration) {
    return NewShortcut(t, Drive::LocalPosition, Vec4(end, 0, 0, 0), duration, 1);
}
Tween LocalMoveZ(Transform* t, float end, float duration) {
    return NewShortcut(t, Drive::LocalPosition, Vec4(end, 0, 0, 0), duration, 2);
}

Tween Rotate(Transform* t, const Vec3& endEuler, float duration, RotateMode mode) {
    return NewRotate(t, Drive::Rotation, endEuler, duration, mode);
}
Tween LocalRotate(Transform* t, const Vec3& endEuler, float duration, RotateMode mode) {
    return NewRotate(t, Drive::LocalRotation, endEuler, duration, mode);
}

Tween Scale(Transform* t, const Vec3& end, float duration) {
    return NewShortcut(t, Drive::LocalScale, Vec4(end, 0), duration);
}
// One number for all three axes is still a Vec3 tween: each axis runs from its own current scale,
// so a non-uniform scale evens out by the end.
Tween Scale(Transform* t, float end, float duration) {
    return NewShortcut(t, Drive::LocalScale, Vec4(end, end, end, 0), duration);
}

Tween Jump(Transform* t, const Vec3& end, float power, int jumps, float duration) {
    return NewJump(t, Drive::Jump, end, power, jumps, duration);
}
Tween LocalJump(Transform* t, const Vec3& end, float power, int jumps, float duration) {
    return NewJump(t, Drive::LocalJump, end, power, jumps, duration);
}

Tween PunchPosition(Transform* t, const Vec3& punch, float duration, int vibrato) {
    return NewShake(t, Drive::PunchPosition, punch, duration, vibrato);
}
Tween PunchScale(Transform* t, const Vec3& punch, float duration, int vibrato) {
    return NewShake(t, Drive::PunchScale, punch, duration, vibrato);
}
Tween PunchRotation(Transform* t, const Vec3& punch, float duration, int vibrato) {
    return NewShake(t, Drive::PunchRotation, punch, duration, vibrato);
}
Tween ShakePosition(Transform* t, const Vec3& strength, float duration, int vibrato) {
    return NewShake(t, Drive::ShakePosition, strength, duration, vibrato);
}

// The return type needs its `qv::` because inside this namespace the plain name means this
// function. The duration starts at 0, as the timeline is still empty.
qv::Sequence Sequence() {
    qv::Sequence h;
    if (TweenRecord* r = New(TweenKind::Sequence, 0, h)) {
        r->ease = Ease::Linear;  // timing inside a timeline reads as written
        r->Extras();
    }
    return h;
}

// A timer is a tween without a value: the wait is its duration and `fn` its completion callback.
// Negative or NaN `seconds` become 0 in New.
Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
    Tween h;
    if (TweenRecord* r = New(TweenKind::Call, seconds, h)) {
        r->ease = Ease::Linear;
        r->realTime = realTime;
        // With an empty `fn` no callback is stored, but the timer still exists and its handle can
        // be used.
        if (fn)
            r->Extras().onComplete = std::make_shared<const std::function<void()>>(std::move(fn));
    }
    return h;
}

// Uses Current, not Obtain, so that asking to kill tweens does not add a system to a world that
// has none. The functions below do the same.
int Kill(const Object* target, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->KillTarget(target, complete) : 0;
}

int KillAll(bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->KillAll(complete) : 0;
}

bool IsTweening(const Object* target) {
    TweenSystem* s = TweenSystem::Current();
    return s && s->IsTweening(target);
}

int ActiveCount() {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->ActiveCount() : 0;
}

}  // namespace qv::Tweens
