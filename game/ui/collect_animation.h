#pragma once
// The currency fly effect: copies of an icon burst out around the component and then fly, one
// after another, to a target (the coin counter), raising an event as each arrives.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_event.h"
#include "game/ui/float_event.h"

namespace qv {
class Transform;
}

namespace game {

class CollectAnimation : public qv::Component {
    QV_COMPONENT(CollectAnimation)
public:
    qv::Handle<qv::Transform> target;
    /// Number of icons (at least 2: each arrival reports i / (amount - 1)).
    int amount = 10;
    float radius = 10;
    bool autoStart = false;
    qv::UiEvent completeEvent;
    FloatEvent stepEvent;
    /// Flight speed in units per second.
    float moveSpeed = 1000;
    /// Seconds of real time before an automatic start.
    float delay = 0;
    std::vector<qv::Handle<qv::Transform>> icons;
    static constexpr float EXPLODE_TIME = 0.6f;

    void Collect(std::function<void()> onComplete, std::function<void(float)> onStep, float speed);

    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
