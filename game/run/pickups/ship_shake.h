#pragma once
// A gentle rocking about x and z within about +-4 degrees (boats, floating props).
#include "engine/core/component.h"

namespace game {

class ShipShake : public qv::Component {
    QV_COMPONENT(ShipShake)
public:
    /// Degrees per second.
    float speedZ = 2;
    float speedX = 1;

    void Update() override;
};

}  // namespace game
