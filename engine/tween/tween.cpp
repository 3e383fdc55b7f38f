// The handle calls: each looks its tween up by (slot, generation) and does nothing once the
// tween is gone.
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween_record.h"
#include "engine/tween/tween_system.h"

namespace qv {

using detail::SequenceItem;
using detail::TweenAccess;
using detail::TweenKind;
using detail::TweenRecord;

namespace {

// The system can be set while the record is null, so the bool test looks at the record alone. The
// index is kept because the system's own calls take a slot index, not a record.
struct Found {
    TweenSystem* system = nullptr;
    TweenRecord* record = nullptr;
    uint32_t index = 0;
    explicit operator bool() const { return record != nullptr; }
    TweenRecord* operator->() const { return record; }
};

// A default handle has generation 0, which Find refuses, so it ends up like a handle whose tween
// is gone. The record pointer survives pool growth, since chunks stay where they are, but not the
// recycling of its slot.
Found Lookup(const TweenRef& t) {
    Found f;
    f.system = TweenSystem::Current();
    if (!f.system) return f;
    f.index = TweenAccess::Index(t);
    f.record = f.system->Find(f.index, TweenAccess::Generation(t));
    return f;
}

/// A sequence that still takes items, or none (with a warning saying why).
Found OpenSequence(const TweenRef& seq) {
    Found f = Lookup(seq);
    if (!f) return f;
    // Clearing the record is enough to make the result false. A tween of another kind is dropped
    // without a warning.
    if (f->kind != TweenKind::Sequence) {
        f.record = nullptr;
    } else if (f->started || f->nested) {
        Log::Warning("a sequence takes new items only before it starts playing");
        f.record = nullptr;
    }
    return f;
}

// Keeps the items sorted by start time, and upper_bound puts equal times in the order they were
// added: with items at 0, 1, 1 and 2, a new one at 1 goes in just before the 2.
void InsertItem(TweenRecord& seq, SequenceItem item) {
    auto& items = seq.Extras().items;
    auto at = std::upper_bound(items.begin(), items.end(), item.at,
                               [](float t, const SequenceItem& i) { return t < i.at; });
    // Callbacks set this too, so a Join after a callback starts at the callback's time.
    seq.Extras().lastItemAt = item.at;
    seq.duration = std::max(seq.duration, item.at + item.span);
    items.insert(at, std::move(item));
}

// A negative `at` means the end of the timeline; `join` overrides `at` altogether.
void AddChild(const TweenRef& seqRef, const TweenRef& childRef, float at, bool join) {
    Found seq = OpenSequence(seqRef);
    if (!seq) return;
    Found child = Lookup(childRef);
    if (!child) return;
    // The nested test also rules out cycles: once A sits in B, OpenSequence refuses to add
    // anything to A.
    if (child.record == seq.record || child->nested || child->started) {
        Log::Warning("a tween joins a sequence only once, before it starts, and not into itself");
        return;
    }
    // Must come before the span is taken below, or an endless child would give the sequence an
    // infinite duration.
    if (child->loops < 0) {
        Log::Warning("an endless tween inside a sequence plays once");
        child->loops = 1;
    }
    // After appending 1 s and then 2 s, the last item starts at 1, so a joined tween starts at 1
    // as well. In an empty sequence it starts at 0.
    if (join) at = seq->Extras().lastItemAt;
    if (at < 0) at = seq->duration;
    // From here on Update skips the child. An earlier pause is lifted because Play ignores nested
    // tweens, so nothing could lift it later.
    child->nested = true;
    child->playing = true;
    SequenceItem item;
    item.at = std::max(at, 0.f);
    // A delay of 0.5 with three passes of 1 s gives 3.5. The span is not worked out again, which
    // is why SetLoopsImpl and SetDelayImpl refuse nested tweens.
    item.span = float(child->delay + child->FullDuration());
    item.index = child.index;
    item.generation = child->generation;
    InsertItem(*seq.record, std::move(item));
}

// The item keeps span 0 and generation 0, so it has no child for Find to return when the sequence
// is killed.
void AddCallback(const TweenRef& seqRef, float at, std::function<void()> fn) {
    Found seq = OpenSequence(seqRef);
    if (!seq) return;
    SequenceItem item;
    item.at = at < 0 ? seq->duration : at;
    item.call = std::make_shared<const std::function<void()>>(std::move(fn));
    InsertItem(*seq.record, std::move(item));
}

}  // namespace

bool TweenRef::IsActive() const {
    return bool(Lookup(*this));
}

// Also true while the delay is still running.
bool TweenRef::IsPlaying() const {
    Found f = Lookup(*this);
    return f && f->playing && !f->completed;
}

float TweenRef::ElapsedPercentage(bool includeLoops) const {
    Found f = Lookup(*this);
    if (!f) return 0;
    // Without a length there is nothing to divide by, so the answer is simply done or not done.
    if (f->duration <= 0) return f->completed ? 1.f : 0.f;
    // With three passes of 2 s, 1 s into the second pass: (2 * 1 + 1) / 6 = 0.5.
    if (includeLoops && !f->Endless()) return float(f->Elapsed() / f->FullDuration());
    if (f->completed) return 1;
    return f->passTime / f->duration;
}

float TweenRef::Duration(bool includeLoops) const {
    Found f = Lookup(*this);
    if (!f) return 0;
    return includeLoops ? float(f->FullDuration()) : f->duration;
}

int TweenRef::CompletedLoops() const {
    Found f = Lookup(*this);
    if (!f) return 0;
    // A finished tween keeps the index of its last pass, so three loops end with pass at 2 while
    // the answer is 3. An endless tween that was completed reports its pass as it stands.
    if (f->completed && f->loops >= 0) return std::max(f->loops, 1);
    return f->pass;
}

void TweenRef::Kill(bool complete) const {
    if (Found f = Lookup(*this)) f.system->Kill(f.index, complete);
}

void TweenRef::Complete() const {
    if (Found f = Lookup(*this)) f.system->CompleteTween(f.index);
}

void TweenRef::SetEaseImpl(Ease ease) const {
    if (Found f = Lookup(*this)) f->ease = ease;
}

void TweenRef::SetCustomEaseImpl(std::function<float(float)> ease) const {
    Found f = Lookup(*this);
    if (!f) return;
    // Tested before the move below empties the function. An empty function falls back to Linear.
    f->ease = ease ? Ease::Custom : Ease::Linear;
    f->Extras().customEase = std::move(ease);
}

void TweenRef::SetLoopsImpl(int count, LoopType type) const {
    Found f = Lookup(*this);
    if (!f) return;
    if (f->nested) {
        Log::Warning("the loops of a tween inside a sequence are fixed once it is added");
        return;
    }
    // Any negative count becomes -1 and 0 becomes 1, so a tween plays at least once.
    f->loops = count < 0 ? -1 : std::max(count, 1);
    f->loopType = type;
}

void TweenRef::SetDelayImpl(float seconds) const {
    Found f = Lookup(*this);
    if (!f) return;
    // A restart leaves `started` set, so the delay stays fixed after the first run.
    if (f->started || f->nested) {
        Log::Warning("a tween's delay can change only before it starts, outside a sequence");
        return;
    }
    f->delay = std::max(seconds, 0.f);
}

void TweenRef::SetUpdateImpl(bool realTime) const {
    if (Found f = Lookup(*this)) f->realTime = realTime;
}

void TweenRef::SetTargetImpl(Object* target) const {
    Found f = Lookup(*this);
    if (!f) return;
    // Stored as slot and generation rather than a pointer, so the system can tell when the object
    // is gone. An empty handle means no target.
    if (target)
        f->target = HandleBase{target->Slot(), target->Generation()};
    else
        f->target = {};
}

void TweenRef::SetAutoKillImpl(bool autoKill) const {
    if (Found f = Lookup(*this)) f->autoKill = autoKill;
}

void TweenRef::SetCallbackImpl(Event event, std::function<void()> fn) const {
    Found f = Lookup(*this);
    if (!f) return;
    detail::Callback cb;
    // An empty function leaves the callback null, which removes the one set before.
    if (fn) cb = std::make_shared<const std::function<void()>>(std::move(fn));
    detail::TweenExtras& x = f->Extras();
    switch (event) {
        case Event::Start:
            x.onStart = std::move(cb);
            break;
        case Event::Update:
            x.onUpdate = std::move(cb);
            break;
        case Event::Complete:
            x.onComplete = std::move(cb);
            break;
        case Event::Kill:
            x.onKill = std::move(cb);
            break;
    }
}

void TweenRef::PauseImpl() const {
    Found f = Lookup(*this);
    if (f && !f->nested) f->playing = false;
}

void TweenRef::PlayImpl() const {
    Found f = Lookup(*this);
    // A completed tween needs Restart; playing it on would step it past its end.
    if (f && !f->nested && !f->completed) f->playing = true;
}

void TweenRef::RestartImpl() const {
    if (Found f = Lookup(*this)) f.system->RestartTween(f.index);
}

Tween Tween::SetRelative(bool relative) {
    Found f = Lookup(*this);
    if (!f || f->kind != TweenKind::Value) return *this;
    if (f->captured && !f->from) {
        Log::Warning("SetRelative after a tween started has no effect");
        return *this;
    }
    f->relative = relative;
    if (f->captured) {
        // While the scope is open, a killed record is only marked dead, so it stays readable
        // through the calls below.
        TweenSystem::Scope scope(*f.system);  // the setter may kill the tween
        // From() already jumped: redo it from the value it returns to.
        detail::CaptureValues(*f.record, f->end);
        detail::WriteValue(*f.record, 0, 0, 0);
    }
    return *this;
}

Tween Tween::From() {
    Found f = Lookup(*this);
    if (!f || f->kind != TweenKind::Value || f->captured) return *this;
    TweenSystem::Scope scope(*f.system);  // the setter may kill the tween
    // Set before the capture, which fills start and end according to the flags. The start value is
    // then written at once, even if a delay is still to come.
    f->from = true;
    detail::CaptureValues(*f.record);
    detail::WriteValue(*f.record, 0, 0, 0);
    return *this;
}

Sequence Sequence::Append(const TweenRef& tween) {
    AddChild(*this, tween, -1, false);
    return *this;
}

Sequence Sequence::Join(const TweenRef& tween) {
    AddChild(*this, tween, 0, true);
    return *this;
}

Sequence Sequence::Insert(float time, const TweenRef& tween) {
    // Clamped because AddChild would take a negative time as the end of the timeline.
    AddChild(*this, tween, std::max(time, 0.f), false);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
    if (Found f = OpenSequence(*this)) {
        // Takes the old end before the duration grows, so a Join after the interval starts along
        // with it: at duration 2, an interval of 1 leaves this at 2 and the duration at 3.
        f->Extras().lastItemAt = f->duration;
        f->duration += std::max(seconds, 0.f);
    }
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) {
    AddCallback(*this, -1, std::move(fn));
    return *this;
}

Sequence Sequence::InsertCallback(float time, std::function<void()> fn) {
    AddCallback(*this, std::max(time, 0.f), std::move(fn));
    return *this;
}

}  // namespace qv
