#pragma once
// A slowly turning decoration: -10 degrees per second about z.
#include "engine/core/component.h"

namespace game {

class Circle : public qv::Component {
    QV_COMPONENT(Circle)
public:
    void Update() override;
};

}  // namespace game
