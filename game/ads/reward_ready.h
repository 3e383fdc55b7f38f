#pragma once
// Keeps its button disabled at first and then, every 91 frames, interactable exactly when a
// rewarded ad is ready.
#include <cstdint>

#include "engine/core/component.h"
#include "game/ads/reward_type.h"

namespace game {

class RewardReady : public qv::Component {
    QV_COMPONENT(RewardReady)
public:
    int32_t count = 0;
    RewardType type = RewardType::Null;  // declared for the scenes; not read

    void Start() override;
    void Update() override;
};

}  // namespace game
