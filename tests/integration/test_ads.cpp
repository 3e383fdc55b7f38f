// The ads and analytics of a real headless run: the demo network fills and shows ads from the
// boot scene on, the table and the Quilm outbox keep what was reported.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/services/analytics.h"
#include "engine/services/quilm_outbox.h"
#include "engine/services/service_settings.h"
#include "engine/ui/image.h"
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

// Switched on, the forced interstitial is announced in the game scene: the countdown (kept
// from the boot scene) shows its last five seconds, the number falling and the ring filling,
// and goes as the interstitial comes.
TEST(Ads, TheForcedInterstitialIsCountedDownOnScreenInTheGameBeforeItShows) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return SceneLoaded("Gameplay"); }, 8));
    game.Seconds(1);
    auto* ads = game::BaseAdsManager::INSTANCE();
    ASSERT_NE(ads, nullptr);
    GameObject* root = game.Find("CountDown");
    ASSERT_NE(root, nullptr);
    GameObject* display = root->transform()->GetChild(0)->gameObject();
    auto* fill = display->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
    auto* number =
        display->transform()->GetChild(1)->GetChild(1)->gameObject()->GetComponent<Text>();
    ASSERT_TRUE(fill && number);

    // A short period keeps the run short; the last five seconds are the same at any period.
    const float period = 8;
    const float configured = game::BaseAdsManager::FORCE_ADS;
    game::BaseAdsManager::FORCE_ADS = period;
    ads->ShowForceInterstitial();
    game.Seconds(period - 5.5);
    EXPECT_FALSE(display->activeInHierarchy()) << "nothing shows before the last five seconds";
    std::string numbers;
    float lastFill = -1;
    bool fillRises = true;
    const bool shownThenGone = game.RunUntil(
        [&] {
            if (display->activeInHierarchy()) {
                if (numbers.empty() || numbers.back() != number->text.back())
                    numbers += number->text;
                fillRises &= fill->fillAmount >= lastFill;
                lastFill = fill->fillAmount;
            }
            return !numbers.empty() && !display->activeInHierarchy();
        },
        7);
    EXPECT_TRUE(shownThenGone);
    EXPECT_EQ(numbers, "54321");
    EXPECT_TRUE(fillRises);
    EXPECT_GT(lastFill, 0.9f);
    EXPECT_EQ(Time::timeScale(), 0) << "the interstitial is on screen";
    game::BaseAdsManager::FORCE_ADS = configured;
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
