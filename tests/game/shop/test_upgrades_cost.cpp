// The upgrade price curve and how one card shows it.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/rewarded_ads_button_self_check.h"
#include "game/shop/upgrades/upgrade_button.h"
#include "game/shop/upgrades/upgrade_cost.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

TEST(UpgradeCost, FollowsTheCurveFromTheListedPricesOn) {
    const struct {
        int level;
        int32_t price;
    } cases[] = {{0, 50},   {1, 60},   {2, 66},   {3, 73},    {4, 80},
                 {5, 88},   {6, 97},   {7, 107},  {8, 118},   {9, 130},
                 {10, 143}, {15, 223}, {20, 328}, {50, 1483}, {100, 5408}};
    for (const auto& c : cases)
        EXPECT_EQ(UpgradeLevelCost(kDefaultUpgradeCosts, c.level), c.price) << "level " << c.level;
}

TEST(UpgradeCost, EachStepFromLevelThreeCostsTheLevelPlusThreeMore) {
    for (int lv = 4; lv < 300; ++lv)
        ASSERT_EQ(UpgradeLevelCost(kDefaultUpgradeCosts, lv) -
                      UpgradeLevelCost(kDefaultUpgradeCosts, lv - 1),
                  lv + 3)
            << "level " << lv;
}

TEST(UpgradeCost, EditedListsDamagedSavesAndAbsurdLevels) {
    const std::vector<int32_t> edited = {10, 20, 30, 40};
    EXPECT_EQ(UpgradeLevelCost(edited, 0), 10);
    EXPECT_EQ(UpgradeLevelCost(edited, 3), 40);
    EXPECT_EQ(UpgradeLevelCost(edited, 4), 80) << "the curve above level 3 is fixed";
    // A list cut short by hand falls back to the default prices, never reads past its end.
    EXPECT_EQ(UpgradeLevelCost({5}, 0), 5);
    EXPECT_EQ(UpgradeLevelCost({5}, 2), 66);
    EXPECT_EQ(UpgradeLevelCost({}, 1), 60);
    // A negative level from a damaged save is priced as a new player's.
    EXPECT_EQ(UpgradeLevelCost(kDefaultUpgradeCosts, -5), 50);
    // Huge levels saturate instead of wrapping to a negative (free) price.
    EXPECT_EQ(UpgradeLevelCost(kDefaultUpgradeCosts, std::numeric_limits<int>::max()),
              std::numeric_limits<int32_t>::max());
    EXPECT_GT(UpgradeLevelCost(kDefaultUpgradeCosts, 70000), 0);
}

class UpgradeCardTest : public testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        root = qv::GameObject::Create("Card");
        root->SetActive(false);
        button = root->AddComponent<qv::Button>();
        adCheck = root->AddComponent<RewardedAdsButtonSelfCheck>();
        card = root->AddComponent<UpgradeButton>();
        card->CoinLayer = qv::GameObject::Create("CoinLayer", root->transform());
        card->FreeLayer = qv::GameObject::Create("FreeLayer", root->transform());
        card->CostTxt = qv::GameObject::Create("Cost", root->transform())->AddComponent<qv::Text>();
        card->LevelTxt =
            qv::GameObject::Create("Level", root->transform())->AddComponent<qv::Text>();
        root->SetActive(true);
        Frames(1);
    }
    qv::GameObject* root = nullptr;
    qv::Button* button = nullptr;
    RewardedAdsButtonSelfCheck* adCheck = nullptr;
    UpgradeButton* card = nullptr;
};

TEST_F(UpgradeCardTest, ShowsTheLevelFromOneThePriceAndTheMatchingFace) {
    const struct {
        int level, coins;
        int32_t cost;
        bool enough;
        const char* levelText;
    } cases[] = {
        {0, 50, 50, true, "Level 1"},   {0, 49, 50, false, "Level 1"},
        {0, 0, 50, false, "Level 1"},   {5, 88, 88, true, "Level 6"},
        {5, 87, 88, false, "Level 6"},  {10, 1000, 143, true, "Level 11"},
        {3, -20, 73, false, "Level 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " coins " << c.coins);
        card->ChangeState(c.level, c.coins);
        EXPECT_EQ(card->GetCost(), c.cost);
        EXPECT_EQ(card->CheckState(), c.enough);
        EXPECT_EQ(card->LevelTxt->text, c.levelText);
        EXPECT_EQ(card->CostTxt->text, std::to_string(c.cost));
        EXPECT_EQ(card->CoinLayer->activeSelf(), c.enough);
        EXPECT_EQ(card->FreeLayer->activeSelf(), !c.enough);
        EXPECT_EQ(adCheck->enabled(), !c.enough) << "the ad check runs only on the ad face";
    }
}

TEST_F(UpgradeCardTest, ACardTheCoinsPayForIsTappableEvenWhenNoAdWasReady) {
    // No ads facade here, so the ad face is greyed out...
    card->ChangeState(0, 0);
    EXPECT_FALSE(button->interactable);
    // ...and earning the coins must not leave it greyed out with the ad check switched off.
    card->ChangeState(0, 50);
    EXPECT_TRUE(button->interactable);
    Frames(200);
    EXPECT_TRUE(button->interactable);
    card->ChangeState(0, 10);
    EXPECT_FALSE(button->interactable) << "the ad face is checked at once";
}

}  // namespace
}  // namespace game
