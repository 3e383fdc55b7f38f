#pragma once
// A simple mover: carries a transform from one local position to another and back, resting a
// moment at each end, for ever.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace qv {
class Transform;
}

namespace game {

class Patrol : public qv::Component {
    QV_COMPONENT(Patrol)
public:
    qv::Vec3 start{0, 0, 0};
    qv::Vec3 end{0, 0, 0};
    /// Seconds of each leg.
    float time = 1;
    /// Rest before each leg.
    float sleep = 0.25f;
    /// Wait before the first loop.
    float delay = 0;
    qv::Ease ease = qv::Ease::Linear;
    qv::Handle<qv::Transform> move;
    qv::Sequence mySequence;

    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
