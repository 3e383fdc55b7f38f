// Playing a sequence: moving its timeline forwards or backwards drives each child to its own
// local time, in timeline order going forwards and in reverse going backwards, so that
// children animating the same property leave it as the latest (or earliest) one says.
#include <algorithm>

#include "engine/core/transform.h"
#include "engine/tween/tween_record.h"
#include "engine/tween/tween_system.h"

namespace qv {

using detail::SequenceItem;
using detail::TweenRecord;

bool TweenSystem::ApplySequence(uint32_t index, float pos, int loop) {
    TweenRecord& r = At(index);
    detail::TweenExtras& x = r.Extras();
    const uint32_t generation = r.generation;
    const bool yoyo = r.loopType == LoopType::Yoyo;
    auto backward = [yoyo](int pass) { return yoyo && (pass & 1); };
    // Skipping passes (a stall, Complete): the current pass plays out, then the last one up
    // to `pos`; the passes in between do not fire their callbacks.
    if (loop - x.timelineLoop > 1) x.timelineLoop = loop - 1;
    while (x.timelineLoop < loop) {
        const float endPos = backward(x.timelineLoop) ? 0.f : r.duration;
        if (!MoveTimeline(index, endPos, endPos >= x.timelinePos)) return false;
        x.timelinePos = endPos;
        ++x.timelineLoop;
        if (!yoyo) {
            if (!MoveTimeline(index, 0, false)) return false;
            x.timelinePos = 0;
        }
        if (!backward(x.timelineLoop))
            for (SequenceItem& item : x.items)
                item.fired = false;
    }
    if (!MoveTimeline(index, pos, pos >= x.timelinePos)) return false;
    x.timelinePos = pos;
    return Alive(index, generation);
}

bool TweenSystem::MoveTimeline(uint32_t index, float to, bool forward) {
    TweenRecord& r = At(index);
    const uint32_t generation = r.generation;
    std::vector<SequenceItem>& items = r.Extras().items;  // fixed once the sequence started
    if (forward) {
        for (size_t i = 0; i < items.size(); ++i) {
            SequenceItem& item = items[i];
            if (item.at > to) break;
            if (item.generation == 0) {
                if (item.fired) continue;
                item.fired = true;
                detail::Callback cb = item.call;
                if (cb && *cb) {
                    Scope scope(*this);
                    (*cb)();
                }
                if (!Alive(index, generation)) return false;
                continue;
            }
            if (!GotoChild(index, i, std::min(to - item.at, item.span))) return false;
        }
    } else {
        for (size_t i = items.size(); i-- > 0;) {
            SequenceItem& item = items[i];
            if (item.generation == 0 || item.lastLocal < 0) continue;
            if (!GotoChild(index, i, std::clamp(to - item.at, 0.f, item.span))) return false;
        }
    }
    return true;
}

bool TweenSystem::GotoChild(uint32_t seq, size_t itemIndex, float local) {
    SequenceItem& item = At(seq).extras->items[itemIndex];
    if (local == item.lastLocal) return true;
    item.lastLocal = local;
    const uint32_t seqGeneration = At(seq).generation;
    TweenRecord* child = Find(item.index, item.generation);
    if (!child) return true;  // killed on its own: the sequence plays on without it
    Object* driven = nullptr;
    if (!TargetsAlive(*child, &driven)) {
        Kill(item.index, false, false);
        return Alive(seq, seqGeneration);
    }
    double t = double(local) - child->delay;
    if (t < 0) {
        if (!child->started) return true;
        t = 0;  // back inside its delay: it shows its start
    }
    if (child->started) {
        const bool within = t < child->FullDuration();
        if (within) child->completed = false;  // so OnComplete fires each pass
        // A plain value child (a spinning pickup's turn) has nothing to fire on the way there.
        if (within && child->kind == detail::TweenKind::Value && !child->extras &&
            child->duration > 0)
            detail::ShowWithinRun(*child, t, static_cast<Transform*>(driven));
        else
            GotoLive(item.index, t);
        return Alive(seq, seqGeneration);
    }
    // Starting fires its OnStart, which may take the child's objects with it.
    if (!Begin(item.index)) return Alive(seq, seqGeneration);
    if (t < child->FullDuration()) child->completed = false;
    Goto(item.index, t);
    return Alive(seq, seqGeneration);
}

bool TweenSystem::ShowPlainTimeline(uint32_t index, float t) {
    TweenRecord& r = At(index);
    // A custom ease is called once a step, whichever way the step goes.
    if (!r.extras || r.extras->onUpdate || r.ease == Ease::Custom) return false;
    detail::TweenExtras& x = *r.extras;
    if (x.items.size() != 1 || x.timelineLoop != r.pass) return false;
    SequenceItem& item = x.items[0];
    if (item.generation == 0) return false;
    const float pos = detail::EasedProgress(r, detail::PassProgress(r, r.pass, t)) * r.duration;
    if (!(pos >= x.timelinePos)) return false;  // backwards: the general walk
    if (item.at <= pos) {
        const float local = std::min(pos - item.at, item.span);
        if (local != item.lastLocal) {
            TweenRecord* child = Find(item.index, item.generation);
            Object* driven = nullptr;
            if (!child || !child->started || child->kind != detail::TweenKind::Value ||
                child->extras || !(child->duration > 0) || !TargetsAlive(*child, &driven))
                return false;
            const double childTime = double(local) - child->delay;
            if (childTime < 0 || !(childTime < child->FullDuration())) return false;
            item.lastLocal = local;
            child->completed = false;
            detail::ShowWithinRun(*child, childTime, static_cast<Transform*>(driven));
        }
    }
    x.timelinePos = pos;
    return true;
}

void TweenSystem::RewindTimeline(uint32_t index) {
    TweenRecord& r = At(index);
    detail::TweenExtras& x = r.Extras();
    const uint32_t generation = r.generation;
    if (!MoveTimeline(index, 0, false) || !Alive(index, generation)) return;
    for (SequenceItem& item : x.items)
        item.fired = false;
    x.timelinePos = 0;
    x.timelineLoop = 0;
}

}  // namespace qv
