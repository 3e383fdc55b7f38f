#pragma once
// A directional light: shines along its object's forward (+z).
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qv {

enum class LightType { Directional };

class Light : public Component {
    QV_COMPONENT(Light)
public:
    bool IsBehaviour() const override { return false; }

    LightType type = LightType::Directional;
    Color color = Colors::White;
    float intensity = 1;

    /// Enabled lights (the renderer uses the first two).
    static const std::vector<Light*>& all();
    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

private:
    int registryIndex_ = -1;
};

}  // namespace qv
