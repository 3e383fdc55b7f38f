#pragma once
// Draws a sky material behind the scene: the sky object of the game scene carries one, and the
// level's sky is chosen by replacing its material.
#include <memory>

#include "engine/core/component.h"

namespace qv {
struct SkyMaterial;
}

namespace game {

class SkyRenderer : public qv::Component {
    QV_COMPONENT(SkyRenderer)
public:
    std::shared_ptr<qv::SkyMaterial> material;

    /// Replaces the material; shown at once while the renderer is enabled.
    void SetMaterial(std::shared_ptr<qv::SkyMaterial> sky);
    void OnEnable() override;
};

}  // namespace game
