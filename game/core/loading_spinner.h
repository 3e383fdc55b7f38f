#pragma once
// Turns the loading cover's spinner at a steady rate in real time (the cover shows while the
// game may be paused).
#include "engine/core/component.h"

namespace game {

class LoadingSpinner : public qv::Component {
    QV_COMPONENT(LoadingSpinner)
public:
    /// Degrees per second, clockwise on screen.
    float degreesPerSecond = 360;
    /// Share of a full circle the image on this object draws as a radial wedge (1: the whole
    /// disc). Set here because a component entry cannot name the image's own "type" field.
    float arc = 1;

    void Awake() override;
    void Update() override;
};

}  // namespace game
