// The task-finished panel: its banners' texts, their slide in and out, and the ads that pay a
// reward once more.
#include "game/tasks/screens/task_finish.h"
#include "tests/game/tasks/screen_fixture.h"

namespace game {
namespace {

using testing::ScreenTest;

// A test shows a banner with ShowFinish or ShowComplete, then either runs time to follow its slide
// or clicks its ad button to follow the payment. Both banners belong to one panel but have their
// own group, texts and button.
class TaskFinishTest : public ScreenTest {
protected:
    // The height at which a banner waits out of use. It is not zero, so a slide that ended at a
    // fixed height instead of one relative to the start would be caught.
    static constexpr float kRest = 40;

    TaskFinish* Panel() {
        qv::GameObject* root = Child("TaskFinish");
        auto* panel = root->AddComponent<TaskFinish>();
        panel->finishGroup = Banner("FinishGroup", root);
        panel->completeGroup = Banner("CompleteGroup", root);
        qv::GameObject* finish = panel->finishGroup->gameObject();
        qv::GameObject* complete = panel->completeGroup->gameObject();
        panel->finishIcon = Picture("Icon", finish);
        panel->rewardIcon = Picture("RewardIcon", finish);
        panel->adIcon = Picture("AdIcon", finish);
        panel->rewardValue = Label("RewardValue", finish);
        panel->adValue = Label("AdValue", finish);
        panel->adBtn = Child("AdBtn", finish)->AddComponent<qv::Button>();
        panel->completeValue = Label("CompleteValue", complete);
        panel->adCompleteValue = Label("AdCompleteValue", complete);
        panel->adCompleteBtn = Child("AdCompleteBtn", complete)->AddComponent<qv::Button>();
        // The groups must be wired and placed before this, as the panel takes finishStartY from
        // the banner's position and the slides are measured from it.
        root->SetActive(true);
        return panel;
    }
    // The x of 12 is there so that tests can see that a slide moves the banner in y and leaves x
    // alone.
    static qv::RectTransform* Banner(const char* name, qv::GameObject* parent) {
        auto* rect = Child(name, parent)->AddComponent<qv::RectTransform>();
        rect->anchoredPosition = {12, kRest};
        return rect;
    }
};

TEST_F(TaskFinishTest, AFinishedTaskBannerShowsTheRewardAndTwiceItForTheAd) {
    Begin(Dealt({0, 0, 0}));
    TaskFinish* panel = Panel();
    EXPECT_FLOAT_EQ(panel->finishStartY, kRest);
    // Switched off by hand so that the last check proves ShowFinish turns the button on again.
    panel->adBtn->interactable = false;
    panel->ShowFinish(5, 1, 35);
    EXPECT_EQ(panel->rewardValue->text, "x 35");
    // The ad value is the total with the ad, 2 * 35 = 70: the reward itself and the same amount
    // once more.
    EXPECT_EQ(panel->adValue->text, "x 70");
    EXPECT_EQ(panel->rewardType, 1);
    EXPECT_EQ(panel->rewardCount, 35);
    EXPECT_TRUE(panel->adBtn->interactable);
}

TEST_F(TaskFinishTest, TheSetBannerShowsTheSetBonus) {
    Begin(Dealt({0, 0, 0}));  // set 3: the bonus is 7
    TaskFinish* panel = Panel();
    panel->ShowComplete();
    EXPECT_EQ(panel->completeValue->text, "x 7");
    EXPECT_EQ(panel->adCompleteValue->text, "x 14");
    EXPECT_TRUE(panel->adCompleteBtn->interactable);
}

// Measured from the show call, the banner is down at 0.6 s, still down at 4.4 s and back at rest
// by 5.3 s. Down means a smaller y, hence the subtraction. Changing the slide or hold times must
// keep these three moments true.
TEST_F(TaskFinishTest, BannersDropInHoldFourSecondsAndGoBack) {
    Begin(Dealt({0, 0, 0}));
    TaskFinish* panel = Panel();
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "set banner" : "task banner");
        qv::RectTransform* group = complete ? panel->completeGroup.Get() : panel->finishGroup.Get();
        if (complete)
            panel->ShowComplete();
        else
            panel->ShowFinish(1, 0, 10);
        Seconds(0.6);
        EXPECT_FLOAT_EQ(group->anchoredPosition.y, kRest - TaskFinish::kSlideDistance);
        EXPECT_FLOAT_EQ(group->anchoredPosition.x, 12);
        Seconds(3.8);
        EXPECT_FLOAT_EQ(group->anchoredPosition.y, kRest - TaskFinish::kSlideDistance);
        Seconds(0.9);
        EXPECT_FLOAT_EQ(group->anchoredPosition.y, kRest);
    }
}

// The second call comes at 3 s, and the checks fall at 3.6, 6.1 and 8.6 s. Left alone, the first
// banner would be back by 5.3 s, so being down at 6.1 s shows that its pending exit was dropped.
// At 8.6 s the second banner has had 5.6 s and must be gone.
TEST_F(TaskFinishTest, ABannerShownAgainWhileUpStartsOverAndStillLeaves) {
    Begin(Dealt({0, 0, 0}));
    TaskFinish* panel = Panel();
    panel->ShowFinish(1, 0, 10);
    Seconds(3);
    panel->ShowFinish(2, 1, 20);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(panel->finishGroup->anchoredPosition.y, kRest - TaskFinish::kSlideDistance);
    Seconds(2.5);  // the first banner's hold would have ended by now
    EXPECT_FLOAT_EQ(panel->finishGroup->anchoredPosition.y, kRest - TaskFinish::kSlideDistance);
    Seconds(2.5);
    EXPECT_FLOAT_EQ(panel->finishGroup->anchoredPosition.y, kRest);
}

// The reward kind picks the currency, 0 for coins and 1 for money, and the other balance must not
// move. The second pass also shows that a new banner can be paid for after the first one's ad was
// used.
TEST_F(TaskFinishTest, TheAdPaysTheSameRewardAgainOnceUntilTheNextBanner) {
    struct Case {
        int kind;
        int coins, money;  // what the ad adds
    } cases[] = {{0, 40, 0}, {1, 0, 40}};
    Begin(Dealt({0, 0, 0}));
    TaskFinish* panel = Panel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        panel->ShowFinish(1, c.kind, 40);
        // Balances are read after the banner is shown, so the difference is what the ad alone
        // adds.
        const int coins = Record().Coins(), money = Record().Money();
        ads->asked.clear();
        panel->ClickAD();
        EXPECT_EQ(ads->asked, std::vector<RewardType>{RewardType::Task_Finish});
        EXPECT_EQ(Record().Coins(), coins + c.coins);
        EXPECT_EQ(Record().Money(), money + c.money);
        // The button goes off once the ad has paid, which keeps one banner from paying out
        // repeatedly.
        EXPECT_FALSE(panel->adBtn->interactable);
    }
}

TEST_F(TaskFinishTest, TheSetAdPaysTheSetBonusInMoney) {
    Begin(Dealt({0, 0, 0}));
    TaskFinish* panel = Panel();
    panel->ShowComplete();
    const int money = Record().Money();
    panel->ClickComplete();
    // The banner reads "x 14" for both payments together, but the ad itself adds just the bonus of
    // 7.
    EXPECT_EQ(Record().Money(), money + 7);
    EXPECT_FALSE(panel->adCompleteBtn->interactable);
    ads->grant = false;
    // Showing the banner again makes the button usable again, and the refused ad must leave it so.
    // The balance stays at the 7 from the first ad.
    panel->ShowComplete();
    panel->ClickComplete();
    EXPECT_EQ(Record().Money(), money + 7) << "a refused ad pays nothing";
    EXPECT_TRUE(panel->adCompleteBtn->interactable);
}

TEST_F(TaskFinishTest, TheSetAdPaysTheBonusShownEvenWhenTheNextSetArrivesDuringTheAd) {
    Begin(Dealt({0, 0, 0}));
    TaskFinish* panel = Panel();
    panel->ShowComplete();
    EXPECT_EQ(panel->completeValue->text, "x 7");
    const int money = Record().Money();
    // Set 4 has a bonus of 8, so working out the payment from the current set at this point would
    // give money + 8. The panel has to pay the amount it held when the banner was shown.
    Record().SetTaskSet(Record().TaskSet() + 1);  // the next set is dealt while the ad plays
    panel->ClickComplete();
    EXPECT_EQ(Record().Money(), money + 7);
}

}  // namespace
}  // namespace game
