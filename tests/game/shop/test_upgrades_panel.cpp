// The upgrade panel: coin purchases, ad-paid levels, the item-shop guide's hold, and cards that
// follow the coin balance while the panel is shown.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "game/ads/rewarded_ads_button_self_check.h"
#include "game/core/profile.h"
#include "game/shop/shop_manager.h"
#include "game/shop/upgrades/upgrade.h"
#include "game/shop/upgrades/upgrade_button.h"
#include "tests/game/run/run_fixture.h"

namespace game::testing {

// Rewarded ads that are watched to the end at once, or refused.
class UpgradeTestAds : public BaseAdsManager {
    QV_COMPONENT(UpgradeTestAds)
public:
    bool grant = true;
    std::vector<RewardType> asked;
    bool RewardedAdsIsReady() override { return true; }
    void PlayerRewardAds() override {
        std::function<void()> reward;
        {
            std::lock_guard lock(RewardLock());
            asked.push_back(rewardType);
            reward = rewardCallback;
        }
        if (grant && reward) reward();
    }
};

QV_REFLECT(UpgradeTestAds) {}

namespace {

enum class Kind { Speed, Tall, Weight };

class UpgradePanelTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        BaseAdsManager::ResetClassValues();
        ads = qv::GameObject::Create("Ads")->AddComponent<UpgradeTestAds>();
        qv::Log::SetMinLevel(qv::LogLevel::Debug);
        Frames(1);
    }
    void TearDown() override {
        qv::Log::SetMinLevel(qv::LogLevel::Info);
        RunTest::TearDown();
    }

    /// Builds the panel with `coins` and shows it.
    void Show(int coins) {
        profile()->SetCoins(coins);
        qv::GameObject* root = qv::GameObject::Create("Upgrades");
        root->SetActive(false);
        panel = root->AddComponent<Upgrade>();
        panel->SpeedBtn = Card("SpeedButton", root);
        panel->TallBtn = Card("TallButton", root);
        panel->WeightBtn = Card("WeightButton", root);
        root->SetActive(true);
        Frames(1);
    }
    static qv::GameObject* Card(const char* name, qv::GameObject* root) {
        qv::GameObject* g = qv::GameObject::Create(name, root->transform());
        g->AddComponent<qv::Button>();
        g->AddComponent<RewardedAdsButtonSelfCheck>();
        auto* card = g->AddComponent<UpgradeButton>();
        card->CoinLayer = qv::GameObject::Create("CoinLayer", g->transform());
        card->FreeLayer = qv::GameObject::Create("FreeLayer", g->transform());
        card->CostTxt = qv::GameObject::Create("Cost", g->transform())->AddComponent<qv::Text>();
        card->LevelTxt = qv::GameObject::Create("Level", g->transform())->AddComponent<qv::Text>();
        return g;
    }
    UpgradeButton* CardOf(Kind k) const {
        qv::GameObject* g = k == Kind::Speed  ? panel->SpeedBtn.Get()
                            : k == Kind::Tall ? panel->TallBtn.Get()
                                              : panel->WeightBtn.Get();
        return g->GetComponent<UpgradeButton>();
    }
    void TapOn(Kind k) {
        if (k == Kind::Speed) panel->Speedup();
        if (k == Kind::Tall) panel->Tallup();
        if (k == Kind::Weight) panel->Weightup();
    }
    std::vector<int> Levels() const {
        return {profile()->Speed_lv(), profile()->Tall_lv(), profile()->Weight_lv()};
    }
    static Profile* profile() { return Profile::Instance(); }

    UpgradeTestAds* ads = nullptr;
    Upgrade* panel = nullptr;
};

TEST_F(UpgradePanelTest, ANewPlayerSeesLevelOneAtFiftyOnEveryCard) {
    for (int coins : {50, 49}) {
        SCOPED_TRACE(coins);
        Show(coins);
        for (Kind k : {Kind::Speed, Kind::Tall, Kind::Weight}) {
            UpgradeButton* card = CardOf(k);
            EXPECT_EQ(card->LevelTxt->text, "Level 1");
            EXPECT_EQ(card->CostTxt->text, "50");
            EXPECT_EQ(card->CoinLayer->activeSelf(), coins >= 50);
            EXPECT_EQ(card->FreeLayer->activeSelf(), coins < 50);
        }
        qv::Destroy(panel->gameObject());
        Frames(1);
    }
}

TEST_F(UpgradePanelTest, ACoinPurchaseRaisesOnlyItsLevelAndRepricesEveryCard) {
    const struct {
        Kind kind;
        std::vector<int> levels;
        const char* log;
    } cases[] = {
        {Kind::Speed, {1, 0, 0}, "upgrade速度"},
        {Kind::Tall, {0, 1, 0}, "upgrade身高"},
        {Kind::Weight, {0, 0, 1}, nullptr},  // weight logs its level only for an ad
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        profile()->SetSpeed_lv(0);
        profile()->SetTall_lv(0);
        profile()->SetWeight_lv(0);
        Show(50);
        qv::testing::LogCapture log;
        TapOn(c.kind);
        EXPECT_EQ(profile()->Coins(), 0) << "exactly the price leaves nothing";
        EXPECT_EQ(Levels(), c.levels);
        EXPECT_TRUE(ads->asked.empty());
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log));
        }
        EXPECT_FALSE(log.Contains("upgrade体重"));
        for (Kind k : {Kind::Speed, Kind::Tall, Kind::Weight}) {
            UpgradeButton* card = CardOf(k);
            EXPECT_FALSE(card->CheckState()) << "0 coins pay for nothing";
            EXPECT_TRUE(card->FreeLayer->activeSelf());
            EXPECT_EQ(card->LevelTxt->text, k == c.kind ? "Level 2" : "Level 1");
            EXPECT_EQ(card->CostTxt->text, k == c.kind ? "60" : "50");
        }
        qv::Destroy(panel->gameObject());
        Frames(1);
    }
}

TEST_F(UpgradePanelTest, HigherLevelsCostMoreAlongTheCurve) {
    profile()->SetTall_lv(5);
    profile()->SetSpeed_lv(10);
    Show(231);
    panel->Tallup();
    EXPECT_EQ(profile()->Coins(), 143);
    EXPECT_EQ(profile()->Tall_lv(), 6);
    panel->Speedup();
    EXPECT_EQ(profile()->Coins(), 0);
    EXPECT_EQ(profile()->Speed_lv(), 11);
}

TEST_F(UpgradePanelTest, TooFewCoinsOffersTheLevelForAnAdPaidAfterATenthOfASecond) {
    const struct {
        Kind kind;
        const char* shortLog;
        const char* grantLog;
        std::vector<int> levels;
    } cases[] = {
        {Kind::Speed, "速度-钻石不足!", "upgrade速度", {1, 0, 0}},
        {Kind::Tall, "身高-钻石不足!", "upgrade身高", {0, 1, 0}},
        {Kind::Weight, "体重-钻石不足!", "upgrade体重", {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortLog);
        profile()->SetSpeed_lv(0);
        profile()->SetTall_lv(0);
        profile()->SetWeight_lv(0);
        ads->asked.clear();
        Show(49);
        qv::testing::LogCapture log;
        TapOn(c.kind);
        EXPECT_TRUE(log.Contains(c.shortLog));
        EXPECT_EQ(ads->asked, std::vector<RewardType>{RewardType::Starting_Upgrade});
        EXPECT_EQ(Levels(), (std::vector<int>{0, 0, 0})) << "the level comes a moment later";
        Frames(10);
        EXPECT_EQ(Levels(), c.levels);
        EXPECT_TRUE(log.Contains(c.grantLog));
        EXPECT_EQ(profile()->Coins(), 49) << "an ad-paid level costs no coins";
        EXPECT_EQ(CardOf(c.kind)->LevelTxt->text, "Level 2");
        EXPECT_EQ(CardOf(c.kind)->CostTxt->text, "60");
        qv::Destroy(panel->gameObject());
        Frames(1);
    }
}

TEST_F(UpgradePanelTest, AnAdNotWatchedToTheEndGrantsNothing) {
    ads->grant = false;
    Show(10);
    panel->Tallup();
    Frames(30);
    EXPECT_EQ(ads->asked.size(), 1u);
    EXPECT_EQ(Levels(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(profile()->Coins(), 10);
}

TEST_F(UpgradePanelTest, AnAdRewardArrivingAfterThePanelIsGoneIsDropped) {
    Show(10);
    std::function<void()> late;
    ads->grant = false;
    panel->Speedup();
    {
        std::lock_guard lock(BaseAdsManager::RewardLock());
        late = ads->rewardCallback;
    }
    qv::Destroy(panel->gameObject());
    Frames(1);
    ASSERT_TRUE(late);
    late();
    Frames(10);
    EXPECT_EQ(Levels(), (std::vector<int>{0, 0, 0}));
}

TEST_F(UpgradePanelTest, WhileTheItemShopGuideHoldsThePlayerTapsDoNothing) {
    ShopManager::Instance()->SetItemShopGuideState(1);
    for (int coins : {500, 0}) {
        SCOPED_TRACE(coins);
        Show(coins);
        qv::testing::LogCapture log;
        for (Kind k : {Kind::Speed, Kind::Tall, Kind::Weight})
            TapOn(k);
        Frames(10);
        EXPECT_EQ(profile()->Coins(), coins);
        EXPECT_EQ(Levels(), (std::vector<int>{0, 0, 0}));
        EXPECT_TRUE(ads->asked.empty());
        EXPECT_TRUE(log.lines().empty());
        qv::Destroy(panel->gameObject());
        Frames(1);
    }
}

TEST_F(UpgradePanelTest, CardsFollowTheCoinsOnlyWhileThePanelIsShown) {
    Show(0);
    UpgradeButton* tall = CardOf(Kind::Tall);
    profile()->SetCoins(60);
    EXPECT_TRUE(tall->CheckState());
    EXPECT_TRUE(tall->CoinLayer->activeSelf());

    panel->gameObject()->SetActive(false);
    profile()->SetCoins(0);
    EXPECT_TRUE(tall->CheckState()) << "a hidden panel does not listen";
    panel->gameObject()->SetActive(true);
    EXPECT_FALSE(tall->CheckState()) << "showing the panel again re-evaluates it";
}

}  // namespace
}  // namespace game::testing
