// The task list's cards: what a card shows for the saved progress, and finishing by ad.
#include <string>

#include "engine/ui/image.h"
#include "game/tasks/screens/task_card.h"
#include "game/tasks/screens/task_screen_tools.h"
#include "tests/game/tasks/screen_fixture.h"

namespace game {
namespace {

using testing::ScreenTest;

// Compares the four channels exactly, with no tolerance. That suits colours assigned straight from
// a constant; a colour reached by blending or fading could differ in the last bits and fail.
bool SameColor(const qv::Color& a, const qv::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Tests deal a set through Begin first and build the card afterwards, because a new card fills
// itself from the saved record as soon as it is activated. They then read its widgets directly.
class TaskCardTest : public ScreenTest {
protected:
    /// A card for slot `idx` with every widget it fills.
    Task* Card(int idx) {
        qv::GameObject* root = Child("Card");
        auto* card = root->AddComponent<Task>();
        card->taskIdx = idx;
        card->taskIcon = Picture("Icon", root);
        card->rewardIcon = Picture("RewardIcon", root);
        card->rewardBG = Picture("RewardBG", root);
        card->progressBar = Picture("Fill", root);
        card->rewardTick = Child("Tick", root);
        card->adBtn = Child("AdBtn", root);
        card->progressTxt = Label("Progress", root);
        card->rewardCount = Label("Reward", root);
        card->taskTxt = Label("Text", root);
        // Activation comes last. The tests read taskType and the texts right after this method
        // returns, so the card fills itself here and needs its slot index and widgets already in
        // place.
        root->SetActive(true);
        return card;
    }
};

// The text is built by replacing marks, not by a printf-style call. An intro with two marks shows
// the same count twice, one without a mark comes back unchanged, and a lone percent sign stays:
// "100%s%" with 7 gives "1007%".
TEST(TaskTextTest, EveryCountMarkIsReplaced) {
    struct Case {
        const char* intro;
        int count;
        const char* shown;
    } cases[] = {
        {"Collect %s gems", 30, "Collect 30 gems"},
        {"%s and %s", 5, "5 and 5"},
        {"%s", 1, "1"},
        {"No count here", 4, "No count here"},
        {"", 4, ""},
        {"100%s%", 7, "1007%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(task_screens::TaskText(c.intro, c.count), c.shown) << c.intro;
}

// The saved count may run past the requirement, but the card caps it for display. A saved 14
// against 10 gives currentCount 10, the text "10/10" and a fill of 1, while a saved 4 gives a fill
// of 0.4.
TEST_F(TaskCardTest, ShowsTheSavedProgressCappedAtTheRequirement) {
    struct Case {
        int saved;
        const char* progress;
        float fill;
        bool finished;
    } cases[] = {
        {0, "0/10", 0.f, false},
        {4, "4/10", 0.4f, false},
        {10, "10/10", 1.f, true},
        {14, "10/10", 1.f, true},  // reports may pass the requirement
    };
    Begin(Dealt({0, 0, 0}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // The count must be in the record before the card is made, since nothing later in the pass
        // asks the card to read it again.
        Record().SetTaskCount(c.saved, 0);
        Task* card = Card(0);
        EXPECT_EQ(card->taskType, 1);
        EXPECT_EQ(card->currentCount, std::min(c.saved, 10));
        EXPECT_EQ(card->progressTxt->text, c.progress);
        EXPECT_FLOAT_EQ(card->progressBar->fillAmount, c.fill);
        EXPECT_EQ(card->rewardTick->activeSelf(), c.finished);
        // Tick and ad button exclude each other: a finished task has nothing left for an ad to
        // finish.
        EXPECT_EQ(card->adBtn->activeSelf(), !c.finished);
        EXPECT_TRUE(
            SameColor(card->rewardBG->color, c.finished ? Task::kFinishedColor : Task::kOpenColor));
        EXPECT_EQ(card->taskTxt->text, "Task 10");
        EXPECT_EQ(card->rewardCount->text, "x 101");
        // The card is destroyed and a frame is run so that it is gone before the next pass builds
        // another one for the same slot.
        qv::Destroy(card->gameObject());
        Seconds(1.0 / 60.0);
    }
}

// In the dealt set a slot holds the type one above its index, so slots 0 and 1 give types 1 and 2.
// The two differ in reward kind, 0 for coins and 1 for money, and in amount, 101 and 102.
TEST_F(TaskCardTest, RewardIconFollowsTheRewardKind) {
    Begin(Dealt({0, 0, 0}));
    Task* coins = Card(0);  // type 1 pays coins
    Task* money = Card(1);  // type 2 pays money
    EXPECT_EQ(coins->taskInfo.rewardType, 0);
    EXPECT_EQ(money->taskInfo.rewardType, 1);
    EXPECT_EQ(money->rewardCount->text, "x 102");
}

// The click asks for the ad and the granted reward arrives within the same call, so the results
// can be checked at once. The count jumps from 0 to the required 10, and the payment goes to money
// alone because type 2 has reward kind 1.
TEST_F(TaskCardTest, AWatchedAdFinishesTheTaskAndPaysItOnce) {
    TaskManager* tasks = Begin(Dealt({3, 0, 0}));
    Task* card = Card(1);  // type 2: needs 10, pays 102 money
    const int money = Record().Money();
    const int coins = Record().Coins();
    // Drops any reports recorded during setup, so the emptiness check below speaks for the click
    // alone.
    doTasks.clear();

    card->ClickAD();
    ASSERT_EQ(ads->asked, std::vector<RewardType>{RewardType::Task_Progress});
    EXPECT_EQ(Record().GetTaskCount()[1], 10);
    EXPECT_EQ(Record().Money(), money + 102);
    EXPECT_EQ(Record().Coins(), coins);
    // The recorded banner holds the task type, the reward kind and the amount, in that order.
    EXPECT_EQ(banners, std::vector<std::string>{"finish 2 1 102"});
    EXPECT_EQ(tasks->finishedTask, 1);
    EXPECT_TRUE(doTasks.empty()) << "finishing by ad is not progress from play";
    EXPECT_EQ(card->progressTxt->text, "10/10");
    EXPECT_FLOAT_EQ(card->progressBar->fillAmount, 1.f);
    EXPECT_TRUE(card->rewardTick->activeSelf());
    EXPECT_FALSE(card->adBtn->activeSelf());

    // A second reward for the same card (a late callback) pays nothing more.
    card->ClickAD();
    // Paying again would bring the total to money + 204. The finished tally and the banner list
    // must stay at one for the same reason.
    EXPECT_EQ(Record().Money(), money + 102);
    EXPECT_EQ(tasks->finishedTask, 1);
    EXPECT_EQ(banners.size(), 1u);

    // The checks above read the live record. This one reads the stored copy, so some time is run
    // first to let the save happen.
    Seconds(0.1);
    EXPECT_EQ(Stored().currentTaskCount[1], 10) << "the finished count is saved";
}

// The slot starts partly done, at 3 of 10, so a refusal that reset the count would show up as well
// as one that completed it. The ad button stays so the player can try again.
TEST_F(TaskCardTest, ARefusedAdChangesNothing) {
    Begin(Dealt({3, 0, 0}));
    Task* card = Card(0);
    ads->grant = false;
    const int coins = Record().Coins();
    card->ClickAD();
    EXPECT_EQ(Record().GetTaskCount()[0], 3);
    EXPECT_EQ(Record().Coins(), coins);
    EXPECT_TRUE(banners.empty());
    EXPECT_TRUE(card->adBtn->activeSelf());
}

TEST_F(TaskCardTest, ANewSetRefreshesTheCardAndADestroyedCardStopsListening) {
    TaskManager* tasks = Begin(Dealt({10, 10, 0}));
    Task* card = Card(0);
    EXPECT_TRUE(card->rewardTick->activeSelf());
    EventManager* bus = EventManager::Instance();
    // Taken while the card is alive and compared as a difference, so other listeners of the same
    // event don't matter.
    const int listeners = bus->ListenerCount(GameEvent::OnTaskRefresh);

    tasks->PushNewTask();
    EXPECT_EQ(card->taskType, Record().CurrentTask()[0]);
    // Checks just the part before the requirement, because the new set may ask for a different
    // number.
    EXPECT_EQ(card->progressTxt->text.substr(0, 2), "0/");
    EXPECT_FALSE(card->rewardTick->activeSelf());

    qv::Destroy(card->gameObject());
    Seconds(1.0 / 60.0);
    EXPECT_EQ(bus->ListenerCount(GameEvent::OnTaskRefresh), listeners - 1);
    // Nothing is asserted after this call. A listener left behind would make the refresh run on a
    // destroyed card.
    tasks->PushNewTask();  // reaches no destroyed card
}

}  // namespace
}  // namespace game
