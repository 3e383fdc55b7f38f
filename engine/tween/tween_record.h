#pragma once
// Internal: the pooled state of one tween or sequence. Only the tween library includes this.
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

namespace qv::detail {

enum class SlotState : uint8_t { Free, Live, Dead };  // Dead: killed, reclaimed at a safe point
enum class TweenKind : uint8_t { Value, Sequence, Call };
enum class Hook : uint8_t { Start, Update, Complete, Kill };

/// What the value drives. Transform shortcuts write the transform directly instead of going
/// through a setter, so they cost no std::function call and hold no raw pointer.
enum class Drive : uint8_t {
    Setter,
    Position,
    LocalPosition,
    Rotation,
    LocalRotation,
    LocalScale,
    Jump,
    LocalJump,
    PunchPosition,
    PunchScale,
    PunchRotation,
    ShakePosition,
};

enum class ValueType : uint8_t { Float, Vec2, Vec3, Color };

using Getter = std::variant<std::monostate, std::function<float()>, std::function<Vec2()>,
                            std::function<Vec3()>, std::function<Color()>>;
using Setter = std::variant<std::monostate, std::function<void(float)>, std::function<void(Vec2)>,
                            std::function<void(Vec3)>, std::function<void(Color)>>;

/// Shared so that a callback replaced or killed from inside itself stays alive until it returns.
using Callback = std::shared_ptr<const std::function<void()>>;

struct SequenceItem {
    float at = 0;                        // start on the sequence's timeline
    float span = 0;                      // child's delay + all its passes; 0 for a callback
    uint32_t index = 0, generation = 0;  // the child; generation 0 for a callback
    Callback call;
    float lastLocal = -1;  // child time last applied; -1 until the timeline first reaches it
    bool fired = false;    // callback already called in this pass
};

/// The rarely used parts, allocated only by tweens that need them.
struct TweenExtras {
    Callback onStart, onUpdate, onComplete, onKill;
    std::function<float(float)> customEase;
    // Sequences.
    std::vector<SequenceItem> items;
    float lastItemAt = 0;   // where Join puts the next item
    float timelinePos = 0;  // position last played to
    int timelineLoop = 0;   // pass that position belongs to
};

struct TweenRecord {
    // Read by every step: kept together at the front, the setter included.
    SlotState state = SlotState::Free;
    TweenKind kind = TweenKind::Value;
    bool playing = true;
    bool started = false;
    bool completed = false;
    bool captured = false;  // start and end values known
    bool realTime = false;
    bool nested = false;  // driven by a sequence, not by the system
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    Drive drive = Drive::Setter;
    ValueType type = ValueType::Float;
    int8_t axis = -1;  // single-axis moves: 0 x, 1 y, 2 z
    RotateMode rotateMode = RotateMode::Fast;
    bool relative = false;
    bool from = false;
    bool autoKill = true;
    uint32_t generation = 1;
    uint32_t bornUpdate = 0;  // the update pass it was created in; it first moves in the next
    int loops = 1;
    float duration = 0;
    float delay = 0;
    float delayElapsed = 0;
    int pass = 0;        // passes done
    float passTime = 0;  // seconds into the current pass
    HandleBase target;
    HandleBase driven;      // the transform of a shortcut
    Vec4 start{0}, end{0};  // rotations in Fast mode hold quaternions (x, y, z, w)
    float power = 0;        // jump height, shake phase
    int count = 0;          // jumps, punch vibrato
    Setter setter;
    std::unique_ptr<TweenExtras> extras;

    // Read when it starts.
    Vec4 endArg{0};  // the end value as given (an offset when relative)
    Getter getter;

    TweenExtras& Extras() {
        if (!extras) extras = std::make_unique<TweenExtras>();
        return *extras;
    }
    bool Endless() const { return loops < 0 && duration > 0; }
    /// Seconds after the delay, over all passes.
    double Elapsed() const { return double(duration) * pass + passTime; }
    /// Seconds after the delay until the last pass ends.
    double FullDuration() const {
        if (duration <= 0) return 0;
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return double(duration) * std::max(loops, 1);
    }
};

/// Reads the current value the tween drives (transform pose or getter).
Vec4 ReadValue(const TweenRecord& r);
/// Writes the value at `eased` progress of pass `loop`; `raw` is the un-eased progress.
void WriteValue(TweenRecord& r, float eased, float raw, int loop);
/// WriteValue with the transform a shortcut drives already looked up (none for a setter).
void WriteValue(TweenRecord& r, float eased, float raw, int loop, Transform* driven);
/// Shows a started value tween without hooks (no extras) at `elapsed` seconds after its delay,
/// short of its end: what Goto and Show do for it, without a callback to fire. `driven` is the
/// transform it drives, looked up.
void ShowWithinRun(TweenRecord& r, double elapsed, Transform* driven);
/// The progress shown at `t` of pass `pass`: a yoyo's odd passes run backwards.
inline float PassProgress(const TweenRecord& r, int pass, float t) {
    return r.loopType == LoopType::Yoyo && (pass & 1) ? 1 - t : t;
}
/// The eased progress at `p` of a pass (already turned by a yoyo's odd passes).
inline float EasedProgress(const TweenRecord& r, float p) {
    if (r.ease == Ease::Custom && r.extras && r.extras->customEase) return r.extras->customEase(p);
    return Evaluate(r.ease, p);
}
/// Fills start/end from `current` (the value when the tween starts) and the flags.
void CaptureValues(TweenRecord& r, const Vec4& current);
inline void CaptureValues(TweenRecord& r) {
    CaptureValues(r, ReadValue(r));
}

/// Reaches the private id of a handle.
struct TweenAccess {
    static uint32_t Index(const TweenRef& t) { return t.index_; }
    static uint32_t Generation(const TweenRef& t) { return t.generation_; }
    template <class T>
    static T Make(uint32_t index, uint32_t generation) {
        T t;
        t.index_ = index;
        t.generation_ = generation;
        return t;
    }
};

}  // namespace qv::detail

namespace qv {
inline detail::TweenRecord& TweenSystem::At(uint32_t index) {
    return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
}
inline bool TweenSystem::Alive(uint32_t index, uint32_t generation) {
    return At(index).generation == generation;
}
}  // namespace qv
