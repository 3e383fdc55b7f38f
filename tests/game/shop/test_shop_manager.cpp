/*
 * Checks what the shop remembers and what it announces: which looks are owned, new or worn, how
 * the record is written and read back, the lowest prices still open, and the ties to tasks and to
 * the player's money. The fixture listens for look changes from the start, so a test can tell a
 * look that was put on from one that was only unlocked. Calling Init again makes the manager read
 * its record anew, which serves as a restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/storage/prefs.h"
#include "game/core/event_manager.h"
#include "game/core/profile.h"
#include "game/core/shop_link.h"
#include "game/shop/shop_data.h"
#include "game/shop/shop_manager.h"
#include "game/tasks/task_manager.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

class ShopTest : public testing::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        EventManager::Instance()->AddListener(
            GameEvent::OnLookChange,
            OnEvent::Bind(this, "looks", [this](GameEvent, qv::Component*, const EventParam& p) {
                // Ids are collected in the order they are posted, so an empty list proves that no
                // look was put on since SetUp.
                looks.push_back(std::get<std::string>(p));
            }));
    }
    ShopManager* Shop() { return ShopManager::Instance(); }
    std::vector<std::string> looks;
};

TEST_F(ShopTest, FirstStartOwnsTheDefaultsAndWritesNothing) {
    ShopManager* shop = Shop();
    EXPECT_TRUE(shop->Owned("skin0"));
    EXPECT_TRUE(shop->Owned("hat0"));
    EXPECT_TRUE(shop->Owned("item0"));
    EXPECT_FALSE(shop->Owned("skin1"));
    EXPECT_EQ(shop->CurrentSkin(), "skin0");
    EXPECT_EQ(shop->CurrentHat(), "hat0");
    EXPECT_EQ(shop->CurrentItem(), "item0");
    // The defaults exist in memory only; the key appears in the store with the first change.
    EXPECT_FALSE(qv::Prefs::HasKey(ShopManager::SAVE_NAME));
    // There are two lowest prices because skins and hats are paid for with coins and items with
    // money.
    EXPECT_EQ(shop->GetLowPrice(), 500);
    EXPECT_EQ(shop->GetLowMoneyPrice(), 5);
}

TEST_F(ShopTest, RecordIsWrittenInMemberOrder) {
    Shop()->Unlock("skin3", false);
    // The stored text is compared as a whole, so the order of the members counts as well.
    // Unlocking without wearing touches owned and newUnlocks and leaves the three current ids
    // alone.
    EXPECT_EQ(qv::Prefs::GetString(ShopManager::SAVE_NAME),
              R"({"owned":["skin0","hat0","item0","skin3"],"newUnlocks":["skin3"],"rvLocks":[],)"
              R"("currentSkin":"skin0","currentHat":"hat0","currentItem":"item0",)"
              R"("unlockItemShop":false,"itemShopGuideState":0})");
}

TEST_F(ShopTest, UnlockWithoutEquipMarksNewAndPostsNothing) {
    ShopManager* shop = Shop();
    shop->Unlock("hat3", false);
    EXPECT_TRUE(shop->Owned("hat3"));
    EXPECT_TRUE(shop->IsNew("hat3"));
    EXPECT_EQ(shop->CurrentHat(), "hat0");
    EXPECT_TRUE(looks.empty());
    // Putting the look on is what clears its new mark and posts the event; the unlock before did
    // neither.
    shop->SetCurrentHat("hat3");
    EXPECT_FALSE(shop->IsNew("hat3"));
    EXPECT_EQ(looks, std::vector<std::string>{"hat3"});
}

TEST_F(ShopTest, UnlockWithEquipWearsIt) {
    ShopManager* shop = Shop();
    // Unlocking and wearing in one step leaves no new mark behind and posts the look exactly once.
    shop->Unlock("skin9", true);
    EXPECT_EQ(shop->CurrentSkin(), "skin9");
    EXPECT_FALSE(shop->IsNew("skin9"));
    EXPECT_EQ(looks, std::vector<std::string>{"skin9"});
    // The record survives a restart of the manager.
    shop->Init();
    EXPECT_EQ(shop->CurrentSkin(), "skin9");
    EXPECT_TRUE(shop->Owned("skin9"));
}

TEST_F(ShopTest, LowPricesSkipOwnedAndAdOnlyLooks) {
    ShopManager* shop = Shop();
    for (const char* id : {"skin1", "skin2", "skin3", "hat1", "hat2"})
        shop->Unlock(id, false);
    EXPECT_EQ(shop->GetLowPrice(), 500);  // hat3
    shop->Unlock("hat3", false);
    EXPECT_EQ(shop->GetLowPrice(), 1000);
    // Now skin1 to skin7 and hat1 to hat7 are owned. Looks gained by an ad carry a price of -1, so
    // they have to be skipped; otherwise -1 would win as the lowest price.
    for (const char* id : {"skin4", "skin5", "skin6", "skin7", "hat4", "hat5", "hat6", "hat7"})
        shop->Unlock(id, false);
    EXPECT_EQ(shop->GetLowPrice(), ShopManager::kNothingLeft);  // only ad looks remain
    shop->Unlock("item1", false);
    // item1 was the item for 5, so the next cheapest one sets the price at 10.
    EXPECT_EQ(shop->GetLowMoneyPrice(), 10);
    shop->Unlock("item1", false);  // twice: listed twice, still owned
    int count = 0;
    for (auto& id : shop->data->owned)
        count += id == "item1";
    EXPECT_EQ(count, 2);
}

// A task counts looks that are new to the player, and a task for hats or skins is disabled once
// its table has nothing left to gain. Both cases run the same steps on their own table, so the two
// categories have to behave alike.
TEST_F(ShopTest, ALookGainedAgainIsNoNewLookForTheTasks) {
    struct Case {
        const char* part;
        int task;
    } cases[] = {{"hat", 7}, {"skin", 14}};
    ShopManager* shop = Shop();
    TaskManager* tasks = TaskManager::Instance();
    ASSERT_NE(tasks, nullptr);
    game::Profile* profile = game::Profile::Instance();
    profile->SetLevel(TaskManager::LEVEL_TASK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const std::vector<ShopEntry>& table =
            std::string(c.part) == "hat" ? shop->shopData->hatList : shop->shopData->skinList;
        ASSERT_GE(table.size(), 3u);
        profile->SetCurrentTask({c.task, 0, 0});
        profile->SetTaskCount(0, 0);
        // The total is set far above what these unlocks can reach, so the task isn't completed
        // halfway through and the count can be read at the end.
        tasks->taskTotalCount[0] = 100;
        // All but the last row, the first of them gained twice.
        shop->Unlock(table[1].id, false);
        for (size_t i = 1; i + 1 < table.size(); ++i)
            shop->Unlock(table[i].id, false);
        EXPECT_EQ(shop->LooksLeft(CategoryOf(table[1].id)), 1);
        ASSERT_TRUE(shop->Owned(table[0].id)) << "the first row is worn from the start";
        // The first row was owned from the start and the last is still missing, so the size less 2
        // is expected: 10 for a table of 12. Counting the repeated unlock of table[1] would give
        // 11.
        EXPECT_EQ(profile->GetTaskCount()[0], int(table.size()) - 2)
            << "the look gained again counts once";
        EXPECT_FALSE(
            std::count(profile->DisableTask().begin(), profile->DisableTask().end(), c.task))
            << "one look is still to gain";
        shop->Unlock(table.back().id, false);
        EXPECT_TRUE(
            std::count(profile->DisableTask().begin(), profile->DisableTask().end(), c.task))
            << "nothing left to gain";
    }
}

TEST_F(ShopTest, CategoriesByLookId) {
    EXPECT_EQ(CategoryOf("hat3"), LookCategory::Hat);
    EXPECT_EQ(CategoryOf("skin11"), LookCategory::Skin);
    EXPECT_EQ(CategoryOf("item0"), LookCategory::Item);
    EXPECT_EQ(CategoryOf("coin"), LookCategory::None);
    ShopManager* shop = Shop();
    shop->Unlock("coin", true);  // no category: owned, nothing worn, nothing posted
    EXPECT_TRUE(looks.empty());
    EXPECT_EQ(shop->CurrentSkin(), "skin0");
}

TEST_F(ShopTest, UnreadableRecordIsKeptAsideAndPurchasesStillCount) {
    // The broken text is stored before the manager is first asked for in this test. No Init comes
    // before the checks, so the manager has to meet the text while it starts.
    qv::Prefs::SetString(ShopManager::SAVE_NAME, "{not json");
    ShopManager* shop = Shop();
    ASSERT_TRUE(shop->data.has_value());
    // The broken text is kept under a key of its own and a usable record takes its place, so new
    // purchases can be saved. The later Init reads the record that Unlock wrote and must leave the
    // kept text untouched.
    EXPECT_EQ(qv::Prefs::GetString(ShopManager::UNREADABLE_SAVE_NAME), "{not json");
    shop->Unlock("skin2", true);
    shop->Init();
    EXPECT_TRUE(shop->Owned("skin2"));
    EXPECT_EQ(qv::Prefs::GetString(ShopManager::UNREADABLE_SAVE_NAME), "{not json");
}

TEST_F(ShopTest, ClaimAndItemShopFlags) {
    ShopManager* shop = Shop();
    // A claimed look goes into rvLocks and is marked new without being owned, so it is a state of
    // its own and Owned must not report it.
    shop->Claim("skin8");
    EXPECT_EQ(shop->data->rvLocks, std::vector<std::string>{"skin8"});
    EXPECT_TRUE(shop->IsNew("skin8"));
    EXPECT_FALSE(shop->Owned("skin8"));
    shop->SetItemShopUnlocked(true);
    shop->SetItemShopGuideState(1);
    // Init reads the record again, so the flags checked below come from the store and not from
    // memory.
    shop->Init();
    EXPECT_TRUE(shop->ItemShopUnlocked());
    EXPECT_EQ(shop->ItemShopGuideState(), 1);
}

TEST_F(ShopTest, ProfileMoneyStartsTheGuideThroughTheLink) {
    ShopManager* shop = Shop();
    shop->SetItemShopUnlocked(true);
    Profile::Instance()->SetMoney(4);  // the cheapest item costs 5
    // A balance of 4 is one short and leaves the guide at 0. Setting the money to 5 moves it to 1
    // without a call to the shop in between, so the profile must reach the shop by itself. The
    // item shop was unlocked first for this.
    EXPECT_EQ(shop->ItemShopGuideState(), 0);
    Profile::Instance()->SetMoney(5);  // exactly the price, as the shop button counts it
    EXPECT_EQ(shop->ItemShopGuideState(), 1);
    EXPECT_TRUE(ShopLink::Get().Owned("hat0"));
}

TEST_F(ShopTest, LookResourcesLoad) {
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(ShopManager::GetSkinMaterial("skin" + n)) << i;
        EXPECT_TRUE(ShopManager::GetSkinPreview("skin" + n)) << i;
        EXPECT_TRUE(ShopManager::GetHatModel("hat" + n)) << i;
        EXPECT_TRUE(ShopManager::GetHatPreview("hat" + n)) << i;
        EXPECT_TRUE(ShopManager::GetItemModel("item" + n)) << i;
        EXPECT_TRUE(ShopManager::GetItemPreview("item" + n)) << i;
    }
    EXPECT_TRUE(ShopManager::GetSkinModel());
    // Looks run from 0 to 11, and an id past the end has to give an empty result, not the model of
    // some other look.
    EXPECT_FALSE(ShopManager::GetHatModel("hat12"));
}

}  // namespace
}  // namespace game
