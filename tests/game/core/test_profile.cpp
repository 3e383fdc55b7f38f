/*
 * Covers the player's record from loading to clearing: defaults, damaged or out-of-range text,
 * change events, and when the record is written. The profile loads its text from Prefs when a
 * world first asks for it, so tests store the text before calling Instance and make a new world to
 * play a new run of the app. Setters only raise needSave; the next frame does the writing, while
 * pause and quit write at once. A fake shop supplies ownership, prices and the guide state that
 * the profile reads and changes.
 */
#include <fstream>
#include <functional>
#include <set>

#include "game/core/event_manager.h"
#include "game/core/profile.h"
#include "game/core/shop_link.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreTest;

// Stands in for the shop: owns what the test says and records the guide state.
struct FakeShop : ShopLink {
    std::set<std::string> owned;
    // The default keeps the guide from starting in tests that set money for other reasons.
    int lowMoneyPrice = kNothingForSale;
    int guide = 0;
    bool unlocked = false;
    int GetLowMoneyPrice() override { return lowMoneyPrice; }
    bool Owned(const std::string& id) override { return owned.count(id) > 0; }
    int ItemShopGuideState() override { return guide; }
    void SetItemShopGuideState(int s) override { guide = s; }
    bool ItemShopUnlocked() override { return unlocked; }
};

class ProfileTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto fake = std::make_unique<FakeShop>();
        // Install takes ownership, so this plain pointer is kept for the tests to change the fake.
        // It is valid until TearDown installs nullptr.
        shop = fake.get();
        ShopLink::Install(std::move(fake));
    }
    void TearDown() override {
        ShopLink::Install(nullptr);
        CoreTest::TearDown();
    }
    // The fallback text tells a key that was never written from one that holds an empty text.
    static std::string Stored() { return qv::Prefs::GetString(Profile::SAVE_NAME, "<absent>"); }
    // Marks the stored text so the next write shows.
    static void Mark() { qv::Prefs::SetString(Profile::SAVE_NAME, "<marker>"); }
    FakeShop* shop = nullptr;
};

TEST_F(ProfileTest, FreshInstallStartsFromDefaults) {
    Profile* p = Profile::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Level(), 1);
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->Money(), 0);
    EXPECT_EQ(p->CurrentTask(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(p->data.loginDay, "2023-7-3");
    EXPECT_TRUE(p->NewTask());
    EXPECT_TRUE(p->FirstOpen());
    EXPECT_FALSE(p->needSave);
    EXPECT_EQ(Stored(), "<absent>") << "nothing written until something changes";
}

TEST_F(ProfileTest, StoredRecordLoadsAndMissingFieldsTakeDefaults) {
    // Must come before Instance, which reads the stored text once for the world.
    qv::Prefs::SetString("user.dat", R"({"coins":250,"level":12,"firstOpen":false})");
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Coins(), 250);
    EXPECT_EQ(p->Level(), 12);
    EXPECT_FALSE(p->FirstOpen());
    EXPECT_EQ(p->CurrentTaskIdx(), (std::vector<int>{0, 0, 0}));
}

TEST_F(ProfileTest, DamagedStoredTextStartsFromDefaultsAndIsReplacedAtTheNextWrite) {
    // No text at all, no JSON, a record cut short, a wrong type, an array of the wrong length and
    // a bare null. In each of them nothing usable is left, so the whole record must equal the
    // defaults.
    const char* const damaged[] = {"",
                                   "not json at all",
                                   R"({"coins":12,"level":)",
                                   R"({"coins":"twelve"})",
                                   R"({"currentTask":[1]})",
                                   "null"};
    for (const char* text : damaged) {
        // The old world is dropped first because the assignment alone would build the new one
        // while the old still lived. The new world gives a new profile, which reads the stored
        // text again.
        world.reset();  // a new app run
        world = std::make_unique<qv::World>();
        qv::Prefs::SetString("user.dat", text);
        Profile* p = Profile::Instance();
        ASSERT_NE(p, nullptr) << text;
        EXPECT_EQ(p->data.ToJson(), UserData{}.ToJson()) << text;
        Frames(1);
        // Loading raises no save, so a frame passes and the damaged text is still there.
        EXPECT_EQ(Stored(), text) << "kept until the next write";
        p->SetLevel(2);
        Frames(1);
        UserData back;
        ASSERT_TRUE(UserData::FromJson(Stored(), back)) << text;
        EXPECT_EQ(back.level, 2) << text;
    }
}

TEST_F(ProfileTest, ABadMemberDefaultsAloneAndTheTextIsKeptAside) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const UserData&)> check;
    };
    // Each record but the last puts one bad member beside good ones, to show that the damage stays
    // with that member. 3000000000 is above the int limit of 2147483647, so coins fall to 0 while
    // level and money load. Bad task types also reset their counts, but bad counts leave the types
    // alone. Two build names with one grade are cut to the one complete pair, which drops Harbor.
    const Case cases[] = {
        {"coins beyond 32 bits", R"({"coins":3000000000,"level":7,"money":40})",
         [](const UserData& d) {
             EXPECT_EQ(d.coins, 0);
             EXPECT_EQ(d.level, 7);
             EXPECT_EQ(d.money, 40);
         }},
        {"level as text", R"({"level":"7","coins":50,"tall_lv":3})",
         [](const UserData& d) {
             EXPECT_EQ(d.level, 1);
             EXPECT_EQ(d.coins, 50);
             EXPECT_EQ(d.tall_lv, 3);
         }},
        {"four task slots", R"({"currentTask":[4,9,21,2],"currentTaskCount":[1,2,3],"coins":9})",
         [](const UserData& d) {
             EXPECT_EQ(d.currentTask, (std::vector<int>{1, 1, 1}));
             EXPECT_EQ(d.currentTaskCount, (std::vector<int>{0, 0, 0}))
                 << "counts belong to the types they were made for";
             EXPECT_EQ(d.coins, 9);
         }},
        {"a bad count array", R"({"currentTask":[4,9,21],"currentTaskCount":[1,2],"level":3})",
         [](const UserData& d) {
             EXPECT_EQ(d.currentTask, (std::vector<int>{4, 9, 21}));
             EXPECT_EQ(d.currentTaskCount, (std::vector<int>{0, 0, 0}));
             EXPECT_EQ(d.level, 3);
         }},
        {"a list with one bad element", R"({"waitTask":[3,"x",5],"ownedSkins":["skin2"]})",
         [](const UserData& d) {
             EXPECT_TRUE(d.waitTask.empty()) << "no half list";
             EXPECT_EQ(d.ownedSkins, (std::vector<std::string>{"skin2"}));
         }},
        {"build lists of different lengths",
         R"({"buildNameList":["Cafe","Harbor"],"buildGradeList":[12],"coins":4})",
         [](const UserData& d) {
             EXPECT_EQ(d.buildNameList, (std::vector<std::string>{"Cafe"}));
             EXPECT_EQ(d.buildGradeList, (std::vector<int>{12}));
             EXPECT_EQ(d.coins, 4);
         }},
        {"not JSON", "user data v1",
         [](const UserData& d) { EXPECT_EQ(d.ToJson(), UserData{}.ToJson()); }},
    };
    for (const Case& c : cases) {
        world.reset();  // a new app run
        world = std::make_unique<qv::World>();
        // Also removes the text kept aside by the case before, which could otherwise hide that
        // this case kept none.
        qv::Prefs::DeleteAll();
        qv::Prefs::SetString(Profile::SAVE_NAME, c.text);
        Profile* p = Profile::Instance();
        ASSERT_NE(p, nullptr) << c.what;
        c.check(p->data);
        EXPECT_EQ(qv::Prefs::GetString(Profile::UNREADABLE_SAVE_NAME), c.text) << c.what;
        // Any setter would do; it makes the next frame write, so the checks below see the state
        // after the damaged record was replaced.
        p->SetKeyAmount(1);
        Frames(1);
        EXPECT_NE(Stored(), c.text) << c.what << ": the record is written again";
        EXPECT_EQ(qv::Prefs::GetString(Profile::UNREADABLE_SAVE_NAME), c.text)
            << c.what << ": the damaged text outlives the write";
    }
}

TEST_F(ProfileTest, ARecordThatReadsWholeIsNotKeptAside) {
    qv::Prefs::SetString(Profile::SAVE_NAME, R"({"coins":250,"level":12})");
    Profile* p = Profile::Instance();
    // Forces a write too, so the check covers saving as well as loading.
    p->SetLevel(13);
    Frames(1);
    EXPECT_FALSE(qv::Prefs::HasKey(Profile::UNREADABLE_SAVE_NAME));
}

TEST_F(ProfileTest, StoredNumbersAreHeldInTheirRanges) {
    const int kMax = UserData::kMaxCount;
    struct Case {
        const char* member;
        std::string stored;
        std::function<double(const UserData&)> get;
        double loaded;
    };
    auto level = [](const UserData& d) { return double(d.level); };
    auto coins = [](const UserData& d) { return double(d.coins); };
    // Level has a floor of 1 and the counts a floor of 0, with kMaxCount as the ceiling for
    // levels, task counts and grades. Coins may reach the int limit. Progress stays within 0 and
    // 1, and the skin index stops at 22, one past the last offer. The task count row adds slots 0
    // and 2: -1 becomes 0, plus 5 gives 5, and the capped middle slot is left out. The values are
    // compared as double so that int and float members fit one table.
    const Case cases[] = {
        {"level", "0", level, 1},
        {"level", "-5", level, 1},
        {"level", "1", level, 1},
        {"level", "2147483647", level, kMax},
        {"coins", "2147483647", coins, 2147483647.0},
        {"coins", "-3", coins, 0},
        {"money", "-2147483648", [](const UserData& d) { return double(d.money); }, 0},
        {"skinProgress", "1.5", [](const UserData& d) { return double(d.skinProgress); }, 1},
        {"skinProgress", "-0.5", [](const UserData& d) { return double(d.skinProgress); }, 0},
        {"unlockSkinIndex", "99", [](const UserData& d) { return double(d.unlockSkinIndex); }, 22},
        {"tall_lv", "2147483647", [](const UserData& d) { return double(d.tall_lv); }, kMax},
        {"speed_lv", "-1", [](const UserData& d) { return double(d.speed_lv); }, 0},
        {"weight_lv", "2147483647", [](const UserData& d) { return double(d.weight_lv); }, kMax},
        {"keyAmount", "-4", [](const UserData& d) { return double(d.keyAmount); }, 0},
        {"taskSet", "2147483647", [](const UserData& d) { return double(d.taskSet); }, kMax},
        {"currentTaskCount", "[-1,2147483647,5]",
         [](const UserData& d) { return double(d.currentTaskCount[0] + d.currentTaskCount[2]); },
         5},
        {"buildGradeList", "[2147483647]",
         [](const UserData& d) { return double(d.buildGradeList.at(0)); }, kMax},
    };
    for (const Case& c : cases) {
        world.reset();
        world = std::make_unique<qv::World>();
        std::string text = std::string(R"({")") + c.member + R"(":)" + c.stored;
        // Grades without names would be cut away as an incomplete pair, and at(0) would then find
        // an empty list.
        if (std::string(c.member) == "buildGradeList") text += R"(,"buildNameList":["Cafe"])";
        text += "}";
        qv::Prefs::SetString(Profile::SAVE_NAME, text);
        EXPECT_EQ(c.get(Profile::Instance()->data), c.loaded) << c.member << " " << c.stored;
    }
}

TEST_F(ProfileTest, CurrencyAdditionsSaturateInsteadOfWrapping) {
    struct Case {
        int start, delta, after;
    };
    // 2147483640 + 100 would pass the int limit, so the sum stops at 2147483647. At the other end
    // 3 - 5 stops at 0 instead of going negative.
    const Case cases[] = {
        {2147483647, 1, 2147483647}, {2147483640, 100, 2147483647}, {5, -3, 2}, {3, -5, 0},
        {0, 2147483647, 2147483647},
    };
    Profile* p = Profile::Instance();
    for (const Case& c : cases) {
        p->SetCoins(c.start);
        p->AddCoins(c.delta);
        EXPECT_EQ(p->Coins(), c.after) << c.start << " + " << c.delta;
        p->SetMoney(c.start);
        p->AddMoney(c.delta);
        EXPECT_EQ(p->Money(), c.after) << c.start << " + " << c.delta;
    }
    p->AddBuildGrade("Cafe", UserData::kMaxCount);
    // The grade is already at its ceiling after the first call, so the second one must leave it
    // there.
    p->AddBuildGrade("Cafe", UserData::kMaxCount);
    EXPECT_EQ(p->GetBuildGrade("Cafe"), UserData::kMaxCount);
}

TEST_F(ProfileTest, ChangesInOneFrameCostOneWrite) {
    Profile* p = Profile::Instance();
    EventManager* bus = EventManager::Instance();
    int coinPosts = 0;
    bus->AddListener(GameEvent::OnCoinChange,
                     OnEvent::Bind(this, "count", [&](auto...) { ++coinPosts; }));
    Frames(1);
    // Adds 1 + 2 + ... + 10 = 55 in ten calls. Each call posts its event at once, while the write
    // waits for the frame and holds only the final sum.
    for (int i = 1; i <= 10; ++i)
        p->SetCoins(p->Coins() + i);
    EXPECT_EQ(coinPosts, 10);
    EXPECT_TRUE(p->needSave);
    Frames(1);
    EXPECT_FALSE(p->needSave);
    UserData back;
    ASSERT_TRUE(UserData::FromJson(Stored(), back));
    EXPECT_EQ(back.coins, 55);
    // Any write would replace the marker, so finding it after three frames proves that none took
    // place.
    Mark();
    Frames(3);
    EXPECT_EQ(Stored(), "<marker>") << "no write while nothing changed";
}

TEST_F(ProfileTest, EverySetterMarksTheRecord) {
    Profile* p = Profile::Instance();
    // One call for each way of changing the record. A setter that forgot to raise the flag would
    // lose its change unless something else caused a write, so a new setter belongs in this list.
    const std::function<void()> setters[] = {
        [&] { p->SetRateShowed(true); },
        [&] { p->SetVIP(true); },
        [&] {
            p->SetCurrentTask({2, 3, 4});
        },
        [&] {
            p->SetCurrentTaskIdx({1, 1, 1});
        },
        [&] { p->SetDisableTask({1}); },
        [&] { p->SetWaitTask({2}); },
        [&] { p->SetTaskSet(3); },
        [&] { p->SetNewTask(false); },
        [&] { p->SetTall_lv(1); },
        [&] { p->SetSpeed_lv(1); },
        [&] { p->SetWeight_lv(1); },
        [&] { p->SetLevel(5); },
        [&] { p->SetSkinProgress(0.25f); },
        [&] { p->SetKeyAmount(3); },
        [&] { p->SetCoins(1); },
        [&] { p->SetMoney(1); },
        [&] { p->SetTaskCount(4, 1); },
        [&] { p->CreateNewSkinProgress(); },
        [&] { p->AddBuildGrade("a", 1); },
        [&] { p->RequestSave(); },
        [&] { p->SetLoginDay(DateTime::FromParts(2024, 2, 29)); },
    };
    int i = 0;
    for (auto& set : setters) {
        // Lowered before every call, otherwise the flag from the previous setter would pass for
        // this one's.
        p->needSave = false;
        set();
        EXPECT_TRUE(p->needSave) << "setter #" << i++;
    }
}

TEST_F(ProfileTest, PauseWritesEvenWithoutChangesAndResumeDoesNot) {
    Profile::Instance();
    Frames(1);
    // With the marker in place, resuming must leave it alone and pausing must overwrite it with
    // the full record, even though no setter was called.
    Mark();
    world->Pause(false);
    EXPECT_EQ(Stored(), "<marker>");
    world->Pause(true);
    EXPECT_EQ(Stored(), UserData{}.ToJson());
}

TEST_F(ProfileTest, QuitClearsFirstOpenAndWrites) {
    Profile::Instance()->SetCoins(9);
    // Quitting writes the coins straight away: no frame is stepped between the change and the
    // check.
    world->Quit();
    UserData back;
    ASSERT_TRUE(UserData::FromJson(Stored(), back));
    EXPECT_FALSE(back.firstOpen);
    EXPECT_EQ(back.coins, 9);
    world.reset();
    world = std::make_unique<qv::World>();
    EXPECT_FALSE(Profile::Instance()->FirstOpen()) << "the next run is not a first open";
}

TEST_F(ProfileTest, MoneyStartsTheItemShopGuideFromTheLowestPrice) {
    struct Case {
        int price, money, guideBefore;
        bool unlocked;
        int guideAfter;
    };
    // The guide goes from 0 to 1 only when the money reaches the lowest price, the guide has not
    // started and the item shop is unlocked. With price 5, the amounts 5 and 6 start it and 4 does
    // not.
    const Case cases[] = {
        {5, 6, 0, true, 1},   // enough money, guide not started, shop unlocked
        {5, 5, 0, true, 1},   // exactly the price: yes, as the shop button counts it
        {5, 4, 0, true, 0},   // too little
        {5, 6, 0, false, 0},  // item shop still locked
        {5, 6, 2, true, 2},   // guide already done
        {ShopLink::kNothingForSale, 1000, 0, true, 0},  // everything owned
    };
    Profile* p = Profile::Instance();
    int moneyPosts = 0;
    EventManager::Instance()->AddListener(
        GameEvent::OnMoneyChange, OnEvent::Bind(this, "count", [&](auto...) { ++moneyPosts; }));
    for (const Case& c : cases) {
        // The fake is set up before SetMoney, because that call is where the profile looks at the
        // shop.
        shop->lowMoneyPrice = c.price;
        shop->guide = c.guideBefore;
        shop->unlocked = c.unlocked;
        p->SetMoney(c.money);
        EXPECT_EQ(shop->guide, c.guideAfter) << c.price << " " << c.money;
        EXPECT_EQ(p->Money(), c.money);
    }
    // Two neighbouring rows both set 6, so the count also shows that the event is posted when the
    // amount stays the same.
    EXPECT_EQ(moneyPosts, int(std::size(cases)));
}

// Only loading and the Add methods hold currencies in range. The setters store what they get, so a
// caller that computes an amount itself has to check it first.
TEST_F(ProfileTest, CurrenciesStoreAnyValueUnclamped) {
    Profile* p = Profile::Instance();
    p->SetCoins(-30);
    p->SetMoney(-1);
    EXPECT_EQ(p->Coins(), -30);
    EXPECT_EQ(p->Money(), -1);
}

TEST_F(ProfileTest, GetUnlockingSkipsOwnedEntries) {
    struct Case {
        const char* what;
        std::set<std::string> owned;
        int startIndex;
        std::string expected;
        int indexAfter;
        float progressAfter;
    };
    std::set<std::string> all(Profile::unlock_list.begin(), Profile::unlock_list.end());
    // The search starts at the stored index and steps over owned entries; the progress is dropped
    // only if the index moved. With hat2 and hat5 owned it goes from 0 to 2, offers hat7 and sets
    // progress to 0. With hat2 owned and a start at 3 it stays at 3 and keeps 0.5. When everything
    // is owned it ends at 22 and returns an empty name.
    const Case cases[] = {
        {"nothing owned", {}, 0, "hat2", 0, 0.5f},
        {"first two owned", {"hat2", "hat5"}, 0, "hat7", 2, 0.f},
        {"owned entries before the index do not matter", {"hat2"}, 3, "hat1", 3, 0.5f},
        {"all owned", all, 0, "", 22, 0.f},
        {"index already past the end", {}, 22, "", 22, 0.5f},
        {"last entry pending", {"skin10"}, 20, "skin11", 21, 0.f},
    };
    Profile* p = Profile::Instance();
    for (const Case& c : cases) {
        shop->owned = c.owned;
        // Written straight into the data so that each case starts from a known state, without
        // raising needSave through a setter.
        p->data.unlockSkinIndex = c.startIndex;
        p->data.skinProgress = 0.5f;
        p->needSave = false;
        EXPECT_EQ(p->GetUnlocking(), c.expected) << c.what;
        EXPECT_EQ(p->UnlockSkinIndex(), c.indexAfter) << c.what;
        EXPECT_EQ(p->SkinProgress(), c.progressAfter) << c.what;
        // The flag is raised by the call in every case, even where the index stays where it was.
        // Asking for the current offer therefore costs a write.
        EXPECT_TRUE(p->needSave) << c.what;
    }
}

TEST_F(ProfileTest, UnlockListIsTheOfferOrder) {
    // The record stores only an index into this list, so moving or inserting an entry would change
    // what an existing save points at.
    const std::array<std::string, 22> expected = {
        "hat2",  "hat5",  "hat7",  "hat1",  "hat3",   "hat4",  "hat6", "skin2",
        "skin5", "skin7", "skin1", "skin3", "skin4",  "skin6", "hat8", "hat9",
        "hat10", "hat11", "skin8", "skin9", "skin10", "skin11"};
    EXPECT_EQ(Profile::unlock_list, expected);
}

TEST_F(ProfileTest, BuildGradesStayParallel) {
    struct Step {
        std::string name;
        int add;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> names;
        std::vector<int> grades;
    };
    // Names and grades are two lists matched by position. An amount of 0 or below counts as 1, so
    // -7 on a new name gives grade 1. A repeated name adds to its own place: A 1, B 4, A 2 ends as
    // A 3, B 4 in the order of first use.
    const Case cases[] = {
        {"new name, amount 0", {{"Tower", 0}}, {"Tower"}, {1}},
        {"negative adds 1", {{"Tower", -7}}, {"Tower"}, {1}},
        {"existing name accumulates", {{"Tower", 2}, {"Tower", 3}}, {"Tower"}, {5}},
        {"names are case-sensitive", {{"Tower", 1}, {"tower", 1}}, {"Tower", "tower"}, {1, 1}},
        {"several names keep order", {{"A", 1}, {"B", 4}, {"A", 2}}, {"A", "B"}, {3, 4}},
    };
    Profile* p = Profile::Instance();
    for (const Case& c : cases) {
        // The cases share one profile, so both lists are emptied together; clearing one alone
        // would break the pairing.
        p->data.buildNameList.clear();
        p->data.buildGradeList.clear();
        for (auto& s : c.steps)
            p->AddBuildGrade(s.name, s.add);
        EXPECT_EQ(p->data.buildNameList, c.names) << c.what;
        EXPECT_EQ(p->data.buildGradeList, c.grades) << c.what;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(p->GetBuildGrade(c.names[i]), c.grades[i]) << c.what;
    }
    // A name that was never built reads as grade 0, not as an error.
    EXPECT_EQ(p->GetBuildGrade("Unknown"), 0);
}

TEST_F(ProfileTest, TaskCountsChangeInPlace) {
    Profile* p = Profile::Instance();
    // The value comes first and the slot second: 7 goes into slot 2, the last of three.
    p->SetTaskCount(7, 2);
    EXPECT_EQ(p->GetTaskCount(), (std::vector<int>{0, 0, 7}));
    // GetTaskCount hands out the stored list itself, so writing through it changes the record.
    p->GetTaskCount()[0] = 3;
    EXPECT_EQ(p->data.currentTaskCount[0], 3);
    p->SetTaskCount(1, 3);  // outside the three slots: ignored
    EXPECT_EQ(p->GetTaskCount().size(), 3u);
}

TEST_F(ProfileTest, CreateNewSkinProgressMovesToTheNextEntry) {
    Profile* p = Profile::Instance();
    p->SetSkinProgress(0.75f);
    // Starts the next offer from nothing: progress 0.75 becomes 0 and the index goes from 0 to 1,
    // without asking the shop whether that entry is owned.
    p->CreateNewSkinProgress();
    EXPECT_EQ(p->SkinProgress(), 0);
    EXPECT_EQ(p->UnlockSkinIndex(), 1);
}

TEST_F(ProfileTest, LoginDayIsTheShortDateText) {
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->LoginDay(), DateTime::FromParts(2023, 7, 3)) << "the default reads as a date";
    // The time of day is lost because only the date is stored as text, so 17:30 reads back as
    // midnight.
    p->SetLoginDay(DateTime::FromParts(2024, 12, 5, 17, 30));
    EXPECT_EQ(p->data.loginDay, "12/5/2024");
    EXPECT_EQ(p->LoginDay(), DateTime::FromParts(2024, 12, 5));
    // TryParse knows slashes and hyphens only, so this text falls back to the default login day
    // instead of failing.
    p->data.loginDay = "5.12.2024";  // written under another date format
    EXPECT_EQ(p->LoginDay(), DateTime::FromParts(2023, 7, 3));
}

TEST_F(ProfileTest, ClearUserDataRemovesFilesAndEveryKey) {
    // These are real files beside the store, separate from the keys of the same names set below.
    // The first two must go and the unrelated one must stay.
    for (const char* name : {"user.dat", "shop_save", "keep.txt"})
        std::ofstream(dataDir / name) << "x";
    qv::Prefs::SetString("user.dat", "{}");
    qv::Prefs::SetString("shop_save", "{}");
    // A key that belongs to neither the profile nor the shop, to show that clearing empties the
    // whole store.
    qv::Prefs::SetInt("SoundOn", 0);
    // Called on the class, with no profile loaded in this world.
    Profile::ClearUserData();
    EXPECT_FALSE(std::filesystem::exists(dataDir / "user.dat"));
    EXPECT_FALSE(std::filesystem::exists(dataDir / "shop_save"));
    EXPECT_TRUE(std::filesystem::exists(dataDir / "keep.txt"));
    EXPECT_TRUE(qv::Prefs::Dump().empty());
    EXPECT_TRUE(std::filesystem::exists(dataDir / "prefs.db")) << "the store itself stays";
}

}  // namespace
}  // namespace game
