#include "game/shop/upgrades/upgrade_button.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/rewarded_ads_button_self_check.h"

namespace game {

QV_REFLECT(UpgradeButton) {
    t.Field("CoinLayer", &UpgradeButton::CoinLayer)
        .Field("FreeLayer", &UpgradeButton::FreeLayer)
        .Field("CostTxt", &UpgradeButton::CostTxt)
        .Field("LevelTxt", &UpgradeButton::LevelTxt)
        .Field("cost_list", &UpgradeButton::cost_list)
        .Field("cost", &UpgradeButton::cost)
        .Field("enough_coin", &UpgradeButton::enough_coin);
}

int32_t UpgradeButton::GetLevelCost(int lv) const {
    return UpgradeLevelCost(cost_list, lv);
}

void UpgradeButton::ChangeState(int level, int coin) {
    cost = GetLevelCost(level);
    enough_coin = coin >= cost;
    // Levels are shown counting from 1.
    if (qv::Text* t = LevelTxt.Get()) t->text = "Level " + std::to_string(level + 1);
    if (qv::Text* t = CostTxt.Get()) t->text = std::to_string(cost);
    ChangeShow();
}

void UpgradeButton::ChangeShow() {
    if (qv::GameObject* g = CoinLayer.Get()) g->SetActive(enough_coin);
    if (qv::GameObject* g = FreeLayer.Get()) g->SetActive(!enough_coin);
    auto* adCheck = GetComponent<RewardedAdsButtonSelfCheck>();
    if (adCheck) adCheck->SetEnabled(!enough_coin);
    // The ad check leaves the card greyed out when it is switched off while no ad was ready;
    // a card the coins pay for is always tappable, and the ad face is checked at once.
    if (enough_coin) {
        if (auto* button = GetComponent<qv::Button>()) button->interactable = true;
    } else if (adCheck) {
        adCheck->CheckRewardedAds();
    }
}

}  // namespace game
