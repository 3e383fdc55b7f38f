#pragma once
// A slide section: while the character is on it, it slides forward at twice its speed. Counts a
// task unit at every exit; not one-shot.
#include "engine/core/component.h"

namespace game {

class Slope : public qv::Component {
    QV_COMPONENT(Slope)
public:
    void OnEnable() override;
    void OnTriggerEnter(qv::Collider* other) override;
    void OnTriggerExit(qv::Collider* other) override;

private:
    bool placed_ = false;
};

}  // namespace game
