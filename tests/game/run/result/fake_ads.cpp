/*
 * Grants or refuses a rewarded ad within the call itself, copying the callback under the lock and
 * running it after release.
 */
#include "tests/game/run/result/fake_ads.h"

#include <functional>
#include <mutex>

#include "engine/core/reflection_json.h"

namespace game::testing {

QV_REFLECT(TestAds) {}

void TestAds::PlayerRewardAds() {
    std::function<void()> reward;
    {
        std::lock_guard lock(RewardLock());
        asked.push_back(rewardType);
        reward = rewardCallback;
    }
    if (grant && reward) reward();
}

}  // namespace game::testing
