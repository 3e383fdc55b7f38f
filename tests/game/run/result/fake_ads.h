#pragma once
// An ads facade for screen tests: rewards are granted at once (or refused) and interstitials
// are only counted.
#include <vector>

#include "game/ads/base_ads_manager.h"

namespace game::testing {

class TestAds : public BaseAdsManager {
    QV_COMPONENT(TestAds)
public:
    /// Whether the next rewarded ads are watched to the end.
    bool grant = true;
    int interstitials = 0;
    std::vector<RewardType> asked;

    void PlayerRewardAds() override;
    void ShowNormalInterstitial() override { ++interstitials; }
};

}  // namespace game::testing
