/*
 * Builds one endless rotation tween on the first enable, then pauses and resumes that same tween
 * as the component is switched off and on.
 */
#include "game/run/pickups/spin.h"

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

namespace game {

QV_REFLECT(Spin) {
    t.Field("end", &Spin::end)
        .Field("time", &Spin::time)
        .Field("ease", &Spin::ease)
        .Field("move", &Spin::move);
}

void Spin::OnEnable() {
    // Later enables resume from the paused angle; changes to end, time or ease after the first
    // enable have no effect.
    if (started_) {
        mySequence.Play();
        return;
    }
    started_ = true;
    qv::Transform* target = move ? move.Get() : transform();
    mySequence = qv::Tweens::Sequence();
    mySequence
        .Append(
            qv::Tweens::LocalRotate(target, end, time, qv::RotateMode::FastBeyond360).SetEase(ease))
        .SetLoops(-1, qv::LoopType::Restart)
        .SetEase(ease)
        .SetTarget(this);
}

void Spin::OnDisable() {
    mySequence.Pause();
}

}  // namespace game
