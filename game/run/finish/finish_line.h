#pragma once
// The end of a level. A living character crossing the line loses control and plays the finale:
// a rush to the centre point, a run to the jump point, a slow-motion leap and kick at the boss,
// the knock-down and the crowd; its power then becomes the boss payout and the result screen
// opens. A stop request (the character died anywhere) opens the result screen 1 s later as a
// loss instead.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/run/finish_line_flags.h"

namespace qv {
class Collider;
class GameObject;
class Transform;
}  // namespace qv

namespace game {

class BossAnimator;
class Player;

/// Finished and stop are the class-wide flags shared with the body.
class FinishLine : public qv::Component, public FinishLineFlags {
    QV_COMPONENT(FinishLine)
public:
    qv::Handle<qv::Transform> cameraPos;
    qv::Handle<qv::Transform> centerPoint;
    qv::Handle<qv::Transform> jumpPoint;
    qv::Handle<qv::Transform> kickPoint;
    qv::Handle<BossAnimator> boss;
    /// Celebration effects shown at the kick.
    std::vector<qv::Handle<qv::GameObject>> fx;
    qv::Handle<qv::Collider> col;
    qv::Tween rushTween;
    qv::Tween rotateTween;
    /// Seconds of the run from the centre to the jump point.
    static constexpr float rushTime = 3.5f;
    qv::CoroutineHandle finishCoroutine;

    /// Asks for the run to end as a loss.
    static void Stop() { stop = true; }
    /// Seconds of the first rush: the forward distance to the centre at the controller's speed.
    static float RushDuration(float centreZ, float controllerZ, float speed);
    /// The boss payout of a body: its power x 100, rounded up, reckoned in shown hundredths.
    static float Payout(const Player& body);

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(qv::Collider* other) override;
    void OnDestroy() override;

private:
    qv::Coroutine Finale(qv::Handle<qv::GameObject> runner);
    qv::Coroutine LoseWait();
    void KillMoves();
    bool prepared_ = false;
};

}  // namespace game
