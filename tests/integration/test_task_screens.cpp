// The task screens played on the real game: a player at level 10 opens the task list from the
// menu button, finishes a task for an ad, takes the banner's ad for the reward once more and
// closes the list; the in-level icons follow progress.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/level/gameplay.h"
#include "game/run/player.h"
#include "game/shop/shop_manager.h"
#include "game/tasks/screens/task_card.h"
#include "game/tasks/screens/task_finish.h"
#include "game/tasks/screens/task_hud.h"
#include "game/tasks/screens/task_scene.h"
#include "game/tasks/screens/task_show.h"
#include "game/tasks/task_manager.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

// Reads what has reached the preference store, not the live Profile, so a check on it covers
// saving too. With no record stored it gives an empty object, and a missing key then reads as
// null, which equals neither false nor a number.
nlohmann::json SavedRecord() {
    return nlohmann::json::parse(Prefs::GetString("user.dat", "{}"));
}

std::string ProgressOf(int done, int need) {
    return std::to_string(done) + "/" + std::to_string(need);
}

/// The path GameObject::Find takes to `g`, from its root.
std::string PathOf(const GameObject* g) {
    // Built from the leaf up, each parent's name put in front, so a button under Panel under
    // Canvas gives "Canvas/Panel/button". Only names go in, so two siblings of the same name share
    // one path.
    std::string path = g->name;
    for (Transform* t = g->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

game::Profile& Record() {
    return *game::Profile::Instance();
}

// Every test here calls Boot first: until then no level is loaded, the two prefabs are not on the
// canvas and `tasks` is null.
class TaskScreens : public ::testing::Test {
protected:
    // Static because it feeds the initializer of `game`, which runs while the fixture is still
    // being built.
    static LaunchOptions AtLevelTen() {
        LaunchOptions options;
        options.level = 10;
        return options;
    }

    /// Boots into level 10 and puts the task button and HUD prefabs on the game's canvas, as
    /// the game scene carries them.
    void Boot() {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
        game.Frames(10);
        GameObject* canvas = game.Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        // A task button already on the canvas is renamed as well as hidden, so that the path
        // "Canvas/TaskButton" can only mean the prefab instance added below.
        if (GameObject* stub = game.Find("Canvas/TaskButton")) {
            stub->name = "TaskButtonStand";
            stub->SetActive(false);
        }
        for (const char* path : {"Prefabs/Tasks/TaskButton", "Prefabs/Tasks/TaskHUD"}) {
            auto prefab = Resources::Load<Prefab>(path);
            ASSERT_TRUE(prefab && prefab->root) << path;
            // The later lookups of "Canvas/TaskButton" and "Canvas/TaskHUD" rely on the instances
            // being direct children of the canvas.
            Instantiate(prefab->root.get(), canvas->transform());
        }
        game.Frames(2);
        tasks = game::TaskManager::Instance();
        ASSERT_TRUE(tasks->isInit);
    }

    /// Taps `button` until the demo network has an ad ready and it has been watched, that is
    /// until `rewarded` holds.
    bool WatchAd(const char* button, const std::function<bool()>& rewarded) {
        // The reward is checked before the tap, so nothing is tapped once it has been paid, even
        // if the button still shows. A tap that comes before an ad is ready does no harm to the
        // wait, as another follows.
        return game.RunUntil(
            [&] {
                if (rewarded()) return true;
                // Counts on the game's own frame number, not from the start of the wait: a call
                // made at frame 250 taps first at 360, then at 480.
                if (game.frame() % 120 == 0 && Shown(button)) game.Tap(button);
                return false;
            },
            60);
    }

    GameHarness game{AtLevelTen()};
    game::TaskManager* tasks = nullptr;
};

TEST_F(TaskScreens, ThePlayerFinishesATaskForAnAdAndTakesTheRewardTwice) {
    Boot();
    ASSERT_TRUE(Shown("Canvas/TaskButton"));
    EXPECT_TRUE(Shown("Canvas/TaskButton/NewTip")) << "a fresh set is unseen";
    ASSERT_TRUE(game.Tap("Canvas/TaskButton"));
    ASSERT_TRUE(game.RunUntil([] { return SceneLoaded("Daily"); }, 5));
    game.Frames(2);
    EXPECT_FALSE(Shown("Canvas/TaskButton/NewTip"));

    // The list shows the dealt set: three cards with the table's texts and nothing done.
    auto* list = FindObjectOfType<game::TaskScene>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->setTxt->text, "MISSION SET 1");
    EXPECT_EQ(list->bonusCount->text, "x5");
    // Position i in this list belongs to the card named Task i, which is what the loop checks.
    const std::vector<int> types = Record().CurrentTask();
    for (int i = 0; i < 3; ++i) {
        std::string path = "DailyCanvas/Panel/Task" + std::to_string(i);
        GameObject* g = game.Find(path);
        ASSERT_NE(g, nullptr) << path;
        auto* card = g->GetComponent<game::Task>();
        ASSERT_NE(card, nullptr);
        // The expected count comes from the manager's table through the card's own index, so the
        // test holds when the table's numbers change.
        const game::TaskInfo info = tasks->GetTaskInfo(types[size_t(i)], card->taskCountIdx);
        EXPECT_EQ(card->taskType, types[size_t(i)]);
        EXPECT_EQ(card->progressTxt->text, "0/" + std::to_string(info.taskCount));
        // A "%s" left over would mean the count was never put into the text; the next check looks
        // for the count itself.
        EXPECT_EQ(card->taskTxt->text.find("%s"), std::string::npos) << card->taskTxt->text;
        EXPECT_NE(card->taskTxt->text.find(std::to_string(info.taskCount)), std::string::npos);
        EXPECT_TRUE(card->taskIcon->sprite != nullptr) << "icon of type " << card->taskType;
        EXPECT_TRUE(card->rewardIcon->sprite != nullptr);
        EXPECT_TRUE(Shown((path + "/AdBtn").c_str()));
        EXPECT_FALSE(Shown((path + "/Reward/RewardTick").c_str()));
    }
    game.Frames(5);
    EXPECT_EQ(SavedRecord()["newTask"], false) << "the list marks the set seen";

    // The first card's ad finishes its task and pays its reward.
    auto* card = game.Find("DailyCanvas/Panel/Task0")->GetComponent<game::Task>();
    const game::TaskInfo info = card->taskInfo;
    // Both balances are taken before the first ad, and both payments are measured from here.
    const int coins = Record().Coins(), money = Record().Money();
    // A nonzero reward type pays money, zero pays coins. With 100 coins and a reward of 50,
    // paid(1) needs exactly 150 and paid(2) exactly 200, so paying too much fails as surely as
    // paying too little.
    auto paid = [&](int times) {
        return info.rewardType != 0 ? Record().Money() == money + times * info.rewardCount
                                    : Record().Coins() == coins + times * info.rewardCount;
    };
    ASSERT_TRUE(WatchAd("DailyCanvas/Panel/Task0/AdBtn", [&] { return paid(1); }));
    game.Frames(2);
    // One ad fills the whole counter, whatever the task needs: a task of 5 goes from "0/5" to
    // "5/5".
    EXPECT_EQ(card->progressTxt->text, ProgressOf(info.taskCount, info.taskCount));
    EXPECT_TRUE(Shown("DailyCanvas/Panel/Task0/Reward/RewardTick"));
    EXPECT_FALSE(Shown("DailyCanvas/Panel/Task0/AdBtn"));
    EXPECT_EQ(tasks->finishedTask, 1);

    // The finished banner has come down with the reward; its ad pays it once more.
    auto* banner = FindObjectOfType<game::TaskFinish>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->rewardValue->text, "x " + std::to_string(info.rewardCount));
    // The label shows the total, not what the ad adds: for a reward of 50 it reads "x 100", while
    // the ad pays another 50 on top of the first.
    EXPECT_EQ(banner->adValue->text, "x " + std::to_string(2 * info.rewardCount));
    game.Seconds(0.6);
    EXPECT_FLOAT_EQ(banner->finishGroup->anchoredPosition.y,
                    banner->finishStartY - game::TaskFinish::kSlideDistance);
    // The path is taken from the button itself, so the test does not depend on where the banner
    // hangs in the scene.
    const std::string adPath = PathOf(banner->adBtn->gameObject());
    ASSERT_TRUE(WatchAd(adPath.c_str(), [&] { return paid(2); })) << adPath;
    EXPECT_FALSE(banner->adBtn->interactable);
    // Since paid() compares exactly, a second payment arriving in these extra frames would make
    // the next check fail.
    game.Frames(5);
    EXPECT_TRUE(paid(2)) << "and only once";

    nlohmann::json saved = SavedRecord();
    EXPECT_EQ(saved["currentTaskCount"][0], info.taskCount);
    EXPECT_EQ(saved["coins"], Record().Coins());
    EXPECT_EQ(saved["money"], Record().Money());

    // The banner goes back up on its own, and the list closes.
    game.Seconds(6);
    EXPECT_FLOAT_EQ(banner->finishGroup->anchoredPosition.y, banner->finishStartY);
    ASSERT_TRUE(game.Tap("DailyCanvas/Panel/CloseButton"));
    ASSERT_TRUE(game.RunUntil([] { return !SceneLoaded("Daily"); }, 5));
}

TEST_F(TaskScreens, NeitherTheButtonNorTheHudOpensTheListDuringTheShopGuide) {
    Boot();
    game::ShopManager::Instance()->SetItemShopGuideState(1);
    ASSERT_TRUE(game.Tap("Canvas/TaskButton"));
    game.Frames(30);
    EXPECT_FALSE(SceneLoaded("Daily"));
    // The HUD is inactive until a run starts, so the search has to include inactive objects and
    // the test switches it on by hand.
    FindObjectOfType<game::TaskHUD>(true)->gameObject()->SetActive(true);
    game.Frames(2);
    ASSERT_TRUE(game.Tap("Canvas/TaskHUD"));
    game.Frames(30);
    EXPECT_FALSE(SceneLoaded("Daily"));

    // The same tap opens the list once the guide state is back to 0, which shows that the guide
    // held it back before and not a tap that missed.
    game::ShopManager::Instance()->SetItemShopGuideState(0);
    ASSERT_TRUE(game.Tap("Canvas/TaskHUD"));
    ASSERT_TRUE(game.RunUntil([] { return SceneLoaded("Daily"); }, 5));
}

TEST_F(TaskScreens, OnceTheRunIsLostNeitherTheButtonNorTheHudOpensTheListOverTheResult) {
    Boot();
    ASSERT_TRUE(game.Tap("StartButton"));
    game.PointerDown(game.ScreenCentre());
    game.Seconds(1);
    game.PointerUp();
    // A gate that takes more than the body has.
    game::Player* body = game::GameManager::Instance()->GetPlayer();
    ASSERT_TRUE(body->CalculateTall("-1000", false));
    game.Frames(2);
    auto* group = game.Find("Canvas/TaskButton")->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Both are latches: the fade is looked for on each pass and remembered, so it need not still
    // hold when the wait ends.
    bool resultOpened = false, faded = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            // The finger lands on the button and on the HUD, over and over, until the result
            // screen is up and a moment after.
            if (game.frame() % 4 == 0) {
                // The result of the tap is ignored on purpose, as the button stops taking taps
                // while the wait goes on.
                game.Tap("Canvas/TaskButton");
                if (Shown("Canvas/TaskHUD")) game.Tap("Canvas/TaskHUD");
            }
            // Checked on each pass, so a list that opened and closed again before the result would
            // still fail the test.
            EXPECT_FALSE(SceneLoaded("Daily"));
            faded |= group->alpha == 0 && !group->interactable;
            const bool up = SceneLoaded("Result");
            if (up && !resultOpened) {
                resultOpened = true;
                // Runs the game from inside the condition, giving the last taps half a second to
                // take effect before the final check that the list stayed closed.
                game.Seconds(0.5);
            }
            return resultOpened;
        },
        5));
    EXPECT_TRUE(faded) << "the button fades and takes no taps";
    EXPECT_FALSE(SceneLoaded("Daily"));
}

TEST_F(TaskScreens, TheHudComesUpWithTheRunAndCountsProgress) {
    Boot();
    EXPECT_FALSE(Shown("Canvas/TaskHUD")) << "hidden until the run starts";
    ASSERT_TRUE(game.Tap("StartButton"));
    game.Frames(2);
    ASSERT_TRUE(Shown("Canvas/TaskHUD"));
    auto* hud = FindObjectOfType<game::TaskHUD>();
    ASSERT_EQ(hud->taskShowList.size(), 3u);
    // The third entry goes with index 2 of the profile's task lists, used for the type, the count
    // and the requirement below.
    game::TaskShow* third = hud->taskShowList[2].Get();
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->progressTxt && third->showTick && third->showIcon) << "wired in the prefab";
    const int type = Record().CurrentTask()[2];
    const int need = tasks->GetTaskRequireCount(type, Record().CurrentTaskIdx()[2]);
    const int before = Record().GetTaskCount()[2];
    EXPECT_EQ(third->progressTxt->text, ProgressOf(before, need));
    // No frame runs between this call and the check, so the text has to change within the call:
    // with 5 needed, "0/5" becomes "1/5".
    tasks->RunTask(type, 1);
    EXPECT_EQ(third->progressTxt->text, ProgressOf(before + 1, need));
    // Adding the full requirement on top of the step before passes the goal from any starting
    // count: 0 + 1 + 5 is over 5. The tick then takes the place of the counter.
    tasks->RunTask(type, need);
    EXPECT_TRUE(Shown("Canvas/TaskHUD/TaskShow2/Tick"));
    EXPECT_FALSE(Shown("Canvas/TaskHUD/TaskShow2/ProgressTxt"));
}

}  // namespace
}  // namespace qv::testing
