// The ads and analytics of a real headless run: the demo network fills and shows ads from the
// boot scene on, the table and the Quilm outbox keep what was reported.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/scene.h"
#include "engine/services/analytics.h"
#include "engine/services/quilm_outbox.h"
#include "engine/services/service_settings.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "game/ads/debug_manager.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

TEST(Ads, AHeadlessRunReportsItsAdsAndBothQuilmMessages) {
    LaunchOptions options;
    options.headless = true;
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    game.Seconds(1);
    ASSERT_NE(game::BaseAdsManager::INSTANCE(), nullptr);
    EXPECT_EQ(game::BaseAdsManager::INTER_ADS, 25);
    ASSERT_TRUE(game.RunUntil(
        [] {
            Scene* s = SceneManager::GetActiveScene();
            return s && s->name() == "Gameplay";
        },
        8));
    EXPECT_NE(game::BaseAdsManager::INSTANCE(), nullptr) << "the facade outlives the boot scene";
    EXPECT_NE(game.Find("CountDown"), nullptr);
    game.Seconds(6);  // the banner comes 5 s after the scene load
    Analytics::ProgressionEvent(ProgressionStatus::Start, "level_1");
    game.Quit();

    auto rows = Analytics::ReadTable(game.dataDir() / "analytics.db");
    bool banner = false, progression = false, impression = false;
    for (auto& r : rows) {
        banner |= r.kind == "ad" && r.name == "Banner";
        progression |= r.kind == "progression" && r.name == "level_1";
        impression |= r.kind == "impression";
    }
    EXPECT_TRUE(banner);
    EXPECT_TRUE(progression);
    EXPECT_TRUE(impression);
    auto messages = QuilmOutbox::ReadAll(game.dataDir() / QuilmOutbox::kFileName);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("\"10001\""), std::string::npos);
    EXPECT_NE(messages[1].find("\"60001\""), std::string::npos);
}

// A second game run in the same process (tests do this) gets its own ad SDK stand-in: a card
// still open or a unit loaded in the first run must not keep the second from paying rewards.
TEST(Ads, ASecondRunInOneProcessStillPaysRewards) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        GameHarness game;
        ASSERT_TRUE(game.Boot());
        int paid = 0;
        ASSERT_TRUE(game.RunUntil(
            [&] {
                game::BaseAdsManager* ads = game::BaseAdsManager::INSTANCE();
                if (paid == 0 && ads && game.frame() % 60 == 0)
                    ads->ShowRewardAds(game::RewardType::Test, [&] { ++paid; });
                return paid > 0;
            },
            60));
        EXPECT_EQ(paid, 1);
        game.Quit();
    }
}

// A development build offers the ads timing panel from the boot scene on, over every scene
// after it.
TEST(Ads, TheTimingPanelOpensOverTheGameAndShowsWhereEachValueComesFrom) {
    ::setenv(ServiceSettings::EnvironmentName(setting::kDebugOverlay).c_str(), "1", 1);
    ServiceSettings::Reload();
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil(
        [] {
            Scene* s = SceneManager::GetActiveScene();
            return s && s->name() == "Gameplay";
        },
        8));
    game.Seconds(1);
    ASSERT_TRUE(game.Tap("AdsDebug/OpenButton"));
    game.Frames(2);
    GameObject* panel = game.Find("AdsDebug/DebugPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeInHierarchy());
    auto cell = [&](const char* name) {
        GameObject* g = game.Find(std::string("AdsDebug/DebugPanel/") + name);
        return g ? g->GetComponent<Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(cell("interab"), "25");
    EXPECT_EQ(cell("afkab"), "20");
    EXPECT_EQ(cell("fremote"), "60");
    EXPECT_EQ(cell("AdsProvider"), "DemoMediation");
    EXPECT_NE(cell("Inter_time"), "0.0") << "the interstitial timer runs";
    ASSERT_TRUE(game.Tap("AdsDebug/DebugPanel/CloseButton"));
    game.Frames(2);
    EXPECT_FALSE(panel->activeInHierarchy());
}

}  // namespace
}  // namespace qv::testing
