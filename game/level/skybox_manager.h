#pragma once
// A sky that moves on to the next material every `delay` seconds of game time, for ever.
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace qv {
struct SkyMaterial;
}

namespace game {

class SkyboxManager : public qv::Component {
    QV_COMPONENT(SkyboxManager)
public:
    std::vector<std::shared_ptr<qv::SkyMaterial>> materials;
    /// Seconds between changes.
    float delay = 10;
    /// Index of the material shown last.
    int skyboxIndex = 0;

    void Start() override;

private:
    qv::Coroutine Cycle();
};

}  // namespace game
