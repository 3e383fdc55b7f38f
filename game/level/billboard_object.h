#pragma once
// Keeps a flat sprite facing the camera: its rotation follows the main camera's every frame.
#include "engine/core/component.h"

namespace game {

class BillboardObject : public qv::Component {
    QV_COMPONENT(BillboardObject)
public:
    void Update() override;
};

}  // namespace game
