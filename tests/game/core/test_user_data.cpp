/*
 * Pins down how the player record is written to and read from JSON text. A default record has to
 * give one exact string, a filled record has to survive writing and reading, and absent or null
 * members fall back to defaults. Damaged input has to fail with an error text and leave the
 * caller's record as it was.
 */
#include "game/core/user_data.h"

#include <gtest/gtest.h>

namespace game {
namespace {

const char* const kFreshRecord =
    R"({"vip":false,"firstOpen":true,"rateShowed":false,"coins":0,"money":0,"level":1,)"
    R"("currentSkin":"skin1","ownedSkins":[],"skinProgress":0.0,"unlockSkinIndex":0,)"
    R"("keyAmount":0,"tall_lv":0,"weight_lv":0,"speed_lv":0,"buildNameList":[],)"
    R"("buildGradeList":[],"currentTask":[1,1,1],"currentTaskCount":[0,0,0],)"
    R"("currentTaskIdx":[0,0,0],"disableTask":[],"waitTask":[],"taskSet":0,)"
    R"("loginDay":"2023-7-3","newTask":true})";

TEST(UserData, FreshRecordWritesEveryMemberInOrderWithDefaults) {
    EXPECT_EQ(UserData{}.ToJson(), kFreshRecord);
}

TEST(UserData, RoundTripKeepsEveryField) {
    // Each field gets a value unlike its default, so one that the reader drops comes back as the
    // default and the two texts differ. The values also keep the reader's rules: the two build
    // lists are equally long and the task arrays hold three entries.
    UserData d;
    d.vip = true;
    d.firstOpen = false;
    d.rateShowed = true;
    d.coins = -5;
    d.money = 123456;
    d.level = 42;
    d.currentSkin = "skin7";
    d.ownedSkins = {"skin1", "skin7"};
    d.skinProgress = 0.5f;
    d.unlockSkinIndex = 3;
    d.keyAmount = 2;
    d.tall_lv = 4;
    d.weight_lv = 5;
    d.speed_lv = 6;
    d.buildNameList = {"Tower", "Bridge"};
    d.buildGradeList = {3, 1};
    d.currentTask = {4, 9, 21};
    d.currentTaskCount = {1, 0, 7};
    d.currentTaskIdx = {0, 2, 1};
    d.disableTask = {5};
    d.waitTask = {8, 2, 13};
    d.taskSet = 11;
    d.loginDay = "7/4/2023";
    d.newTask = false;
    UserData back;
    ASSERT_TRUE(UserData::FromJson(d.ToJson(), back));
    EXPECT_EQ(back.ToJson(), d.ToJson());
}

TEST(UserData, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    UserData d;
    ASSERT_TRUE(UserData::FromJson(R"({"coins":7,"level":3,"futureField":{"x":1}})", d));
    EXPECT_EQ(d.coins, 7);
    EXPECT_EQ(d.level, 3);
    EXPECT_EQ(d.currentTask, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(d.loginDay, "2023-7-3");
    EXPECT_TRUE(d.newTask);
}

TEST(UserData, DamagedTextIsRejectedWhole) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string fresh = kFreshRecord;
    const Case cases[] = {
        {"empty", ""},
        {"not JSON", "user data v1"},
        {"truncated", fresh.substr(0, fresh.size() / 2)},
        {"an array", "[1,2,3]"},
        {"a bare number", "42"},
        {"coins as text", R"({"coins":"lots"})"},
        {"level as a fraction", R"({"level":1.5})"},
        {"a list that is not a list", R"({"ownedSkins":"skin1"})"},
        {"a list of the wrong element type", R"({"waitTask":["a"]})"},
        {"a task array of two", R"({"currentTask":[1,1]})"},
        {"build lists of different lengths", R"({"buildNameList":["a"],"buildGradeList":[]})"},
        {"an int beyond 32 bits", R"({"money":5000000000})"},
    };
    for (const Case& c : cases) {
        UserData d;
        // 99 is neither the default nor a value in the cases, so a reader that reset or half
        // filled the record before failing would show up.
        d.coins = 99;
        std::string error;
        EXPECT_FALSE(UserData::FromJson(c.text, d, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(d.coins, 99) << c.what << ": the record passed in is untouched";
    }
}

TEST(UserData, ANullMemberKeepsItsDefault) {
    // A progress that was not a finite number is written as null.
    UserData d;
    ASSERT_TRUE(UserData::FromJson(R"({"skinProgress":null,"coins":3})", d));
    EXPECT_EQ(d.skinProgress, 0);
    EXPECT_EQ(d.coins, 3);
}

}  // namespace
}  // namespace game
