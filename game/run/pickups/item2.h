#pragma once
// A spinning decoration: turns about its z axis at a steady rate.
#include "engine/core/component.h"

namespace game {

class Item2 : public qv::Component {
    QV_COMPONENT(Item2)
public:
    /// Degrees per second.
    float rotateSpeed = 90;

    void Update() override;
};

}  // namespace game
