/*
 * Builds one endless tween sequence on Start and kills it in OnDestroy, so that it does not go on
 * running after the component is gone.
 */
#include "game/city/life/patrol.h"

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

namespace game {

QV_REFLECT(Patrol) {
    t.Field("start", &Patrol::start)
        .Field("end", &Patrol::end)
        .Field("time", &Patrol::time)
        .Field("sleep", &Patrol::sleep)
        .Field("delay", &Patrol::delay)
        .Field("ease", &Patrol::ease)
        .Field("move", &Patrol::move);
}

void Patrol::Start() {
    qv::Transform* t = move.Get();
    if (!t) return;
    t->SetLocalPosition(start);
    // Restarting causes no jump, because the second leg ends where the first begins. With the
    // default values one loop lasts 2.5 s: 0.25 + 1 + 0.25 + 1.
    mySequence = qv::Tweens::Sequence()
                     .AppendInterval(sleep)
                     .Append(qv::Tweens::LocalMove(t, end, time).SetEase(ease))
                     .AppendInterval(sleep)
                     .Append(qv::Tweens::LocalMove(t, start, time).SetEase(ease))
                     .SetLoops(-1, qv::LoopType::Restart)
                     .SetEase(ease)
                     .SetTarget(t);
    if (delay > 0) mySequence.SetDelay(delay);
}

void Patrol::OnDestroy() {
    if (mySequence.IsActive()) mySequence.Kill();
}

}  // namespace game
