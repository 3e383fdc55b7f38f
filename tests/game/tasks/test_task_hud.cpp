// The in-level task HUD: when it shows, its icons' counts and ticks, and the pulse on progress.
#include "engine/core/transform.h"
#include "game/tasks/screens/task_hud.h"
#include "game/tasks/screens/task_show.h"
#include "tests/game/tasks/screen_fixture.h"

namespace game {
namespace {

using testing::ScreenTest;

// Tests drive the HUD through the event bus and the task manager, the same way a level does: an
// event shows or hides the root, and reported progress travels through the HUD to the icon of the
// matching slot.
class TaskHudTest : public ScreenTest {
protected:
    TaskShow* Icon(int idx, qv::GameObject* parent) {
        qv::GameObject* g = Child("Show", parent);
        auto* show = g->AddComponent<TaskShow>();
        show->taskIdx = idx;
        show->showIcon = Picture("Icon", g);
        show->showTick = Child("Tick", g);
        show->progressTxt = Label("Progress", g);
        return show;
    }
    TaskHUD* Hud() {
        qv::GameObject* root = Child("TaskHUD");
        auto* hud = root->AddComponent<TaskHUD>();
        // Icons go in by slot order, so taskShowList[i] is the icon with taskIdx i. They are
        // attached before the root is activated, so they are there when the HUD starts.
        for (int i = 0; i < 3; ++i)
            hud->taskShowList.push_back(Icon(i, root));
        root->SetActive(true);
        return hud;
    }
    void Post(GameEvent e) { EventManager::Instance()->PostNotification(e, nullptr); }
};

// Tasks are active from level 10 on. Levels 10 and 12 show the HUD on their event, while at level
// 9 the same event leaves it hidden.
TEST_F(TaskHudTest, ShowsForALevelOrTheCityOnlyWhileTasksAreActive) {
    struct Case {
        int level;
        GameEvent shownBy;
    } cases[] = {
        {10, GameEvent::OnLevelStart}, {12, GameEvent::OnSetInCity}, {9, GameEvent::OnLevelStart}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UserData d = Dealt({0, 0, 0});
        d.level = c.level;
        TaskManager* tasks = Begin(d);
        Record().SetLevel(c.level);
        // The level is written to the record first, then the manager's check is run afresh, so
        // that the level of this case decides whether tasks are active.
        tasks->isInit = false;
        tasks->checkTask();
        TaskHUD* hud = Hud();
        EXPECT_FALSE(hud->gameObject()->activeSelf()) << "hidden from the start";
        Post(c.shownBy);
        EXPECT_EQ(hud->gameObject()->activeSelf(), c.level >= 10);
        Post(GameEvent::OnLevelEnd);
        EXPECT_FALSE(hud->gameObject()->activeSelf());
        qv::Destroy(hud->gameObject());
        Seconds(1.0 / 60.0);
    }
}

// The count is set on the icon directly, without the manager, to test the drawing alone. Unlike
// the card, the icon doesn't cap it: 25 gives "25/10", though the text is hidden behind the tick
// by then.
TEST_F(TaskHudTest, IconsShowTheCountOrATick) {
    struct Case {
        int count;
        bool tick;
        const char* text;
    } cases[] = {{0, false, "0/10"}, {9, false, "9/10"}, {10, true, "10/10"}, {25, true, "25/10"}};
    Begin(Dealt({0, 0, 0}));
    qv::GameObject* root = Child("Root");
    TaskShow* show = Icon(2, root);
    root->SetActive(true);
    EXPECT_EQ(show->taskType, 3);
    EXPECT_EQ(show->taskCount, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        show->currentCount = c.count;
        show->SetState();
        EXPECT_EQ(show->showTick->activeSelf(), c.tick);
        EXPECT_EQ(show->progressTxt->gameObject()->activeSelf(), !c.tick);
        EXPECT_EQ(show->progressTxt->text, c.text);
    }
}

TEST_F(TaskHudTest, ReportedProgressReachesItsIconAndThePulseSettlesAtRest) {
    TaskManager* tasks = Begin(Dealt({0, 4, 0}));
    TaskHUD* hud = Hud();
    Post(GameEvent::OnLevelStart);
    TaskShow* second = hud->taskShowList[1].Get();
    EXPECT_EQ(second->progressTxt->text, "4/10");
    // A quick run of reports, each pulsing the icon before the last pulse ended.
    for (int i = 0; i < 5; ++i) {
        tasks->RunTask(2, 1);
        Seconds(0.05);
    }
    EXPECT_EQ(second->progressTxt->text, "9/10");
    EXPECT_EQ(hud->taskShowList[0]->progressTxt->text, "0/10") << "other slots untouched";
    // Long enough for the last pulse to end. The scale must come back to exactly 1; a pulse that
    // took its resting size from an icon still in mid-pulse would leave it enlarged.
    Seconds(0.5);
    qv::Vec3 scale = second->showIcon->transform()->localScale();
    EXPECT_FLOAT_EQ(scale.x, 1.f);
    EXPECT_FLOAT_EQ(scale.y, 1.f);
    // Takes the count from 9 to 12, past the requirement of 10, so the tick replaces the text.
    tasks->RunTask(2, 3);
    EXPECT_TRUE(second->showTick->activeSelf());
    EXPECT_FALSE(second->progressTxt->gameObject()->activeSelf());
}

TEST_F(TaskHudTest, ADestroyedHudLeavesNoListenerBehind) {
    TaskManager* tasks = Begin(Dealt({0, 0, 0}));
    EventManager* bus = EventManager::Instance();
    const int before = bus->ListenerCount(GameEvent::DoTask);
    TaskHUD* hud = Hud();
    // One listener serves the whole HUD: its three icons don't register for DoTask themselves.
    EXPECT_EQ(bus->ListenerCount(GameEvent::DoTask), before + 1);
    qv::Destroy(hud->gameObject());
    Seconds(1.0 / 60.0);
    EXPECT_EQ(bus->ListenerCount(GameEvent::DoTask), before);
    EXPECT_EQ(bus->ListenerCount(GameEvent::OnLevelStart), 0);
    // Run after the HUD is gone, since a listener left behind would pass the report to a destroyed
    // icon.
    tasks->RunTask(1, 1);  // reaches no destroyed icon
}

}  // namespace
}  // namespace game
