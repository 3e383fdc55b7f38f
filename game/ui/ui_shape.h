#pragma once
// Gives the image on the same object a white shape made at run time, tinted by the image
// colour: a rounded rectangle (sliced) or a disc. Data files cannot name these shapes.
#include <string>

#include "engine/core/component.h"

namespace game {

class UiShape : public qv::Component {
    QV_COMPONENT(UiShape)
public:
    /// "rounded", "circle" or "shadow".
    std::string shape = "rounded";
    /// Corner radius in pixels (rounded, shadow).
    float radius = 24;
    /// Edge blur of a shadow in pixels.
    float blur = 16;

    void Awake() override;
};

}  // namespace game
