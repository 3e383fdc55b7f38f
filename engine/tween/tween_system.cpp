/*
 * Steps, completes, restarts and kills tweens held in a pool of chunks, where a slot index and a
 * generation together identify a tween. Update hands each playing top-level record to Advance,
 * which uses up the delay, begins the tween if needed and shows the new position, going through
 * Goto when a pass ends. Callbacks and setters may kill the tween being stepped, so the stepping
 * functions return false once it is gone and their callers stop there. Kill only marks and queues
 * a record; its slot is wiped and reused when the outermost Scope closes, which keeps references
 * valid until then.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tween_record.h"

namespace qv {

using detail::Hook;
using detail::PassProgress;
using detail::SlotState;
using detail::TweenKind;
using detail::TweenRecord;

namespace {

// Where `elapsed` seconds after the delay fall short of the end: the pass (returned), the time
// into it (stored) and the progress `t` through it.
int PlaceInPass(TweenRecord& r, double elapsed, float& t) {
    // Needs a duration above 0, which the callers ensure. With a duration of 2, 5 s gives pass 2,
    // 1 s into it and t = 0.5; exactly 4 s gives pass 2 at t = 0.
    elapsed = std::max(elapsed, 0.0);
    const int pass = int(elapsed / r.duration);  // not negative: truncating is the floor
    // Subtracts in double to keep precision over many passes; the clamp catches rounding just
    // outside the pass.
    r.passTime = std::clamp(float(elapsed - double(r.duration) * pass), 0.f, r.duration);
    t = std::min(r.passTime / r.duration, 1.f);
    return pass;
}

}  // namespace

TweenSystem::TweenSystem() = default;
// Defined where TweenRecord is complete, as freeing the arrays in the chunks requires.
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current() {
    World* w = World::Current();
    return w ? w->GetSystem<TweenSystem>() : nullptr;
}

// Adds the system to the world on first use, whereas Current only looks for it.
TweenSystem* TweenSystem::Obtain() {
    World* w = World::Current();
    if (!w) {
        Log::Error("a tween was started without a running world; it does nothing");
        return nullptr;
    }
    if (auto* s = w->GetSystem<TweenSystem>()) return s;
    return w->AddSystem(std::make_unique<TweenSystem>());
}

TweenSystem::Scope::~Scope() {
    // Scopes nest when callbacks call back into the system, and only the last one to close may
    // recycle slots.
    if (--s_.depth_ == 0 && !s_.dead_.empty()) s_.Reclaim();
}

TweenRecord& TweenSystem::Create(uint32_t& index) {
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        // A new chunk is due whenever the used count reaches a multiple of the chunk size. Growing
        // moves only the chunk pointers, so references held up the call stack stay good.
        if ((used_ & (kChunkSize - 1)) == 0)
            chunks_.push_back(std::make_unique<TweenRecord[]>(kChunkSize));
        index = used_++;
    }
    TweenRecord& r = At(index);
    r.state = SlotState::Live;
    // 0 marks a tween made outside an update, which may move in the next one.
    r.bornUpdate = updating_ ? updatePass_ : 0;
    ++live_;
    return r;
}

TweenRecord* TweenSystem::Find(uint32_t index, uint32_t generation) {
    if (generation == 0 || index >= used_) return nullptr;
    TweenRecord& r = At(index);
    // Both tests matter: a recycled slot keeps its generation while free.
    return r.state == SlotState::Live && r.generation == generation ? &r : nullptr;
}

// The raised depth keeps scopes opened by those destructors from entering Reclaim again.
void TweenSystem::Reclaim() {
    // Dropping a record runs the destructors of its callbacks' captures, which may kill more.
    ++depth_;
    while (!dead_.empty()) {
        std::vector<uint32_t> batch;
        // Swapped out because destructors may append to the dead list while the batch is walked;
        // the outer loop picks those up.
        batch.swap(dead_);
        for (uint32_t i : batch) {
            TweenRecord& r = At(i);
            // The old contents are destroyed at the end of the iteration, when the slot is already
            // reset and free, so capture destructors find the pool consistent. The generation
            // carries over so that old handles still fail to match.
            TweenRecord old = std::move(r);
            r = TweenRecord();
            r.generation = old.generation;
            free_.push_back(i);
        }
    }
    --depth_;
}

// --- Stepping -----------------------------------------------------------------------------

void TweenSystem::Update() {
    Scope scope(*this);
    updating_ = true;
    // Skips 0 on wrap-around, since that value means "not created during an update".
    if (++updatePass_ == 0) updatePass_ = 1;
    const float dt = Time::deltaTime();
    const float realDt = Time::unscaledDeltaTime();
    // Tweens started by callbacks below land beyond `n` or carry this pass's number.
    const uint32_t n = used_;
    for (uint32_t i = 0; i < n; ++i) {
        TweenRecord& r = At(i);
        // Nested tweens are moved by their sequence; stepping them here too would advance them
        // twice.
        if (r.state != SlotState::Live || r.nested || r.bornUpdate == updatePass_) continue;
        if (!r.playing) {
            // Paused when its object went (objects are disabled before they are destroyed): it
            // can never play again, so it goes rather than stay behind level after level.
            if (!TargetsAlive(r)) Kill(i, false, false);
            continue;
        }
        Advance(i, r.realTime ? realDt : dt);
    }
    updating_ = false;
}

// Slot 0 means no object is attached, which counts as alive. When target and driven are the same
// handle, one lookup serves both. `driven` is written only on success.
bool TweenSystem::TargetsAlive(const TweenRecord& r, Object** driven) const {
    Object* target = nullptr;
    if (r.target.slot && !(target = r.target.GetObject())) return false;
    Object* live = nullptr;
    if (r.driven.slot) {
        live = r.driven == r.target ? target : r.driven.GetObject();
        if (!live) return false;
    }
    if (driven) *driven = live;
    return true;
}

void TweenSystem::Advance(uint32_t index, float dt) {
    TweenRecord& r = At(index);
    if (!TargetsAlive(r)) {
        Kill(index, false, false);
        return;
    }
    // A step of 0, as at time scale 0, changes nothing and fires nothing; this form also turns
    // away NaN.
    if (!(dt > 0)) return;
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return;
        // With a delay of 0.5, 0.4 already waited and a step of 0.3, 0.2 is left to move the
        // tween.
        dt = r.delayElapsed - r.delay;  // the rest of this frame already moves it
        r.delayElapsed = r.delay;
    }
    if (!r.started && !Begin(index)) return;
    // Within a pass no division by the duration is needed: the common case stays cheap.
    const float passTime = r.passTime + dt;
    // Never true for a duration of 0, so the division below is safe from zero.
    if (passTime < r.duration) {
        r.passTime = passTime;
        const float t = passTime / r.duration;
        if (r.kind != TweenKind::Sequence || !ShowPlainTimeline(index, t))
            Show(index, r.pass, t, false);
    } else {
        // The stored pass time is still the old one here, so the step is added once: 0.9 of a 1 s
        // pass plus 0.3 gives 1.2, which is 0.2 into the next pass.
        Goto(index, r.Elapsed() + dt);
    }
}

// Runs after the delay, so the start value is the one current at that moment, unless From()
// captured it earlier. Returns false if OnStart killed the tween.
bool TweenSystem::Begin(uint32_t index) {
    TweenRecord& r = At(index);
    r.started = true;
    if (r.kind == TweenKind::Value && !r.captured) CaptureValues(r);
    return Fire(index, Hook::Start);
}

bool TweenSystem::Fire(uint32_t index, Hook hook) {
    TweenRecord& r = At(index);
    if (!r.extras) return true;
    const detail::TweenExtras& x = *r.extras;
    detail::Callback cb = hook == Hook::Start      ? x.onStart
                          : hook == Hook::Update   ? x.onUpdate
                          : hook == Hook::Complete ? x.onComplete
                                                   : x.onKill;
    if (!cb || !*cb) return true;
    // Remembered before the call because Kill changes the generation, which is how the return
    // value tells whether the tween survived.
    const uint32_t generation = r.generation;
    Scope scope(*this);
    (*cb)();
    return Alive(index, generation);
}

// Checks the targets again because a callback such as OnStart may have destroyed them since the
// caller's check.
bool TweenSystem::Goto(uint32_t index, double elapsed, bool forceComplete) {
    TweenRecord& r = At(index);
    if (!TargetsAlive(r)) {
        Kill(index, false, false);
        return false;
    }
    return GotoLive(index, elapsed, forceComplete);
}

bool TweenSystem::GotoLive(uint32_t index, double elapsed, bool forceComplete) {
    TweenRecord& r = At(index);
    bool complete = false;
    int pass = 0;
    float t = 1;
    if (r.duration <= 0) {
        // A tween without length finishes on its first step, at progress 1 of pass 0.
        complete = true;
        r.passTime = 0;
    } else if (forceComplete || (r.loops >= 0 && elapsed >= r.FullDuration())) {
        // The last pass index is kept, not the loop count, so a yoyo of two loops ends on odd pass
        // 1 and shows progress 0, back at its start.
        complete = true;
        // An endless tween completes at the end of the pass it is in.
        pass = r.loops < 0 ? int(std::floor(elapsed / r.duration)) : std::max(r.loops, 1) - 1;
        r.passTime = r.duration;
    } else {
        pass = PlaceInPass(r, elapsed, t);
    }
    // Stored before Show, so callbacks that query the handle see the new position.
    r.pass = pass;
    return Show(index, pass, t, complete);
}

void detail::ShowWithinRun(TweenRecord& r, double elapsed, Transform* driven) {
    float t;
    r.pass = PlaceInPass(r, elapsed, t);
    const float p = PassProgress(r, r.pass, t);
    // The curve is evaluated directly because a custom one lives in the extras, which these
    // records lack.
    WriteValue(r, Evaluate(r.ease, p), p, r.loopType == LoopType::Incremental ? r.pass : 0, driven);
}

bool TweenSystem::Show(uint32_t index, int pass, float t, bool complete) {
    TweenRecord& r = At(index);
    const uint32_t generation = r.generation;
    const float p = PassProgress(r, pass, t);
    const float eased = detail::EasedProgress(r, p);
    if (r.kind == TweenKind::Value) {
        detail::WriteValue(r, eased, p, r.loopType == LoopType::Incremental ? pass : 0);
    } else if (r.kind == TweenKind::Sequence) {
        // The ease bends the timeline itself: eased progress 0.25 of a 4 s sequence plays it to 1
        // s.
        if (!ApplySequence(index, eased * r.duration, pass)) return false;
    }
    // A setter or an item on the timeline may have killed the tween.
    if (!Alive(index, generation)) return false;
    if (r.extras && r.extras->onUpdate && !Fire(index, Hook::Update)) return false;
    if (complete && !r.completed) {
        // Set before the callback, so a nested Complete call returns early and OnComplete is not
        // fired twice.
        r.completed = true;
        if (!r.nested) r.playing = false;
        if (!Fire(index, Hook::Complete)) return false;
        // A finished child stays alive with its sequence and is killed along with it.
        if (!r.nested && r.autoKill) {
            Kill(index, false);
            return false;
        }
    }
    return true;
}

// --- Control ------------------------------------------------------------------------------

void TweenSystem::Kill(uint32_t index, bool complete, bool callbacks) {
    TweenRecord& r = At(index);
    if (r.state != SlotState::Live) return;
    Scope scope(*this);
    const uint32_t generation = r.generation;
    if (complete && !r.nested && !r.completed) {
        CompleteTween(index);
        // Completing may already have auto-killed it; going on would queue the slot twice.
        if (!Alive(index, generation)) return;
    }
    // Done before children and OnKill are handled, so handles are already dead by then and a
    // repeated Kill returns at the top.
    r.state = SlotState::Dead;
    if (++r.generation == 0) r.generation = 1;
    --live_;
    dead_.push_back(index);
    // Children go silently. Find passes over callback items and children already killed.
    if (r.kind == TweenKind::Sequence && r.extras)
        for (const detail::SequenceItem& item : r.extras->items)
            if (Find(item.index, item.generation)) Kill(item.index, false, false);
    if (callbacks && r.extras && r.extras->onKill) {
        // The copy keeps the function alive while it runs.
        detail::Callback cb = r.extras->onKill;
        if (*cb) (*cb)();
    }
}

void TweenSystem::CompleteTween(uint32_t index) {
    TweenRecord& r = At(index);
    if (r.state != SlotState::Live || r.nested || r.completed) return;
    Scope scope(*this);
    if (!TargetsAlive(r)) {
        Kill(index, false, false);
        return;
    }
    // Skips the remaining delay. A tween that never started still begins first, so its values are
    // captured and OnStart fires before OnComplete.
    r.delayElapsed = r.delay;
    if (!r.started && !Begin(index)) return;
    // An endless tween has no end to go to: it ends the pass it is in (GotoLive).
    Goto(index, r.Endless() ? r.Elapsed() : r.FullDuration(), true);
}

void TweenSystem::RestartTween(uint32_t index) {
    TweenRecord& r = At(index);
    if (r.state != SlotState::Live || r.nested) return;
    Scope scope(*this);
    if (!TargetsAlive(r)) {
        Kill(index, false, false);
        return;
    }
    if (r.kind == TweenKind::Sequence && r.extras) {
        RewindTimeline(index);
    } else if (r.kind == TweenKind::Value && r.captured) {
        // Shows the start value right away, before the delay runs again. A tween that never
        // captured has not moved, so there is nothing to put back.
        detail::WriteValue(r, 0, 0, 0);
    }
    // `started` and `captured` stay set: the rerun uses the same start and end values, and OnStart
    // does not fire again.
    r.pass = 0;
    r.passTime = 0;
    r.delayElapsed = 0;
    r.completed = false;
    r.playing = true;
}

// Includes children of sequences, for which Kill ignores `complete`. The used count is read afresh
// each time round, so tweens added by callbacks at the end of the pool are visited too.
int TweenSystem::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    Scope scope(*this);
    const HandleBase h{target->Slot(), target->Generation()};
    int killed = 0;
    for (uint32_t i = 0; i < used_; ++i) {
        TweenRecord& r = At(i);
        if (r.state != SlotState::Live || !(r.target == h)) continue;
        Kill(i, complete);
        ++killed;
    }
    return killed;
}

int TweenSystem::KillAll(bool complete) {
    Scope scope(*this);
    int killed = 0;
    for (uint32_t i = 0; i < used_; ++i) {
        TweenRecord& r = At(i);
        // Children fall with their sequence, so a sequence counts as one.
        if (r.state != SlotState::Live || r.nested) continue;
        Kill(i, complete);
        ++killed;
    }
    return killed;
}

bool TweenSystem::IsTweening(const Object* target) const {
    if (!target) return false;
    const HandleBase h{target->Slot(), target->Generation()};
    for (uint32_t i = 0; i < used_; ++i) {
        const TweenRecord& r = const_cast<TweenSystem*>(this)->At(i);
        // Paused and delayed tweens count; one kept after finishing does not.
        if (r.state == SlotState::Live && !r.completed && r.target == h) return true;
    }
    return false;
}

// Fires no callbacks, and the slots are recycled when the scope closes.
void TweenSystem::Shutdown() {
    Scope scope(*this);
    for (uint32_t i = 0; i < used_; ++i)
        if (At(i).state == SlotState::Live) Kill(i, false, false);
}

}  // namespace qv
