#pragma once
// An endless turn: a looping tween of a transform's local rotation to `end`, again and again.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace qv {
class Transform;
}

namespace game {

class Spin : public qv::Component {
    QV_COMPONENT(Spin)
public:
    /// Target local rotation, degrees (may pass 360).
    qv::Vec3 end{0, 360, 0};
    /// Seconds per turn.
    float time = 5;
    qv::Ease ease = qv::Ease::Linear;
    /// The transform that turns (this one when none).
    qv::Handle<qv::Transform> move;
    qv::Sequence mySequence;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool started_ = false;
};

}  // namespace game
