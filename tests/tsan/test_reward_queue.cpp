// Rewards reported from many SDK threads while the main loop drains the queue: each request is
// paid exactly once, on the main thread, and the sanitizer sees no race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/fake_ad_network.h"
#include "game/ads/max_ads_manager.h"
#include "game/ads/threaded_callback_manager.h"

namespace game {
namespace {

TEST(RewardQueueTest, RewardsFromManyThreadsArePaidOnceOnTheMainThread) {
    auto fake = std::make_shared<qv::FakeAdNetwork>();
    qv::AdNetwork::SetCurrent(fake);
    {
        qv::World world;
        qv::GameObject::Create("Queue")->AddComponent<ThreadedCallbackManager>();
        auto* ads = qv::GameObject::Create("Ads")->AddComponent<MAXAdsManager>();
        world.Step(1 / 60.0);
        fake->CompleteInit();

        constexpr int kRequests = 200;
        constexpr int kThreads = 4;
        std::vector<int> paid(kRequests, 0);  // main thread only
        const std::thread::id mainThread = std::this_thread::get_id();
        std::atomic<int> offMain{0};
        for (int i = 0; i < kRequests; ++i) {
            ads->ShowRewardAds(RewardType::Revive, [&, i] {
                if (std::this_thread::get_id() != mainThread) offMain++;
                ++paid[i];
            });
            // Several SDK threads report the same reward while the main loop keeps running.
            std::atomic<bool> go{false};
            std::vector<std::thread> sdk;
            for (int t = 0; t < kThreads; ++t)
                sdk.emplace_back([&] {
                    while (!go)
                        std::this_thread::yield();
                    fake->RaiseReward();
                });
            go = true;
            for (int f = 0; f < 3; ++f)
                world.Step(1 / 60.0);
            for (auto& t : sdk)
                t.join();
            world.Step(1 / 60.0);
            ASSERT_EQ(paid[i], 1) << "request " << i;
        }
        EXPECT_EQ(offMain, 0);
        EXPECT_EQ(ThreadedCallbackManager::pendingCount(), 0u);
    }
    qv::AdNetwork::SetCurrent(nullptr);
    qv::Analytics::ResetForTests();
}

}  // namespace
}  // namespace game
