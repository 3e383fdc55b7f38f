#pragma once
// Keeps a rewarded-ad button non-interactable while no rewarded ad is ready, checking every 2 s.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Button;
}

namespace game {

class RewardedAdsButtonSelfCheck : public qv::Component {
    QV_COMPONENT(RewardedAdsButtonSelfCheck)
public:
    qv::Handle<qv::Button> _adButton;  // the button on the same object when not set
    float _adButtonInteractCheckTime = 0;
    static constexpr float _adButtonInteractCheckTimeThreshold = 2.0f;

    void Start() override;
    void Update() override;
    /// The button is interactable exactly when a rewarded ad is ready.
    void CheckRewardedAds();
};

}  // namespace game
