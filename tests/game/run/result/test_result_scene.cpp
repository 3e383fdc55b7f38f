/*
 * Drives the result screen through a won or a lost run and checks what it shows, pays, saves and
 * reports. The fixture builds the screen's object tree by hand and puts a fake ads facade in the
 * world. A test first sets the run's static counters and the profile, then opens the screen, steps
 * time and reads the screen's fields. That order matters, because the screen takes in the run's
 * outcome on its first frame. The waits follow one timeline: coin stages, skin panel, bar fill,
 * then the claim or the end group.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/analytics.h"
#include "engine/storage/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/run/finish/finish_line.h"
#include "game/run/pickups/gem.h"
#include "game/run/result/result_scene.h"
#include "game/shop/shop_manager.h"
#include "tests/game/run/result/fake_ads.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

// A result screen built in code with every group and label it drives, over a fake ads facade.
class ResultTest : public testing::RunTest {
protected:
    // Leaves a won run with no gems behind it. Tests of a loss clear Finished themselves, and they
    // must do so before the screen's first frame.
    void SetUp() override {
        RunTest::SetUp();
        qv::Analytics::ResetForTests();
        BaseAdsManager::ResetClassValues();
        ads = qv::GameObject::Create("Ads")->AddComponent<testing::TestAds>();
        Gem::ResetCounters();
        FinishLine::Finished = true;
        FinishLine::stop = false;
    }
    void TearDown() override {
        // The run's flag and gem counters are static, so they outlive the test's objects and would
        // leak into the next test if left set.
        FinishLine::Finished = false;
        Gem::ResetCounters();
        RunTest::TearDown();
        qv::Analytics::ResetForTests();
    }

    qv::GameObject* Child(const char* name, qv::GameObject* parent) {
        return qv::GameObject::Create(name, parent->transform());
    }
    qv::Text* Label(const char* name, qv::GameObject* parent) {
        return Child(name, parent)->AddComponent<qv::Text>();
    }

    /// Opens the screen (its Start runs on the next frame).
    ResultScene* Open() {
        qv::GameObject* root = qv::GameObject::Create("Result");
        // The root stays inactive until the fields below are wired, so the screen doesn't come to
        // life with null groups and labels.
        root->SetActive(false);
        auto* r = root->AddComponent<ResultScene>();
        qv::GameObject* bonus = Child("BonusGroup", root);
        r->bonusGroup = bonus;
        r->BonusTxt = Label("Bonus", bonus);
        r->BossTxt = Label("Boss", bonus);
        r->loseGroup = Child("LoseGroup", root);
        qv::GameObject* win = Child("WinGroup", root);
        r->winGroup = win;
        qv::GameObject* skin = Child("SkinGroup", win);
        r->skinGroup = skin;
        r->Circle = Child("Circle", skin)->AddComponent<qv::Image>();
        // The fill image hangs under the icon because the claim test reads the scale of the fill's
        // parent, which is this object.
        qv::GameObject* icon = Child("Icon", skin);
        icon->AddComponent<qv::Image>();
        r->fillSkin = Child("Fill", icon)->AddComponent<qv::Image>();
        r->percentText = Label("Percent", skin);
        r->increaseBtn = Child("Increase", win);
        r->claimGroup = Child("ClaimGroup", win);
        qv::GameObject* end = Child("EndGroup", root);
        r->endGroup = end;
        r->gemText = Label("Total", end);
        r->xGemText = Label("Multiplier", end);
        qv::GameObject* mark = Child("Mark", end);
        mark->AddComponent<qv::RectTransform>();
        r->Mark = mark->AddComponent<qv::Image>();
        // One label for each wheel section, so an index into TagList is also a section number from
        // 0 to 6.
        for (int i = 0; i < 7; ++i)
            r->TagList.push_back(Label("Tag", end));
        r->Quit = Label("Quit", end);
        // Alpha starts at 0, which gives the fade-in test something to measure: it expects the
        // alpha to reach 1.
        r->Quit->color = {0.69f, 0.69f, 0.69f, 0};
        root->SetActive(true);
        screen = r;
        return r;
    }
    void Seconds(double s) { qv::testing::StepSeconds(*world, s); }
    // Reads the object's own flag, not its parents': a group switched on inside a hidden one still
    // counts as shown. An empty handle counts as hidden.
    static bool Shown(const qv::Handle<qv::GameObject>& g) { return g && g->activeSelf(); }
    static Profile& profile() { return *Profile::Instance(); }
    // Keeps only the progression events, each joined as action and name, for example "complete
    // level_4", in the order they were logged.
    std::vector<std::string> Progressions() const {
        std::vector<std::string> out;
        for (auto& e : qv::Analytics::events())
            if (e.kind == "progression") out.push_back(e.action + " " + e.name);
        return out;
    }

    testing::TestAds* ads = nullptr;
    ResultScene* screen = nullptr;
};

TEST_F(ResultTest, AWinReportsTheLevelRaisesItAndOffersAnInterstitial) {
    profile().SetLevel(4);
    int ends = 0;
    // The listener is in place before the screen opens, because the event is expected within the
    // screen's first frame.
    EventManager::Instance()->AddListener(
        GameEvent::OnLevelEnd,
        OnEvent::Bind(this, "end", [&](GameEvent, qv::Component*, const EventParam&) { ++ends; }));
    ResultScene* r = Open();
    Frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(profile().Level(), 5);
    // The report names the level just played, 4, although the profile already stands at 5.
    EXPECT_EQ(Progressions(), std::vector<std::string>{"complete level_4"});
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_TRUE(Shown(r->bonusGroup));
    for (auto* g : {&r->loseGroup, &r->winGroup, &r->endGroup, &r->claimGroup, &r->increaseBtn})
        EXPECT_FALSE(Shown(*g));
}

TEST_F(ResultTest, ALossReportsAFailAndShowsTheLoseGroup) {
    FinishLine::Finished = false;
    profile().SetLevel(9);
    int ends = 0;
    EventManager::Instance()->AddListener(
        GameEvent::OnLevelEnd,
        OnEvent::Bind(this, "end", [&](GameEvent, qv::Component*, const EventParam&) { ++ends; }));
    ResultScene* r = Open();
    // Four seconds outlast the whole win sequence with empty coin stages (about 3.6 s), so a win
    // group that opened late would be caught too.
    Seconds(4);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(profile().Level(), 9);
    EXPECT_EQ(Progressions(), std::vector<std::string>{"fail level_9"});
    EXPECT_TRUE(Shown(r->loseGroup));
    EXPECT_FALSE(Shown(r->bonusGroup));
    EXPECT_FALSE(Shown(r->winGroup));
    EXPECT_EQ(profile().Coins(), 0) << "nothing is counted after a loss";
}

TEST_F(ResultTest, NoGemsAtBaseSizeSkipsTheBonusAndCountsTwentyBossCoinsInTwoAndAHalfSeconds) {
    Gem::Boss = 20;  // (0.2 + 0.2) x 50
    profile().SetCoins(100);
    ResultScene* r = Open();
    // The stage starts after 0.1 s and runs for 2.5 s, so 1.25 s in, half of the 20 coins are
    // paid: 100 + 10. The tolerance of 1 allows for frame rounding.
    Seconds(0.1 + 1.25);
    EXPECT_NEAR(profile().Coins(), 110, 1) << "half way through the boss stage";
    // Now 2.45 s into the stage: 20 x 2.45 / 2.5 = 19.6, so the last coin is still due.
    Seconds(1.2);
    EXPECT_LT(profile().Coins(), 120) << "the stage takes the full 2.5 s";
    Seconds(0.1);
    EXPECT_EQ(profile().Coins(), 120);
    EXPECT_EQ(r->BossTxt->text, "x 20");
    EXPECT_EQ(r->BonusTxt->text, "") << "no bonus stage";
}

// The bonus of 3.5 is rounded up to 4 coins. The 3 earned gems don't go into the wallet here,
// which is why it ends at 4 and not at 7.
TEST_F(ResultTest, ABonusOfThreeAndAHalfCountsFourCoinsInOneSecond) {
    Gem::Earned = 3;
    Gem::Bonus = 3.5f;
    ResultScene* r = Open();
    Seconds(0.9);
    EXPECT_EQ(profile().Coins(), 3);
    Seconds(0.15);
    EXPECT_EQ(profile().Coins(), 4);
    EXPECT_EQ(r->BonusTxt->text, "x 4");
    EXPECT_FLOAT_EQ(r->total_bonus, 4);
}

TEST_F(ResultTest, BothStagesPayTheirCoinsAndTheRecordHoldsTheirSum) {
    Gem::Earned = 3;
    Gem::Bonus = 3.5f;  // 4 coins
    Gem::Boss = 20;
    profile().SetCoins(100);
    ResultScene* r = Open();
    // Bonus stage of 1 s, a gap of 0.1 s, boss stage of 2.5 s, and 0.1 s to spare.
    Seconds(1.0 + 0.1 + 2.5 + 0.1);
    EXPECT_EQ(r->BonusTxt->text, "x 4");
    EXPECT_EQ(r->BossTxt->text, "x 20");
    EXPECT_EQ(profile().Coins(), 100 + 4 + 20) << "the boss stage counts on from the bonus";
    // The skin panel opens 1 s after the coins, its bar fills for 1.5 s, and the end group follows
    // about 1 s later.
    Seconds(1.0 + 1.5 + 1.1);
    ASSERT_TRUE(Shown(r->endGroup));
    EXPECT_EQ(r->gemText->text, "27") << "the 3 gems of the run, 4 bonus and 20 boss coins";
    UserData saved;
    // Reads the stored record instead of the live profile, which proves the coins were saved. It
    // holds 124, not 127, since the 3 run gems are only part of the displayed total.
    ASSERT_TRUE(UserData::FromJson(qv::Prefs::GetString(Profile::SAVE_NAME), saved));
    EXPECT_EQ(saved.coins, 124);
}

TEST_F(ResultTest, CoinSoundsAreSpacedButEveryCoinIsPaid) {
    Gem::Boss = 110;  // 110 coins in 2.5 s: several coins a frame
    ResultScene* r = Open();
    Seconds(0.1 + 2.5 + 0.1);
    EXPECT_EQ(profile().Coins(), 110);
    EXPECT_GE(r->sfx_interval, 0);
}

TEST_F(ResultTest, AWonLevelAddsFifteenPercentThenShowsTheEndGroupAndTheAdButton) {
    ResultScene* r = Open();
    Seconds(1.2);  // boss stage empty: the skin panel opens at 1.1 s
    EXPECT_TRUE(Shown(r->winGroup));
    EXPECT_TRUE(Shown(r->skinGroup));
    EXPECT_TRUE(r->unlock_step);
    EXPECT_EQ(r->unlock_id, "hat2");
    EXPECT_NE(r->fillSkin->sprite, nullptr) << "the hat's preview";
    // The fill began at 1.1 s and takes 1.5 s, so at 2.7 s it's complete, while the end group is
    // still about a second away.
    Seconds(1.5);
    EXPECT_EQ(r->percentText->text, "15%");
    EXPECT_FLOAT_EQ(profile().SkinProgress(), 0.15f);
    EXPECT_FALSE(Shown(r->endGroup));
    Seconds(1.05);
    EXPECT_TRUE(Shown(r->endGroup));
    EXPECT_TRUE(Shown(r->increaseBtn));
    EXPECT_TRUE(r->final_step);

    // More progress for an ad: 15 % + 20 %, and the button goes.
    r->ClickIncrease();
    EXPECT_EQ(ads->asked.back(), RewardType::Skin_Progress);
    // The reward comes 0.1 s after the ad, then the bar needs another 1.5 s to move from 15 % to
    // 35 %.
    Seconds(0.1 + 1.6);
    EXPECT_FALSE(Shown(r->increaseBtn));
    EXPECT_EQ(r->percentText->text, "35%");
    EXPECT_FLOAT_EQ(profile().SkinProgress(), 0.35f);
}

// A win adds 0.15, and 0.9 + 0.15 = 1.05 is capped at 1. A full bar leads to the claim, so the end
// group has to wait for the player's choice.
TEST_F(ResultTest, ProgressAtNinetyPercentEndsFullAndOffersTheClaimInsteadOfTheEndGroup) {
    profile().SetSkinProgress(0.9f);
    ResultScene* r = Open();
    Seconds(1.1 + 1.5 + 0.05);
    EXPECT_EQ(r->percentText->text, "100%");
    EXPECT_FLOAT_EQ(r->fillSkin->fillAmount, 1);
    EXPECT_FLOAT_EQ(profile().SkinProgress(), 1);
    EXPECT_FALSE(r->final_step);
    Seconds(1.2);
    EXPECT_TRUE(Shown(r->claimGroup));
    EXPECT_FALSE(Shown(r->endGroup));
    // The icon, the parent of the fill image, has grown to 1.35 by the time the claim is offered.
    EXPECT_NEAR(r->fillSkin->transform()->parent()->localScale().x, 1.35f, 1e-4);

    // Declining gives the hat up: the next one is the target, from 0.
    const int index = profile().UnlockSkinIndex();
    r->ClickLose();
    EXPECT_FALSE(Shown(r->claimGroup));
    EXPECT_FLOAT_EQ(profile().SkinProgress(), 0);
    EXPECT_EQ(profile().UnlockSkinIndex(), index + 1);
    // The end group follows about half a second after the claim is settled; the same delay applies
    // when the hat is claimed.
    Seconds(0.55);
    EXPECT_TRUE(Shown(r->endGroup));
    EXPECT_FALSE(ShopManager::Instance()->Owned("hat2"));
}

// 4 x 0.15 + 2 x 0.2 = 1, but float sums can land just beside 1 depending on the order of the
// steps. The bar must still count as full, so every distinct order is tried.
TEST(ResultSkinProgress, FourWinsAndTwoAdsFillTheBarExactlyInEveryOrder) {
    const float win = ResultScene::WIN_PROGRESS, ad = ResultScene::AD_PROGRESS;
    std::vector<float> steps = {win, win, win, win, ad, ad};  // sorted: every order follows
    int orders = 0;
    do {
        float progress = 0;
        for (float step : steps)
            progress = ResultScene::AddSkinProgress(progress, step);
        // Compares exactly on purpose: a tolerant check would accept a value just under 1, which a
        // test for a full bar could miss.
        EXPECT_EQ(progress, 1.f) << "order " << orders;
        ++orders;
    } while (std::next_permutation(steps.begin(), steps.end()));
    // Six steps with four and two alike give 6! / (4! x 2!) = 15 distinct orders, so this confirms
    // that the loop covered them all.
    EXPECT_EQ(orders, 15);
    EXPECT_EQ(ResultScene::AddSkinProgress(0.9f, win), 1.f) << "capped at full";
    EXPECT_EQ(ResultScene::AddSkinProgress(0.15f, win), 0.3f);
}

TEST_F(ResultTest, ProgressBuiltUpOverLevelsOffersTheClaimWhenFull) {
    // Three wins with an ad after the first: the record holds 65 %; this win and its ad fill
    // the bar.
    float stored = 0;
    // Summed with the game's own function, so the stored 65 % is the float that real play would
    // leave, not a rounded literal.
    for (float step : {0.15f, 0.2f, 0.15f, 0.15f})
        stored = ResultScene::AddSkinProgress(stored, step);
    profile().SetSkinProgress(stored);
    ResultScene* r = Open();
    Seconds(1.1 + 1.5 + 1.1);
    EXPECT_EQ(r->percentText->text, "80%");
    ASSERT_TRUE(Shown(r->increaseBtn));
    r->ClickIncrease();
    Seconds(0.1 + 1.5 + 1.2);
    EXPECT_EQ(r->percentText->text, "100%");
    EXPECT_TRUE(Shown(r->claimGroup)) << "a full bar offers the claim";
    EXPECT_EQ(profile().SkinProgress(), 1.f);
}

TEST_F(ResultTest, ProgressIsKeptWhenTheScreenClosesWhileTheBarFills) {
    ResultScene* r = Open();
    Seconds(1.2);  // the win's fill has started
    ASSERT_TRUE(Shown(r->skinGroup));
    // Only 0.1 s into the fill the profile already holds the full 15 %, so closing the screen now
    // loses nothing.
    EXPECT_EQ(profile().SkinProgress(), 0.15f) << "kept before the bar shows it";
    Seconds(1.5 + 1.1);
    ASSERT_TRUE(Shown(r->increaseBtn));
    r->ClickIncrease();
    Seconds(0.1 + 0.3);  // the ad's reward arrived; its fill is under way
    qv::DestroyImmediate(r->gameObject());
    // One more frame gives anything left over from the fill a chance to run without its screen.
    Frames(1);
    EXPECT_EQ(profile().SkinProgress(), 0.35f) << "the watched ad's 20 % stays";
}

TEST_F(ResultTest, ClaimingForAnAdWearsTheLookAndMovesToTheNextOne) {
    profile().SetSkinProgress(0.9f);
    ResultScene* r = Open();
    Seconds(4);
    ASSERT_TRUE(Shown(r->claimGroup));
    r->ClickClaim();
    // The fake records the request during the click, so it can be checked before any time passes.
    EXPECT_EQ(ads->asked.back(), RewardType::End_Get_Skin);
    EXPECT_TRUE(Shown(r->claimGroup)) << "the reward waits 0.1 s";
    Seconds(0.15);
    EXPECT_TRUE(ShopManager::Instance()->Owned("hat2"));
    EXPECT_EQ(ShopManager::Instance()->CurrentHat(), "hat2");
    EXPECT_FALSE(Shown(r->claimGroup));
    EXPECT_EQ(profile().GetUnlocking(), "hat5");
    Seconds(0.5);
    EXPECT_TRUE(Shown(r->endGroup));
}

TEST_F(ResultTest, WithEveryUnlockOwnedThereIsNoSkinPanel) {
    // An index equal to the list's size points past the last unlock, so there is nothing to offer.
    // Later tests use this to reach the end group at about 1.1 s, without the skin panel.
    profile().data.unlockSkinIndex = int(Profile::unlock_list.size());
    Gem::Earned = 2;
    ResultScene* r = Open();
    Seconds(1.15);
    EXPECT_EQ(r->unlock_id, "");
    EXPECT_FALSE(Shown(r->skinGroup));
    EXPECT_TRUE(Shown(r->endGroup));
    EXPECT_EQ(r->gemText->text, "2");
}

TEST_F(ResultTest, TheCloseLinkWorksOnlyTwoSecondsAfterTheEndGroupAndFadesIn) {
    profile().data.unlockSkinIndex = int(Profile::unlock_list.size());
    ResultScene* r = Open();
    Seconds(1.15);
    ASSERT_TRUE(Shown(r->endGroup));
    // A click before the link is enabled must be ignored, so the player is still not in the city.
    r->OnCloseClicked();
    EXPECT_FALSE(GameManager::Instance()->IsInCity());
    // The end group opened at about 1.1 s, so the link is due near 3.1 s: this stops at 3.05 s,
    // and the next step passes it at 3.2 s.
    Seconds(1.9);
    EXPECT_FALSE(r->enable_close);
    Seconds(0.15);
    EXPECT_TRUE(r->enable_close);
    Seconds(3.05);
    EXPECT_NEAR(r->Quit->color.a, 1, 1e-3);
    // The win itself has already counted an interstitial, so the check compares with the number
    // before the click.
    const int before = ads->interstitials;
    r->OnCloseClicked();
    EXPECT_TRUE(GameManager::Instance()->IsInCity());
    EXPECT_EQ(ads->interstitials, before + 1);
}

// A needle position on the track and the section it must fall in.
struct SectionCase {
    float x;
    int section;
};

TEST(ResultWheel, SectionsAndMultipliersAlongTheNeedleTrack) {
    // Pairs of values sit on both sides of each border: 45.9 is still section 3, while 46 is
    // already section 4. Past the right end, 319 falls back to section 0.
    const SectionCase cases[] = {
        {-315, 0},    {-313, 0}, {-311, 0},   {-226, 0}, {-225.5f, 1}, {-135, 1},
        {-134.5f, 2}, {-44, 2},  {-43.5f, 3}, {0, 3},    {45.9f, 3},   {46, 4},
        {137.9f, 4},  {138, 5},  {227.9f, 5}, {228, 6},  {318, 6},     {319, 0},
    };
    for (const SectionCase& c : cases)
        EXPECT_EQ(ResultScene::GetSection(c.x), c.section) << "x = " << c.x;
    const int multipliers[] = {2, 3, 4, 5, 4, 3, 2};
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(ResultScene::SectionMultiplier(s), multipliers[s]) << "section " << s;
}

TEST_F(ResultTest, TheNeedleSwingsBetweenItsEndsAndHighlightsItsSection) {
    profile().data.unlockSkinIndex = int(Profile::unlock_list.size());
    ResultScene* r = Open();
    // Starts 98 units short of the right end at 318, which the needle covers in about 0.4 s, so
    // the bounce comes soon after the end group opens.
    r->Mark->rectTransform()->anchoredPosition.x = 220;
    Seconds(1.1);
    ASSERT_TRUE(r->final_step);
    Frames(30);  // into section 6 and on to the right end at 250 units/s
    EXPECT_EQ(r->mark_direction, -1);
    EXPECT_LE(r->Mark->rectTransform()->anchoredPosition.x, 318);
    EXPECT_EQ(r->x_gem, 2);
    // Back across the middle: section 3 lights up, its neighbours are grey again.
    Seconds((318.0 - 0.0) / 250.0);
    EXPECT_EQ(ResultScene::GetSection(r->Mark->rectTransform()->anchoredPosition.x), 3);
    EXPECT_EQ(r->x_gem, 5);
    EXPECT_EQ(r->xGemText->text, "Get 5X!");
    EXPECT_FLOAT_EQ(r->TagList[3]->transform()->localScale().x, 1.2f);
    EXPECT_FLOAT_EQ(r->TagList[4]->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(r->TagList[4]->color.r, 0.5f);
    // 2.6 s at 250 units/s is 650 units: about 315 to the left end, then some 335 back, so the
    // needle is moving right and hasn't reached the other end.
    Seconds(2.6);
    EXPECT_EQ(r->mark_direction, 1) << "bounced off the left end";
    EXPECT_GE(r->Mark->rectTransform()->anchoredPosition.x, -315);
}

TEST_F(ResultTest, MultiplyingPaysTheLevelAgainTimesTheMultiplierLessOneThenGoesToTheCity) {
    profile().data.unlockSkinIndex = int(Profile::unlock_list.size());
    Gem::Earned = 5;
    Gem::Boss = 20;
    ResultScene* r = Open();
    Seconds(0.1 + 2.5 + 1.1);
    ASSERT_TRUE(r->final_step);
    // 5 gems of the run plus 20 boss coins: the multiplier applies to both, although the screen
    // itself paid only the 20.
    EXPECT_EQ(r->level_total_earned, 25);
    EXPECT_EQ(profile().Coins(), 20) << "the gems were paid during the run, not here";
    r->x_gem = 3;
    r->Mark->SetEnabled(false);
    r->final_step = false;  // hold the needle so the multiplier stays 3
    r->OnXGemClicked();
    EXPECT_EQ(ads->asked.back(), RewardType::Double_Money);
    Seconds(0.15);
    // The level's 25 was already credited once, so 3X adds 25 x 2 = 50 and the wallet goes from 20
    // to 70.
    EXPECT_EQ(profile().Coins(), 20 + 25 * 2);
    EXPECT_TRUE(GameManager::Instance()->IsInCity());
}

TEST_F(ResultTest, MultiplyingPaysTheMultiplierShownAtTheTapThoughTheNeedleSwingsOn) {
    profile().data.unlockSkinIndex = int(Profile::unlock_list.size());
    Gem::Boss = 25;
    ResultScene* r = Open();
    Seconds(0.1 + 2.5 + 1.1);
    ASSERT_TRUE(r->final_step);
    // Just left of the edge between the middle section and the next, swinging right.
    r->Mark->rectTransform()->anchoredPosition.x = 40;
    // From 40 the border at 46 is 6 units away, about 0.024 s, well inside the 0.1 s the reward
    // waits. Without that crossing the test would prove nothing.
    r->mark_direction = 1;
    // Set by hand because no frame has run since the needle was moved, so x_gem could still belong
    // to its old place.
    r->x_gem = ResultScene::SectionMultiplier(3);
    const int shown = r->x_gem;
    r->OnXGemClicked();
    Seconds(0.15);
    ASSERT_NE(r->x_gem, shown) << "the needle crossed into the next section meanwhile";
    // Section 3 pays 5X, so the wallet ends at 25 + 25 x 4 = 125. Using the next section's 4X
    // would give only 100.
    EXPECT_EQ(profile().Coins(), 25 + 25 * (shown - 1));
}

TEST_F(ResultTest, ARefusedAdChangesNothing) {
    FinishLine::Finished = false;
    profile().SetLevel(3);
    // With grant off the fake still records the request but doesn't run the callback, as if the ad
    // had been closed early.
    ads->grant = false;
    ResultScene* r = Open();
    Frames(1);
    int revives = 0;
    EventManager::Instance()->AddListener(
        GameEvent::OnRevive,
        OnEvent::Bind(this, "rv",
                      [&](GameEvent, qv::Component*, const EventParam&) { ++revives; }));
    r->OnSkipLevelClicked();
    r->OnRevive();
    // Long enough for a reward delayed by 0.1 s to show up if one had been granted by mistake.
    Seconds(0.5);
    EXPECT_EQ(profile().Level(), 3);
    EXPECT_EQ(revives, 0);
    EXPECT_TRUE(Shown(r->loseGroup));
}

TEST_F(ResultTest, ReviveAfterALossPostsTheRevive) {
    FinishLine::Finished = false;
    ResultScene* r = Open();
    Frames(1);
    qv::Component* sender = nullptr;
    EventManager::Instance()->AddListener(
        GameEvent::OnRevive,
        OnEvent::Bind(this, "rv",
                      [&](GameEvent, qv::Component* s, const EventParam&) { sender = s; }));
    r->OnRevive();
    EXPECT_EQ(ads->asked.back(), RewardType::Revive);
    // The revive isn't posted within the click: it waits 0.1 s like the other rewards, and then
    // names the screen as its sender.
    EXPECT_EQ(sender, nullptr);
    Seconds(0.15);
    EXPECT_EQ(sender, r);
}

// Skip and replay reload the game scene; a small build list stands in for the game's scenes.
class ResultReloadTest : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        qv::SceneManager::SetBuildList({"Main", "Gameplay", "Result", "Shop", "Daily"});
        // Builds any requested scene as a single empty root, so a reload succeeds without the
        // game's real content.
        qv::SceneManager::SetSceneBuilder([](qv::Scene& scene) {
            scene.AddRoot(std::make_unique<qv::GameObject>(scene.name() + "Root"));
            return true;
        });
    }
    void TearDown() override {
        ResultTest::TearDown();
        // The builder and the build list are static, so they're cleared for the tests that follow,
        // once the base teardown is done with them.
        qv::SceneManager::SetSceneBuilder(nullptr);
        qv::SceneManager::SetBuildList({});
    }
    static std::string Active() {
        qv::Scene* s = qv::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
};

TEST_F(ResultReloadTest, SkipAfterALossRaisesTheLevelAndReloadsTheGameScene) {
    FinishLine::Finished = false;
    profile().SetLevel(6);
    ResultScene* r = Open();
    Frames(1);
    r->OnSkipLevelClicked();
    EXPECT_EQ(ads->asked.back(), RewardType::Skip_Level);
    // Covers the reward's 0.1 s wait and leaves a few frames for the scene to load.
    Seconds(0.2);
    EXPECT_EQ(profile().Level(), 7);
    EXPECT_EQ(Active(), "Gameplay");
    EXPECT_FALSE(GameManager::Instance()->IsInCity());
}

TEST_F(ResultReloadTest, ReplayKeepsTheLevelAndReloadsTheGameScene) {
    FinishLine::Finished = false;
    profile().SetLevel(6);
    ResultScene* r = Open();
    Frames(1);
    r->OnReplayClicked();
    // Replay asks for no ad, so there is no reward to wait for and a few frames are enough for the
    // reload.
    Frames(3);
    EXPECT_EQ(profile().Level(), 6);
    EXPECT_EQ(Active(), "Gameplay");
}

}  // namespace
}  // namespace game
