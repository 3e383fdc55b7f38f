/*
 * Polls the ads manager on a frame counter rather than a clock, so the time between checks varies
 * with the frame rate. With no ads manager the button becomes non-interactable.
 */
#include "game/ads/reward_ready.h"

#include "engine/core/reflection_json.h"
#include "engine/ui/button.h"
#include "game/ads/base_ads_manager.h"

namespace game {

QV_REFLECT(RewardReady) {
    t.Field("count", &RewardReady::count).Field("type", &RewardReady::type);
}

void RewardReady::Start() {
    if (auto* button = GetComponent<qv::Button>()) button->interactable = false;
}

void RewardReady::Update() {
    // Starting from 0, ninety updates raise the count to 90 and the next one checks and resets it.
    if (count >= 90) {
        count = 0;
        BaseAdsManager* ads = BaseAdsManager::INSTANCE();
        if (auto* button = GetComponent<qv::Button>())
            button->interactable = ads && ads->RewardedAdsIsReady();
    } else {
        count += 1;
    }
}

}  // namespace game
