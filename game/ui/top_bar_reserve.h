#pragma once
// Reserves the top of the window the HUD's counters take, down to the bottom of this element,
// while it is shown: the world's labels (a building plot's progress in the city, the far gates'
// numbers) fade out before they pass under the counters instead of showing half hidden.
#include "engine/core/component.h"

namespace game {

class TopBarReserve : public qv::Component {
    QV_COMPONENT(TopBarReserve)
public:
    void LateUpdate() override;
    void OnDisable() override;
};

}  // namespace game
