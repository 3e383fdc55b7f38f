#pragma once
// Handles to running tweens and sequences. A handle is a small value (slot + generation): keep
// it anywhere, copy it freely. Once its tween is gone every call on it does nothing and the
// queries read as "not active", so game code never has to null-check before killing a tween.
#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"

namespace qv {

class Object;

/// What a tween does after each pass when it loops.
enum class LoopType : uint8_t {
    Restart,      // jump back to the start value
    Yoyo,         // play backwards, then forwards again
    Incremental,  // keep going: each pass starts where the previous one ended
};

/// How rotation tweens travel to their end angles.
enum class RotateMode : uint8_t {
    Fast,           // the shortest way (never more than 180 degrees per axis)
    FastBeyond360,  // the Euler angles themselves, so 0 -> 720 about y spins twice
};

namespace detail {
struct TweenAccess;
}

/// The calls shared by tweens and sequences that do not chain.
class TweenRef {
public:
    /// Alive: not completed-and-killed, not killed, not dropped because its target died.
    bool IsActive() const;
    /// Active, not paused, not finished.
    bool IsPlaying() const;
    /// 0..1 of the whole run (all loops; of the current loop when endless), not counting delay.
    float ElapsedPercentage(bool includeLoops = true) const;
    /// Seconds of one pass, or of all passes (infinity when endless).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

    /// Stops the tween. With `complete` it first jumps to its end value and fires OnComplete.
    /// OnKill fires either way.
    void Kill(bool complete = false) const;
    /// Jumps to the end value, fires OnComplete and (unless auto-kill is off) kills the tween.
    void Complete() const;

    bool operator==(const TweenRef&) const = default;

protected:
    void SetEaseImpl(Ease ease) const;
    void SetCustomEaseImpl(std::function<float(float)> ease) const;
    void SetLoopsImpl(int count, LoopType type) const;
    void SetDelayImpl(float seconds) const;
    void SetUpdateImpl(bool realTime) const;
    void SetTargetImpl(Object* target) const;
    void SetAutoKillImpl(bool autoKill) const;
    enum class Event : uint8_t { Start, Update, Complete, Kill };
    void SetCallbackImpl(Event event, std::function<void()> fn) const;
    void PauseImpl() const;
    void PlayImpl() const;
    void RestartImpl() const;

    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0: no tween
    friend struct detail::TweenAccess;
};

/// The chaining options, returning the handle itself so calls read as one sentence:
/// `Tweens::Move(t, end, 1).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo)`.
template <class Self>
class TweenOptions : public TweenRef {
public:
    Self SetEase(Ease ease) {
        SetEaseImpl(ease);
        return self();
    }
    /// A curve of our own: progress 0..1 in, value progress out.
    Self SetEase(std::function<float(float)> ease) {
        SetCustomEaseImpl(std::move(ease));
        return self();
    }
    /// `count` passes in all; -1 loops until killed. Inside a sequence endless becomes once.
    Self SetLoops(int count, LoopType type = LoopType::Restart) {
        SetLoopsImpl(count, type);
        return self();
    }
    /// Waits this long before starting (once, not before every loop). Only before it starts.
    Self SetDelay(float seconds) {
        SetDelayImpl(seconds);
        return self();
    }
    /// Real time ignores the time scale (menus during a pause); game time stops at scale 0.
    Self SetUpdate(bool realTime) {
        SetUpdateImpl(realTime);
        return self();
    }
    /// The object the tween belongs to: Tweens::Kill(target) finds it, and the tween dies
    /// silently (no callbacks) once the target is destroyed.
    Self SetTarget(Object* target) {
        SetTargetImpl(target);
        return self();
    }
    /// With auto-kill off a finished tween stays, paused at its end, ready for Restart.
    Self SetAutoKill(bool autoKill) {
        SetAutoKillImpl(autoKill);
        return self();
    }

    /// When it starts moving (after its delay).
    Self OnStart(std::function<void()> fn) { return Cb(Event::Start, std::move(fn)); }
    /// After every step that changed its value.
    Self OnUpdate(std::function<void()> fn) { return Cb(Event::Update, std::move(fn)); }
    /// Once, after the last loop (or Complete / Kill(true)).
    Self OnComplete(std::function<void()> fn) { return Cb(Event::Complete, std::move(fn)); }
    /// When it is killed or auto-killed after completing; not when its target dies.
    Self OnKill(std::function<void()> fn) { return Cb(Event::Kill, std::move(fn)); }

    Self Pause() {
        PauseImpl();
        return self();
    }
    Self Play() {
        PlayImpl();
        return self();
    }
    /// Back to the start value (and the delay), playing.
    Self Restart() {
        RestartImpl();
        return self();
    }

private:
    Self self() const { return static_cast<const Self&>(*this); }
    Self Cb(Event e, std::function<void()> fn) {
        SetCallbackImpl(e, std::move(fn));
        return self();
    }
};

/// A value tween (a float, vector or colour, a transform shortcut, a delayed call).
class Tween final : public TweenOptions<Tween> {
public:
    /// The end value given is an offset from the value at the start.
    Tween SetRelative(bool relative = true);
    /// Plays backwards: jumps to the end value now and goes back to the current value.
    Tween From();
};

/// A timeline of tweens, intervals and callbacks played as one. Build it in the frame it is
/// created: items added after it started are refused.
class Sequence final : public TweenOptions<Sequence> {
public:
    /// At the end of the timeline.
    Sequence Append(const TweenRef& tween);
    /// At the same time as the item added last.
    Sequence Join(const TweenRef& tween);
    /// At `time` seconds from the start of the timeline.
    Sequence Insert(float time, const TweenRef& tween);
    /// Empty time at the end of the timeline.
    Sequence AppendInterval(float seconds);
    Sequence AppendCallback(std::function<void()> fn);
    Sequence InsertCallback(float time, std::function<void()> fn);
};

}  // namespace qv
