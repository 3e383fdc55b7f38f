/*
 * Runs the daily-task manager inside a small game world and checks what it deals, counts, pays and
 * saves. A test puts a player record in place with Store, starts the manager, reports progress
 * through RunTask and lets time pass with Seconds. It then compares the live Record, the saved
 * copy from Stored and what the fixture collected in refreshes, doTasks and banners. The record
 * has to be stored before StartTasks, because starting is when the manager decides whether to keep
 * the saved set or deal a new one. Tests with a table of cases rebuild the world and wipe the
 * preferences for each row, so no row inherits progress from the one before.
 */
#include <algorithm>
#include <fstream>
#include <set>

#include "engine/core/reflection_json.h"
#include "game/shop/shop_data.h"
#include "game/shop/shop_manager.h"
#include "game/shop/shop_save.h"
#include "tests/game/tasks/task_fixture.h"

namespace game {
namespace testing {

std::vector<std::string>* BannerRecorder::journal = nullptr;
QV_REFLECT(BannerRecorder) {}

namespace {

// A set drops repeats, so the sizes differ as soon as one value occurs twice: {5, 6, 5} gives 2
// against 3. An empty list counts as distinct.
bool Distinct(const std::vector<int>& v) {
    return std::set<int>(v.begin(), v.end()).size() == v.size();
}

TEST_F(TaskTest, NewSaveAtLevelTenGetsThreeDistinctTypesFromAFreshShuffle) {
    UserData d;  // a new record, its task day the default one
    d.level = 10;
    Store(d);
    TaskManager* tasks = StartTasks();
    ASSERT_NE(tasks, nullptr);

    EXPECT_TRUE(tasks->isInit);
    const std::vector<int> dealt = Record().CurrentTask();
    ASSERT_EQ(dealt.size(), 3u);
    EXPECT_TRUE(Distinct(dealt));
    for (int type : dealt) {
        EXPECT_GE(type, 1);
        EXPECT_LE(type, TaskManager::TOTAL_TASK);
    }
    // The other 16 types wait in the queue, each once; types 13 and 17, which play cannot
    // bring, are not among them.
    std::vector<int> all = Record().WaitTask();
    // Of the 21 types, two are left out and three are in the slots, which leaves 16.
    EXPECT_EQ(all.size(), 16u);
    // Putting the dealt types back and sorting makes the check independent of the shuffle. It
    // fails if a type was lost, or if it sits both in a slot and in the queue.
    all.insert(all.end(), dealt.begin(), dealt.end());
    std::sort(all.begin(), all.end());
    std::vector<int> expected;
    for (int type = 1; type <= TaskManager::TOTAL_TASK; ++type)
        if (type != 13 && type != 17) expected.push_back(type);
    EXPECT_EQ(all, expected);

    EXPECT_EQ(Record().TaskSet(), 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(Record().NewTask());
    EXPECT_EQ(Record().GetTaskCount(), (std::vector<int>{0, 0, 0}));
    // The choice within a type is random, so requirement and reward are worked out from the choice
    // the record holds. The manager's two arrays must agree with the record slot by slot.
    for (size_t i = 0; i < 3; ++i) {
        int choice = Record().CurrentTaskIdx()[i];
        EXPECT_TRUE(choice == 0 || choice == 1) << choice;
        EXPECT_EQ(tasks->taskTotalCount[i], Need(choice));
        EXPECT_EQ(tasks->taskReward[i], Reward(dealt[i], choice));
    }
    EXPECT_EQ(Record().data.loginDay, "5/10/2024") << "today, in the short date format";

    // One frame passes before the stored copy is read; the checks above looked at the record in
    // memory.
    Seconds(1.0 / 60);
    UserData saved = Stored();
    EXPECT_EQ(saved.currentTask, dealt);
    EXPECT_EQ(saved.taskSet, 1);
    EXPECT_EQ(saved.loginDay, "5/10/2024");
}

TEST_F(TaskTest, TheTaskFinishedPanelIsAChildOfTheManager) {
    Store(TodaysRecord());
    TaskManager* tasks = StartTasks();
    ASSERT_TRUE(tasks->taskFinish);
    EXPECT_EQ(tasks->taskFinish->name, "TaskFinish");
    EXPECT_EQ(tasks->taskFinish->transform()->parent(), tasks->transform());
    EXPECT_NE(tasks->taskFinish->GetComponent<BannerRecorder>(), nullptr);
}

// Slot 0 starts at 4 of 10, so a report of 15 jumps over the requirement instead of landing on it.
// The count becomes 4 + 15 = 19 and is not cut back to 10, yet the reward is paid once.
TEST_F(TaskTest, ReportsPastTheRequirementAreStoredAndPaidOnce) {
    UserData d = TodaysRecord();
    d.currentTask = {21, 2, 3};
    d.currentTaskIdx = {0, 0, 0};
    d.currentTaskCount = {4, 0, 0};
    Store(d);
    TaskManager* tasks = StartTasks();
    ASSERT_EQ(tasks->taskTotalCount[0], 10);

    tasks->RunTask(21, 15);
    EXPECT_EQ(Record().GetTaskCount()[0], 19) << "the count may pass the requirement";
    EXPECT_EQ(Record().Coins(), Reward(21, 0));
    EXPECT_EQ(Record().Money(), 0);
    EXPECT_EQ(doTasks, (std::vector<int>{0}));
    EXPECT_EQ(banners, (std::vector<std::string>{"finish 21 0 121"}));
    EXPECT_EQ(tasks->finishedTask, 1);

    // Neither report may leave a trace: the counts, the coins, the event list, the banners and
    // finishedTask are all compared with their values from before.
    tasks->RunTask(21, 5);  // already finished
    tasks->RunTask(5, 1);   // not a current type
    EXPECT_EQ(Record().GetTaskCount(), (std::vector<int>{19, 0, 0}));
    EXPECT_EQ(Record().Coins(), Reward(21, 0));
    EXPECT_EQ(doTasks, (std::vector<int>{0}));
    EXPECT_EQ(banners.size(), 1u);
    EXPECT_EQ(tasks->finishedTask, 1);

    // Progress short of the requirement counts but pays nothing; the money kind pays money.
    tasks->RunTask(2, 9);
    EXPECT_EQ(Record().GetTaskCount()[1], 9);
    EXPECT_EQ(doTasks, (std::vector<int>{0, 1}));
    // The report brings slot 1 from 9 to exactly 10, and the reward goes to money, while type 21
    // above paid coins.
    tasks->RunTask(2, 1);
    EXPECT_EQ(Record().Money(), Reward(2, 0));

    Seconds(1.0 / 60);
    EXPECT_EQ(Stored().currentTaskCount, (std::vector<int>{19, 10, 0}));
}

// Choice 0 asks 10 and choice 1 asks 20, so the record starts with slots 0 and 1 finished and slot
// 2 at 5 of 20. That is why finishedTask is already 2 before anything is reported.
TEST_F(TaskTest, ThirdFinishPaysThenTheBonusBannerAfterGameTimeThenBonusAndNewSetAfterRealTime) {
    UserData d = TodaysRecord();
    d.currentTask = {1, 2, 3};
    d.currentTaskIdx = {0, 0, 1};
    d.currentTaskCount = {10, 10, 5};
    d.taskSet = 3;
    d.waitTask = {7, 8, 9, 10};
    // The flag starts false so that finding it true at the end shows that dealing the next set
    // raised it.
    d.newTask = false;
    Store(d);
    TaskManager* tasks = StartTasks();
    EXPECT_EQ(tasks->finishedTask, 2);
    EXPECT_EQ(refreshes, 0);

    // 5 + 15 = 20 finishes the third task. Its own reward and banner come at once; the set bonus
    // has still to wait.
    tasks->RunTask(3, 15);
    EXPECT_EQ(Record().Coins(), Reward(3, 1));
    EXPECT_EQ(banners, (std::vector<std::string>{"finish 3 0 203"}));

    // The bonus banner waits for game time: a frozen game (an ad on screen) holds it back.
    qv::Time::SetTimeScale(0);
    Seconds(10);
    EXPECT_EQ(banners.size(), 1u);
    qv::Time::SetTimeScale(1);
    // The ten frozen seconds above count for nothing, so the wait is still whole here and 3.9
    // seconds of game time are not enough.
    Seconds(3.9);
    EXPECT_EQ(banners.size(), 1u);
    // Steps frame by frame and stops at the banner, so the next wait is measured from the frame it
    // appeared. Twelve frames are 0.2 seconds, which takes the total from 3.9 to at most 4.1.
    for (int frame = 0; frame < 12 && banners.size() == 1; ++frame)
        Seconds(1.0 / 60);
    EXPECT_EQ(banners.back(), "complete");
    EXPECT_EQ(refreshes, 0);

    // The bonus and the next set follow in real time, even with the game frozen, together.
    qv::Time::SetTimeScale(0);
    // The second wait is bracketed in the same way, 3.9 seconds and then 0.2 more, but with the
    // time scale at 0. A countdown in game time would not move here.
    Seconds(3.9);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(Record().TaskSet(), 3);
    EXPECT_EQ(Record().Money(), 0) << "paid with the next set";
    Seconds(0.2);
    // The bonus uses the number of the set just finished, 3, and not the 4 that the record holds
    // after the deal. With 4 it would come to 8.
    EXPECT_EQ(Record().Money(), 3 + 4) << "taskSet + 4";
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Record().TaskSet(), 4);
    // The first three queued types fill the slots in queue order, and 10 stays behind for a later
    // set.
    EXPECT_EQ(Record().CurrentTask(), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(Record().WaitTask(), (std::vector<int>{10}));
    EXPECT_EQ(Record().GetTaskCount(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(Record().NewTask());
    EXPECT_EQ(tasks->finishedTask, 0);
    EXPECT_EQ(Record().Money(), 7) << "the bonus is paid once";
    // The scale is set through a static call, so it is put back to normal speed before the test
    // ends.
    qv::Time::SetTimeScale(1);
}

// The saved counts 10, 12 and 20 meet the requirements 10, 10 and 20, so the manager starts with a
// complete set whose bonus is still owed. There is no wait before the banner this time, just the
// one before the next set. Money goes from 5 to 5 + 2 + 4 = 11.
TEST_F(TaskTest, SameDayWithAllThreeDoneShowsTheBonusAtOnceAndPaysItWithTheSetFourSecondsLater) {
    UserData d = TodaysRecord();
    d.currentTask = {1, 2, 3};
    d.currentTaskIdx = {0, 0, 1};
    d.currentTaskCount = {10, 12, 20};
    d.taskSet = 2;
    d.money = 5;
    Store(d);
    TaskManager* tasks = StartTasks();
    EXPECT_TRUE(tasks->isInit);
    EXPECT_EQ(Record().Money(), 5);
    EXPECT_EQ(Record().Coins(), 0) << "the tasks themselves were paid before";
    EXPECT_EQ(banners, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(refreshes, 0);

    Seconds(3.9);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(Record().Money(), 5);
    Seconds(0.2);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Record().TaskSet(), 3);
    EXPECT_TRUE(Distinct(Record().CurrentTask()));
    EXPECT_EQ(Record().Money(), 11);
}

// The bonus is owed from the banner until the next set is dealt, and the game closes inside that
// gap. The quick relaunch finds the finished set on the same day, while the other finds it on a
// later day, when the set is due for replacement anyway. Both have to end with one payment of 3 +
// 4 and set number 4.
TEST_F(TaskTest, ClosingTheGameBetweenTheBonusBannerAndTheNextSetPaysTheBonusOnce) {
    struct Case {
        const char* what;
        double secondsAway;  // before the next start
    } cases[] = {{"a quick relaunch", 1}, {"a relaunch the next day", 24 * 3600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old world goes before the preferences are wiped, so it cannot write its record into
        // the emptied store.
        world.reset();
        qv::Prefs::DeleteAll();
        // The clock is set again for each row because the relaunches below move it forward.
        now = DateTime::FromParts(2024, 5, 10, 9, 30);
        world = std::make_unique<qv::World>();
        UserData d = TodaysRecord();
        d.currentTask = {1, 2, 3};
        d.currentTaskIdx = {0, 0, 0};
        d.currentTaskCount = {10, 10, 9};
        d.taskSet = 3;
        Store(d);
        TaskManager* tasks = StartTasks();
        // 9 + 1 = 10 finishes the third task. Type 3 pays coins, so the money checked at the end
        // is the bonus alone.
        tasks->RunTask(3, 1);
        Seconds(TaskManager::kSetBonusDelay + 0.1);
        ASSERT_EQ(banners.back(), "complete");
        Seconds(1);
        // Closed inside the four seconds; started again, and again.
        for (int run = 0; run < 2; ++run) {
            world->Quit();
            world.reset();
            // The first restart comes after the row's time away, the second after one more second.
            // Two restarts are needed to catch a bonus that is paid anew at each start.
            now = now.AddSeconds(run == 0 ? c.secondsAway : 1);
            world = std::make_unique<qv::World>();
            StartTasks();
            Seconds(1);
        }
        // The whole delay passes once more, so a countdown that began again with the last start
        // has run out before the money is checked.
        Seconds(TaskManager::kNewSetDelay + 0.2);
        EXPECT_EQ(Record().Money(), 3 + 4) << "one bonus";
        EXPECT_EQ(Stored().money, 3 + 4);
        EXPECT_EQ(Record().TaskSet(), 4);
        EXPECT_EQ(Record().GetTaskCount(), (std::vector<int>{0, 0, 0}));
        // A "complete" left over from this row would satisfy the check of banners.back() in the
        // next one.
        banners.clear();
    }
}

// The boundary case: 9 + 1 lands on the requirement of 10, so reaching it has to be enough without
// passing it. The second report arrives at a count equal to the requirement and must be treated as
// late.
TEST_F(TaskTest, AReportThatReachesTheRequirementExactlyPaysOnceAndTheNextPaysNothing) {
    UserData d = TodaysRecord();
    d.currentTask = {1, 2, 3};
    d.currentTaskIdx = {0, 0, 0};
    d.currentTaskCount = {9, 0, 0};
    Store(d);
    TaskManager* tasks = StartTasks();
    tasks->RunTask(1, 1);
    EXPECT_EQ(Record().GetTaskCount()[0], 10);
    EXPECT_EQ(Record().Coins(), Reward(1, 0));
    EXPECT_EQ(tasks->finishedTask, 1);
    tasks->RunTask(1, 1);
    EXPECT_EQ(Record().GetTaskCount()[0], 10) << "a finished task counts no further";
    EXPECT_EQ(Record().Coins(), Reward(1, 0));
    EXPECT_EQ(tasks->finishedTask, 1) << "the set bonus must not start early";
    EXPECT_EQ(banners.size(), 1u);
}

TEST_F(TaskTest, OnlyChoicesThePlayerCanStillReachAreDealtAndUnreportedTypesNever) {
    // Two body-size buildings of 60 and 150; what is left to pay decides the choices of 18
    // (this table asks 10 or 20).
    std::ofstream(root / "assets/Resources/BuildData.json")
        << R"({"BuildLockList": [{"name": "Gym", "consumeType": 1, "consumeNum": 60},)"
        << R"( {"name": "Pool", "consumeType": 2, "consumeNum": 150}]})";
    // The Gym has 60 - 55 = 5 left to pay and the Pool 150 less its grade. At grade 135 that makes
    // 5 + 15 = 20, just enough for choice 1; at 136 it is 19, so choice 0 alone is left. At 145 it
    // is 10, still enough for choice 0, and at 146 it is 9, too little for either.
    struct Case {
        int poolGrade;
        bool dealt;
        int highestChoice;
    } cases[] = {{0, true, 1}, {135, true, 1}, {136, true, 0}, {145, true, 0}, {146, false, 0}};
    for (const Case& c : cases) {
        // The choice is drawn at random, so a single run could pick an allowed one by luck. Six
        // seeds per row give a choice that is out of reach more chances to show up.
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(::testing::Message() << "pool " << c.poolGrade << " seed " << seed);
            world.reset();
            qv::Prefs::DeleteAll();
            qv::Random::Seed(seed);
            world = std::make_unique<qv::World>();
            UserData d;  // a new day
            d.level = 10;
            // Type 18 heads the queue, so it is dealt whenever it can be finished. Type 17 comes
            // next and has to be passed over, and 2, 4 and 6 are enough to fill the slots without
            // 18.
            d.waitTask = {18, 17, 2, 4, 6};
            d.buildNameList = {"Gym", "Pool"};
            d.buildGradeList = {55, c.poolGrade};
            Store(d);
            StartTasks();
            const std::vector<int> dealt = Record().CurrentTask();
            EXPECT_EQ(std::count(dealt.begin(), dealt.end(), 17), 0);
            // The skipped 17 is dropped for good and does not go back into the queue, unlike 18
            // below, which may become possible again.
            EXPECT_EQ(std::count(Record().WaitTask().begin(), Record().WaitTask().end(), 17), 0);
            auto at = std::find(dealt.begin(), dealt.end(), 18);
            ASSERT_EQ(at != dealt.end(), c.dealt);
            if (c.dealt) {
                // The slots and their choices are parallel lists, so the position of 18 among the
                // dealt types also finds its choice.
                EXPECT_LE(Record().CurrentTaskIdx()[size_t(at - dealt.begin())], c.highestChoice);
            } else {
                EXPECT_EQ(dealt, (std::vector<int>{2, 4, 6}));
                EXPECT_EQ(Record().WaitTask(), std::vector<int>{18}) << "waits for a later set";
            }
        }
    }
}

TEST_F(TaskTest, AHatOrSkinTaskAsksNoMoreLooksThanAreLeftToUnlock) {
    // This table asks 1 or 2 hats (7) and skins (14); the catalogue holds twelve of each.
    WriteTable({{7, {1, 2}}, {14, {1, 2}}});
    std::ofstream(root / "assets/Resources/ShopData.json") << "{}";
    qv::Resources::RegisterDataAsset<ShopData>();
    // Clearing the cache keeps data loaded before from standing in for the files just written.
    qv::Resources::ClearCache();
    // With twelve looks of a kind, owning 10 leaves 2 and allows both choices; owning 11 leaves 1,
    // enough for choice 0; owning 12 leaves nothing to ask for. In the repeat rows the save lists
    // twelve entries but eleven different looks, so one is still to be had and the task must be
    // dealt.
    struct Case {
        int type;
        int owned;    // looks 0..owned-1 of the type's kind
        bool repeat;  // look 0 recorded twice, as a look gained twice is
        bool dealt;
        int highestChoice;
    } cases[] = {
        {7, 10, false, true, 1},  {7, 11, false, true, 0},   {7, 11, true, true, 0},
        {7, 12, false, false, 0}, {14, 10, false, true, 1},  {14, 11, false, true, 0},
        {14, 11, true, true, 0},  {14, 12, false, false, 0},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(::testing::Message()
                         << "type " << c.type << " owned " << c.owned
                         << (c.repeat ? " with a repeat" : "") << " seed " << seed);
            world.reset();
            qv::Prefs::DeleteAll();
            qv::Random::Seed(seed);
            world = std::make_unique<qv::World>();
            ShopSave shop;
            const std::string kind = c.type == 7 ? "hat" : "skin";
            for (int i = 0; i < c.owned; ++i)
                shop.owned.push_back(kind + std::to_string(i));
            if (c.repeat) shop.owned.push_back(kind + "0");
            // The shop's save has its own preference key and must be in place before the manager
            // starts, because the number of looks left affects the first deal.
            qv::Prefs::SetString(ShopManager::SAVE_NAME, qv::RecordToJson(shop));
            UserData d;  // a new day
            d.level = 10;
            d.waitTask = {c.type, 2, 4, 6};
            Store(d);
            StartTasks();
            const std::vector<int> dealt = Record().CurrentTask();
            auto at = std::find(dealt.begin(), dealt.end(), c.type);
            ASSERT_EQ(at != dealt.end(), c.dealt);
            if (c.dealt) {
                EXPECT_LE(Record().CurrentTaskIdx()[size_t(at - dealt.begin())], c.highestChoice);
            } else {
                EXPECT_EQ(dealt, (std::vector<int>{2, 4, 6}));
                EXPECT_EQ(Record().WaitTask(), std::vector<int>{c.type}) << "waits";
            }
        }
    }
}

// A record written by a build that still dealt type 17 (nothing reports it), started again the
// same day: the open slot of that type gets a finishable task in its place; the other slots,
// the queue's order and every other member are kept.
TEST_F(TaskTest, AnOldRecordsOpenSlotOfATypeNothingReportsIsReplacedAndNothingElseLost) {
    // The record carries today's date, so the set is kept and the manager repairs single slots.
    // With an older day the whole set would be replaced and there would be nothing to compare.
    const std::string today = now.ToShortDateString();
    auto record = [&](const std::string& slots) {
        return R"({"vip": false, "firstOpen": false, "rateShowed": true, "coins": 1234,)"
               R"( "money": 56, "level": 14, "currentSkin": "skin3", "ownedSkins": ["skin3"],)"
               R"( "skinProgress": 0.45, "unlockSkinIndex": 2, "keyAmount": 1, "tall_lv": 3,)"
               R"( "weight_lv": 2, "speed_lv": 1, "buildNameList": ["Bakery", "Cafe"],)"
               R"( "buildGradeList": [150, 40], )" +
               slots +
               R"(, "disableTask": [7], "waitTask": [17, 7, 12, 2, 20, 8], "taskSet": 3,)"
               R"( "loginDay": ")" +
               today + R"(", "newTask": false})";
    };
    struct Case {
        const char* name;
        std::string slots;
        std::vector<bool> replaced;
    } cases[] = {
        {"first slot open",
         R"("currentTask": [17, 5, 9], "currentTaskCount": [0, 3, 1],)"
         R"( "currentTaskIdx": [1, 0, 1])",
         {true, false, false}},
        {"last slot open with progress",
         R"("currentTask": [5, 9, 17],)"
         R"( "currentTaskCount": [3, 1, 1],)"
         R"( "currentTaskIdx": [0, 1, 0])",
         {false, false, true}},
        // Finished for an ad: it counts towards the set and stays.
        {"finished",
         R"("currentTask": [17, 5, 9], "currentTaskCount": [10, 3, 1],)"
         R"( "currentTaskIdx": [0, 0, 1])",
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        qv::Prefs::DeleteAll();
        world = std::make_unique<qv::World>();
        const std::string text = record(c.slots);
        // Reading the same text into a second record gives the values to compare with after the
        // start.
        UserData before;
        ASSERT_TRUE(UserData::FromJson(text, before)) << "the fixture reads as a record";
        qv::Prefs::SetString(Profile::SAVE_NAME, text);
        TaskManager* tasks = StartTasks();
        ASSERT_TRUE(tasks->isInit);
        Seconds(1.0 / 60);
        const UserData after = Stored();
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            if (!c.replaced[i]) {
                EXPECT_EQ(after.currentTask[i], before.currentTask[i]);
                EXPECT_EQ(after.currentTaskCount[i], before.currentTaskCount[i]);
                EXPECT_EQ(after.currentTaskIdx[i], before.currentTaskIdx[i]);
                continue;
            }
            // The next queued type that is neither disabled nor already in the set.
            EXPECT_EQ(after.currentTask[i], 12);
            EXPECT_EQ(after.currentTaskCount[i], 0);
            EXPECT_EQ(tasks->taskTotalCount[i],
                      tasks->GetTaskRequireCount(12, after.currentTaskIdx[i]));
            // A requirement of kUnreachable would mean that the new task could not be finished
            // either.
            EXPECT_LT(tasks->taskTotalCount[i], TaskManager::kUnreachable);
        }
        const bool anyReplaced = std::count(c.replaced.begin(), c.replaced.end(), true) > 0;
        // The entries passed over on the way to 12 leave the queue along with it, so 2, 20, 8
        // remain. With no slot to replace, the queue is not touched, even though it still names 17
        // and the disabled 7.
        const std::vector<int> queue =
            anyReplaced ? std::vector<int>{2, 20, 8} : std::vector<int>{17, 7, 12, 2, 20, 8};
        EXPECT_EQ(after.waitTask, queue);
        // The "finished" row is the one case with a count of 10 in slot 0, so it alone starts with
        // one finished task.
        EXPECT_EQ(tasks->finishedTask, after.currentTaskCount[0] >= 10 ? 1 : 0);
        EXPECT_TRUE(banners.empty());
        // Everything else as it was.
        UserData rest = after;
        rest.currentTask = before.currentTask;
        rest.currentTaskCount = before.currentTaskCount;
        rest.currentTaskIdx = before.currentTaskIdx;
        rest.waitTask = before.waitTask;
        EXPECT_EQ(rest.ToJson(), before.ToJson());
    }
}

// Whether the saved set survives initialising, by the stored task day. Today is 5/10/2024.
TEST_F(TaskTest, ALaterCalendarDayOrAnUnreadableDayReplacesTheSet) {
    // The calendar date decides, not the hours gone by: at 0:59 on the 10th a record from the 9th
    // is already old. A day that cannot be read counts as past, so a damaged record gets a new set
    // and is not stuck with its old one.
    struct Case {
        const char* loginDay;
        int hour;
        bool newSet;
    } cases[] = {
        {"5/10/2024", 9, false},   // the same day
        {"5/10/2024", 23, false},  // late the same day
        {"5/9/2024", 0, true},     // just after midnight, the day after
        {"5/9/2024", 9, true},
        {"2023-7-3", 9, true},    // the new record's default day
        {"5/11/2024", 9, false},  // a day ahead (the clock was set back): kept
        {"10.5.2024", 9, true},   // not the device's format: treated as a past day
        {"", 9, true},
        {"13/40/2024", 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loginDay) + " at " + std::to_string(c.hour));
        world.reset();
        qv::Prefs::DeleteAll();
        // The refresh count belongs to the fixture and would otherwise carry over from the row
        // before.
        refreshes = 0;
        now = DateTime::FromParts(2024, 5, 10, c.hour, 59);
        world = std::make_unique<qv::World>();
        UserData d = TodaysRecord();
        d.loginDay = c.loginDay;
        d.currentTask = {4, 5, 6};
        d.currentTaskCount = {3, 0, 0};
        d.taskSet = 2;
        d.waitTask = {11, 12, 14};
        Store(d);
        StartTasks();
        if (c.newSet) {
            EXPECT_EQ(Record().CurrentTask(), (std::vector<int>{11, 12, 14}));
            EXPECT_EQ(Record().GetTaskCount(), (std::vector<int>{0, 0, 0}));
            EXPECT_EQ(Record().TaskSet(), 3);
            EXPECT_EQ(refreshes, 1);
        } else {
            EXPECT_EQ(Record().CurrentTask(), (std::vector<int>{4, 5, 6}));
            EXPECT_EQ(Record().GetTaskCount(), (std::vector<int>{3, 0, 0}));
            EXPECT_EQ(Record().TaskSet(), 2);
            EXPECT_EQ(refreshes, 0);
        }
        // Today's date is written even where the set was kept. For the record dated a day ahead
        // this brings the day back to the 10th, so that the 11th counts as a new day again.
        EXPECT_EQ(Record().data.loginDay, "5/10/2024");
    }
}

// Level 10 opens the tasks, and 9 is the last level without them. Starting the manager at 9 leaves
// isInit false, and checkTask has to find the level reached before it deals the first set.
TEST_F(TaskTest, BelowLevelTenNothingCountsUntilALevelLoadAtTen) {
    UserData d;
    d.level = 9;
    Store(d);
    TaskManager* tasks = StartTasks();
    EXPECT_FALSE(tasks->isInit);
    EXPECT_EQ(Record().TaskSet(), 0);
    EXPECT_EQ(refreshes, 0);

    // The default slots hold type 1; reports of it change nothing.
    tasks->RunTask(1, 50);
    EXPECT_EQ(Record().GetTaskCount(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(doTasks.empty());
    EXPECT_EQ(Record().Coins(), 0);
    tasks->checkTask();
    EXPECT_FALSE(tasks->isInit);

    // Raising the level does not deal anything by itself; the set appears with the checkTask call
    // that follows.
    Record().SetLevel(10);
    tasks->checkTask();
    EXPECT_TRUE(tasks->isInit);
    EXPECT_EQ(Record().TaskSet(), 1);
    tasks->checkTask();  // once initialised, later level loads deal nothing
    EXPECT_EQ(Record().TaskSet(), 1);
    EXPECT_EQ(refreshes, 1);

    // A report while the record says level 9 again is ignored.
    int type = Record().CurrentTask()[0];
    Record().SetLevel(9);
    // isInit is still true at this point, so RunTask has to look at the level itself.
    tasks->RunTask(type, 1);
    EXPECT_EQ(Record().GetTaskCount()[0], 0);
}

TEST_F(TaskTest, DisabledTypesNeverReturn) {
    UserData d;
    d.level = 10;
    d.disableTask = {3, 18, 21};
    d.waitTask = {3, 5, 18, 5, 6, 21, 7};  // the queue still names some of them
    Store(d);
    TaskManager* tasks = StartTasks();
    // From the queue 3, 5, 18, 5, 6, 21, 7 the disabled types drop out and the second 5 is passed
    // over as already in the set, which leaves 5, 6, 7.
    EXPECT_EQ(Record().CurrentTask(), (std::vector<int>{5, 6, 7}));

    tasks->SetTaskDisable(18);  // already disabled: not listed twice
    // Type 7 is in the running set when it is disabled. It may be finished there, and the ban
    // applies from the next deal on.
    tasks->SetTaskDisable(7);
    EXPECT_EQ(Record().DisableTask(), (std::vector<int>{3, 18, 21, 7}));

    // Finish set after set, through several reshuffles of the queue.
    std::set<int> seen;
    for (int set = 0; set < 12; ++set) {
        std::vector<int> current = Record().CurrentTask();
        EXPECT_TRUE(Distinct(current));
        for (int type : current) {
            seen.insert(type);
            if (set > 0) {
                EXPECT_NE(type, 7) << "disabled after the first set";
            }
            // 1000 is far beyond either requirement, so one report finishes the task whatever its
            // choice.
            tasks->RunTask(type, 1000);
        }
        // Two waits of about four seconds follow each other, to the banner and then to the next
        // set, so 8.1 seconds cover both.
        Seconds(8.1, 0.05);
        // The first deal made this set 1, so after the round with index 0 the number is 2. A
        // mismatch ends the test, since later rounds would be reporting on the wrong set.
        ASSERT_EQ(Record().TaskSet(), set + 2);
    }
    for (int type : {3, 18, 21})
        EXPECT_EQ(seen.count(type), 0u) << type;
    for (int type : Record().WaitTask())
        for (int disabled : Record().DisableTask())
            EXPECT_NE(type, disabled);
    EXPECT_EQ(seen.count(17), 0u) << "nothing reports type 17: never dealt";
    EXPECT_EQ(seen.count(13), 0u) << "no level holds a weight booster: never dealt";
    // 21 types less 3, 18, 21, 13 and 17 make 16. Type 7 is among them because it was played in
    // the first set.
    EXPECT_EQ(seen.size(), 16u) << "every allowed type comes round";
}

TEST_F(TaskTest, ARestartOnTheSameDayKeepsTheSavedSet) {
    UserData d;
    d.level = 12;
    Store(d);
    TaskManager* tasks = StartTasks();
    std::vector<int> dealt = Record().CurrentTask();
    // Three reports fall short of the lower requirement of 10, so the restart has an unfinished
    // count to bring back.
    tasks->RunTask(dealt[1], 3);
    world->Quit();
    world.reset();

    // The first start already raised these counters, so they are cleared to show what the second
    // start does.
    refreshes = 0;
    doTasks.clear();
    now = now.AddSeconds(3600);
    world = std::make_unique<qv::World>();
    // The earlier pointer went with the old world, so it has to be taken anew before it is used.
    tasks = StartTasks();
    EXPECT_TRUE(tasks->isInit);
    EXPECT_EQ(Record().CurrentTask(), dealt);
    EXPECT_EQ(Record().GetTaskCount()[1], 3);
    EXPECT_EQ(Record().TaskSet(), 1);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(tasks->finishedTask, 0);
}

TEST_F(TaskTest, TaskInfoComesFromTheTableRowOfTheType) {
    Store(TodaysRecord());
    TaskManager* tasks = StartTasks();
    TaskInfo info = tasks->GetTaskInfo(6, 1);
    EXPECT_EQ(info.taskCount, 20);
    EXPECT_EQ(info.rewardCount, Reward(6, 1));
    EXPECT_EQ(info.rewardType, 1);
    EXPECT_EQ(info.taskIntro, "Task %s");
    // Type 21 is the last row of the table. The pairs below step just outside it on every side,
    // types 0 and 22 and choices -1 and 2, and must give kUnreachable.
    EXPECT_EQ(tasks->GetTaskRequireCount(21, 0), 10);
    // Outside the table nothing can be finished.
    for (auto [type, choice] : {std::pair{0, 0}, {22, 0}, {5, 2}, {5, -1}})
        EXPECT_EQ(tasks->GetTaskRequireCount(type, choice), TaskManager::kUnreachable)
            << type << " " << choice;
}

TEST_F(TaskTest, ASavedChoiceOutsideTheTableNeverFinishes) {
    UserData d = TodaysRecord();
    d.currentTask = {1, 2, 3};
    d.currentTaskIdx = {5, 0, 0};  // a record from a longer table
    Store(d);
    TaskManager* tasks = StartTasks();
    // The saved choice 5 has no entry in the table, so its requirement is kUnreachable and even a
    // million reports must not finish the task.
    tasks->RunTask(1, 1000000);
    EXPECT_EQ(Record().Coins(), 0);
    EXPECT_TRUE(banners.empty());
    EXPECT_EQ(tasks->finishedTask, 0);
}

}  // namespace
}  // namespace testing
}  // namespace game
