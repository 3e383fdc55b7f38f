// The task list's root and the menu button's badge.
#include "game/tasks/screens/task_button.h"
#include "game/tasks/screens/task_scene.h"
#include "tests/game/tasks/screen_fixture.h"

namespace game {
namespace {

using testing::ScreenTest;

// Both screens follow the record's new-set flag from opposite sides: opening the list clears it,
// and the menu button's badge shows it.
class TaskListTest : public ScreenTest {
protected:
    TaskScene* List() {
        qv::GameObject* root = Child("DailyCanvas");
        auto* list = root->AddComponent<TaskScene>();
        list->setTxt = Label("SetTxt", root);
        list->bonusCount = Label("BonusCount", root);
        root->SetActive(true);
        return list;
    }
    TaskButton* MenuButton() {
        qv::GameObject* root = Child("TaskButton");
        auto* button = root->AddComponent<TaskButton>();
        button->newTip = Child("NewTip", root);
        // Hidden before the button is activated, so a visible badge has to come from the button
        // itself.
        button->newTip->SetActive(false);
        root->SetActive(true);
        return button;
    }
};

// Opening is enough to clear the flag; no click is needed. The stored copy is checked after a
// short run of time, because the live record alone wouldn't prove the save.
TEST_F(TaskListTest, OpeningTheListShowsTheSetAndMarksItSeen) {
    Begin(Dealt({0, 0, 0}));
    TaskScene* list = List();
    EXPECT_EQ(list->taskSet, 3);
    EXPECT_EQ(list->setTxt->text, "MISSION SET 3");
    EXPECT_EQ(list->bonusCount->text, "x7");
    EXPECT_FALSE(Record().NewTask());
    Seconds(0.1);
    EXPECT_FALSE(Stored().newTask) << "saved";
}

// The open list redraws on the refresh, going from set 3 with bonus 7 to set 4 with bonus 8. The
// order inside PushNewTask matters: were the flag set before the refresh, the list could clear it
// again.
TEST_F(TaskListTest, ANewSetWhileTheListIsOpenShowsAtOnceYetStaysUnseen) {
    TaskManager* tasks = Begin(Dealt({0, 0, 0}));
    TaskScene* list = List();
    tasks->PushNewTask();
    EXPECT_EQ(list->setTxt->text, "MISSION SET 4");
    EXPECT_EQ(list->bonusCount->text, "x8");
    EXPECT_TRUE(Record().NewTask()) << "the manager marks the set after its refresh";
}

TEST_F(TaskListTest, TheBadgeShowsAnUnseenSetAndEveryNewOne) {
    for (bool unseen : {true, false}) {
        SCOPED_TRACE(unseen);
        UserData d = Dealt({0, 0, 0});
        d.newTask = unseen;
        TaskManager* tasks = Begin(d);
        Record().SetNewTask(unseen);
        TaskButton* button = MenuButton();
        EXPECT_EQ(button->newTip->activeSelf(), unseen);
        // Turned off by hand, because in the unseen case the badge is already on and the next
        // check would pass without the new set doing anything.
        button->newTip->SetActive(false);
        tasks->PushNewTask();
        EXPECT_TRUE(button->newTip->activeSelf());
        qv::Destroy(button->gameObject());
        Seconds(1.0 / 60.0);
    }
}

}  // namespace
}  // namespace game
