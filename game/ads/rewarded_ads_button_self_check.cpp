/*
 * Refreshes a button's state from the ads manager, once at start and then on a timer that Update
 * advances by frame time. Both paths go through CheckRewardedAds, which is also exposed by name
 * through reflection and so checks for the button itself.
 */
#include "game/ads/rewarded_ads_button_self_check.h"

#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "game/ads/base_ads_manager.h"

namespace game {

QV_REFLECT(RewardedAdsButtonSelfCheck) {
    t.Field("_adButton", &RewardedAdsButtonSelfCheck::_adButton)
        .Method("CheckRewardedAds", &RewardedAdsButtonSelfCheck::CheckRewardedAds);
}

void RewardedAdsButtonSelfCheck::Start() {
    if (!_adButton) _adButton = GetComponent<qv::Button>();
    CheckRewardedAds();
}

void RewardedAdsButtonSelfCheck::Update() {
    if (!_adButton) {
        qv::Log::Warning("_adButton not detected.");
        return;
    }
    _adButtonInteractCheckTime += qv::Time::deltaTime();
    // The excess is dropped on reset: with 0.3 s frames the check comes at 2.1 s and counting
    // restarts from 0.
    if (_adButtonInteractCheckTime > _adButtonInteractCheckTimeThreshold) {
        _adButtonInteractCheckTime = 0;
        CheckRewardedAds();
    }
}

void RewardedAdsButtonSelfCheck::CheckRewardedAds() {
    if (!_adButton) return;
    BaseAdsManager* ads = BaseAdsManager::INSTANCE();
    _adButton->interactable = ads && ads->RewardedAdsIsReady();
}

}  // namespace game
