/*
 * Checks the on-screen parts around a run: the level bar, the start button, the coin counter, the
 * flying icons and the fade at the finish. The tests build small object trees by hand, set the
 * profile or a shared flag, and read back texts, active flags and alpha values. Several parts find
 * their pieces by position or parent, so the shape of these trees matters as much as the fields
 * that are set. Where a part reacts over time, Frames moves the world forward between the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/services/analytics.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/run/finish_line_flags.h"
#include "game/run/player_controller.h"
#include "game/shop/shop_manager.h"
#include "game/ui/collect_animation.h"
#include "game/ui/finale_hide.h"
#include "game/ui/global_coin.h"
#include "game/ui/level_bar.h"
#include "game/ui/start_play.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

class HudTest : public testing::RunTest {
protected:
    // A level bar with `n` dots, each with its three looks and its number.
    LevelBar* MakeBar(int n) {
        // The bar is left inactive and the tests call Init themselves. That works for the checks
        // because activeSelf reads an object's own flag, whatever its parent's state.
        qv::GameObject* bar = qv::GameObject::Create("LevelBar");
        bar->SetActive(false);
        qv::GameObject* dots = qv::GameObject::Create("Dots", bar->transform());
        for (int i = 0; i < n; ++i) {
            qv::GameObject* dot = qv::GameObject::Create("Dot", dots->transform());
            // The order of these children is a contract: Upcoming, Passed and Current are 0 to 2
            // and the Number is 3. Dots below reads them by these indices.
            for (const char* look : {"Upcoming", "Passed", "Current"})
                qv::GameObject::Create(look, dot->transform());
            qv::GameObject::Create("Number", dot->transform())->AddComponent<qv::Text>();
        }
        auto* lb = bar->AddComponent<LevelBar>();
        lb->dotGroup = dots;
        lb->Sky = qv::GameObject::Create("Sky", bar->transform())->AddComponent<qv::Image>();
        return lb;
    }
    static std::string Dots(LevelBar* bar) {
        // One letter per dot (u upcoming, p passed, c current) and its number.
        std::string out;
        qv::Transform* group = bar->dotGroup->transform();
        for (int i = 0; i < group->childCount(); ++i) {
            qv::Transform* d = group->GetChild(i);
            // The three looks are read separately, so a dot with two looks on shows up as two
            // letters, and one with none as a missing letter.
            out += d->GetChild(0)->gameObject()->activeSelf() ? "u" : "";
            out += d->GetChild(1)->gameObject()->activeSelf() ? "p" : "";
            out += d->GetChild(2)->gameObject()->activeSelf() ? "c" : "";
            out += d->GetChild(3)->GetComponent<qv::Text>()->text + " ";
        }
        return out;
    }
};

TEST_F(HudTest, LevelBarDots) {
    LevelBar* bar = MakeBar(5);
    // The dots show the block of five that holds the level. Level 7 lies in 6 to 10, so dot 6 is
    // passed, 7 is current and 8 to 10 are still to come. Level 10 is the last of its block and 11
    // opens the next. A passed dot has an empty number, hence the bare "p".
    const std::pair<int, const char*> rows[] = {{1, "c1 u2 u3 u4 u5 "},
                                                {7, "p c7 u8 u9 u10 "},
                                                {10, "p p p p c10 "},
                                                {11, "c11 u12 u13 u14 u15 "}};
    for (auto [level, expected] : rows) {
        bar->Init(level);
        EXPECT_EQ(Dots(bar), expected) << level;
    }
}

TEST_F(HudTest, SkyIconsRepeatEveryNinetyLevels) {
    LevelBar* bar = MakeBar(5);
    // The rows sit on both sides of changes: 10 and 11, 70 and 71, 90 and 91. Level 91 shows the
    // same icon as level 1, which is where the cycle closes.
    const std::pair<int, int> rows[] = {{1, 2},  {10, 2}, {11, 3}, {70, 8},
                                        {71, 5}, {81, 1}, {90, 1}, {91, 2}};
    for (auto [level, sky] : rows)
        EXPECT_EQ(bar->SkyNumber(level), sky) << level;
    bar->Init(91);
    ASSERT_TRUE(bar->Sky->sprite);
    EXPECT_EQ(bar->Sky->sprite->resourcePath, "skyicon/sky2");
}

TEST_F(HudTest, LevelBarWithoutDotsLogs) {
    // The capture has to exist before Init runs in order to catch the message. Init must report
    // the missing group and return without touching any dots.
    qv::testing::LogCapture log;
    auto* bar = qv::GameObject::Create("Bar")->AddComponent<LevelBar>();
    bar->Init(3);
    EXPECT_TRUE(log.Contains("Error: dotGroup is null!"));
}

class StartTest : public HudTest {
protected:
    StartPlay* MakeStart(PlayerController*& pc) {
        pc = qv::GameObject::Create("PlayerController")->AddComponent<PlayerController>();
        // The controller starts disabled, so that finding it enabled later proves the start button
        // did it.
        pc->SetEnabled(false);
        qv::GameObject* panel = qv::GameObject::Create("StartPanel");
        // The button hangs under the panel because a start hides the button's parent.
        return qv::GameObject::Create("StartButton", panel->transform())->AddComponent<StartPlay>();
    }
};

TEST_F(StartTest, StartReportsHidesThePanelAndEnablesTheController) {
    Profile::Instance()->SetLevel(7);
    int starts = 0;
    EventManager::Instance()->AddListener(
        GameEvent::OnLevelStart,
        OnEvent::Bind(this, "s", [&](GameEvent, qv::Component*, const EventParam&) { ++starts; }));
    PlayerController* pc = nullptr;
    StartPlay* start = MakeStart(pc);
    // The event list may already hold entries, so the test compares its size before and after
    // instead of expecting a fixed number.
    const size_t before = qv::Analytics::events().size();
    start->OnStartPlay();
    ASSERT_EQ(qv::Analytics::events().size(), before + 1);
    EXPECT_EQ(qv::Analytics::events().back().name, "level_7");
    EXPECT_FALSE(start->transform()->parent()->gameObject()->activeSelf());
    EXPECT_TRUE(pc->enabled());
    EXPECT_EQ(starts, 1);
}

TEST_F(StartTest, StartIsInertWhileTheItemGuideRuns) {
    // With the guide at state 1 a press must change nothing: no analytics event, the panel still
    // open and the controller still off.
    ShopManager::Instance()->SetItemShopGuideState(1);
    PlayerController* pc = nullptr;
    StartPlay* start = MakeStart(pc);
    const size_t before = qv::Analytics::events().size();
    start->OnStartPlay();
    EXPECT_EQ(qv::Analytics::events().size(), before);
    EXPECT_TRUE(start->transform()->parent()->gameObject()->activeSelf());
    EXPECT_FALSE(pc->enabled());
}

// The counter listens to coin changes and refreshes both texts then. Setting money to 9 therefore
// leaves "0" on screen until the coins change to 150.
TEST_F(HudTest, CoinCounterFollowsCoinsAndMoneyOnlyWithThem) {
    qv::GameObject* go = qv::GameObject::Create("Coins");
    // Kept inactive until the texts and the icon are assigned, because activating it fills them in
    // from the profile.
    go->SetActive(false);
    auto* coin = go->AddComponent<GlobalCoin>();
    coin->CoinText = qv::GameObject::Create("C", go->transform())->AddComponent<qv::Text>();
    coin->MoneyText = qv::GameObject::Create("M", go->transform())->AddComponent<qv::Text>();
    coin->meonyIcon = qv::GameObject::Create("Icon", go->transform());
    Profile::Instance()->SetCoins(120);
    go->SetActive(true);
    EXPECT_EQ(coin->CoinText->text, "120");
    EXPECT_FALSE(coin->meonyIcon->activeSelf());  // the item shop is not open yet
    Profile::Instance()->SetMoney(9);
    EXPECT_EQ(coin->MoneyText->text, "0");
    Profile::Instance()->SetCoins(150);
    EXPECT_EQ(coin->MoneyText->text, "9");
    // Deactivating has to remove the listener as well, or later coin changes would still call into
    // a hidden counter.
    go->SetActive(false);
    EXPECT_EQ(EventManager::Instance()->ListenerCount(GameEvent::OnCoinChange), 0);
}

TEST_F(HudTest, CollectAnimationFliesEveryIconAndCompletes) {
    qv::GameObject* root = qv::GameObject::Create("Fly");
    root->SetActive(false);
    // A single icon is supplied as the pattern, and ten are expected once the object wakes.
    qv::GameObject::Create("Icon", root->transform());
    qv::GameObject* target = qv::GameObject::Create("Target");
    target->transform()->SetPosition({500, 0, 0});
    auto* fly = root->AddComponent<CollectAnimation>();
    fly->target = target->transform();
    root->SetActive(true);
    ASSERT_EQ(fly->icons.size(), 10u);
    std::vector<float> steps;
    bool done = false;
    // The step callback runs once per icon with a progress from 0 to 1, and the other callback
    // reports the end. Three seconds of frames are enough for both.
    fly->Collect([&] { done = true; }, [&](float p) { steps.push_back(p); }, 1000);
    Frames(60 * 3);
    EXPECT_TRUE(done);
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_FLOAT_EQ(steps.front(), 0);
    EXPECT_FLOAT_EQ(steps.back(), 1);
    for (auto& icon : fly->icons)
        EXPECT_FALSE(icon->gameObject()->activeSelf());
}

// The level label and dots leave the boss's arena to the boss: they fade out once the finish
// line is crossed and are back for the next run.
TEST_F(HudTest, FinaleHideFadesOutDuringTheFinishAndBackAfter) {
    qv::GameObject* label = qv::GameObject::Create("Level");
    auto* group = label->AddComponent<qv::CanvasGroup>();
    label->AddComponent<FinaleHide>();
    // The flag is static and may still be set from elsewhere, so the test begins by clearing it.
    FinishLineFlags::Finished = false;
    Frames(30);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    FinishLineFlags::Finished = true;
    // Six frames are a tenth of a second, in the middle of the fade. With the 18 that follow it
    // makes 24 frames, or 0.4 seconds, by which time the alpha must be 0. The way back gets the
    // same 24 frames.
    Frames(6);
    EXPECT_GT(group->alpha, 0.f) << "a fade, not a cut";
    EXPECT_LT(group->alpha, 1.f);
    Frames(18);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    FinishLineFlags::Finished = false;
    Frames(24);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

}  // namespace
}  // namespace game
