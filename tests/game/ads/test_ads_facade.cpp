// The facade: reward placements, remote timings, one live manager, the freeze during ads.
#include "engine/audio/audio_listener.h"
#include "game/ads/base_ads_manager.h"
#include "tests/game/ads/ads_fixture.h"

namespace game::testing {
namespace {

// Purposes 1 to 13 have a placement. Zero and the values just outside the range, 14 and -1, give
// an empty text, which is why the table holds plain integers and casts them.
TEST(RewardTypeTest, PlacementOfEveryPurpose) {
    const std::pair<int, const char*> table[] = {
        {0, ""},
        {1, "Shop_Get_Money"},
        {2, "Double_Money"},
        {3, "Starting_Upgrade"},
        {4, "Shop_Get_Skin"},
        {5, "Revive"},
        {6, "SkinProgress"},
        {7, "End_Get_Skin"},
        {8, "RV_Idle"},
        {9, "Skip_Level"},
        {10, "Task_Finish"},
        {11, "Task_Progress"},
        {12, "Portal"},
        {13, "Test"},
        {14, ""},
        {-1, ""},
    };
    for (auto [value, placement] : table)
        EXPECT_EQ(RewardTypePlacement(RewardType(value)), placement) << "value " << value;
    // The name keeps the underscore of the enumerator, while the placement for the same purpose is
    // "SkinProgress".
    EXPECT_EQ(RewardTypeName(RewardType::Skin_Progress), "Skin_Progress");
}

TEST_F(AdsTest, PlacementFollowsTheRequestInFlight) {
    MakeManager();
    // No rewarded ad has been loaded, yet the request alone records its purpose, and the placement
    // is read from that record.
    ads->ShowRewardAds(RewardType::Skin_Progress, [] {});
    EXPECT_EQ(BaseAdsManager::GetGAPlacementByRewardType(), "SkinProgress");
    // rewardType is shared with the ad callbacks, so it is written under its lock. While the lock
    // is held the check uses the plain mapping with the value passed in, not the getter.
    std::lock_guard lock(BaseAdsManager::RewardLock());
    BaseAdsManager::rewardType = RewardType::Null;
    EXPECT_EQ(RewardTypePlacement(BaseAdsManager::rewardType), "");
}

// There are two layers of defaults: the class value of 60 that the fixture's reset leaves, and the
// 25 that the manager puts in force when no remote value exists. The SDK start is left unfinished
// here, which shows that the timings do not wait for it.
TEST_F(AdsTest, WithoutRemoteConfigTheDefaultsHoldFromTheStart) {
    EXPECT_EQ(BaseAdsManager::INTER_ADS, 60);  // before the manager exists
    MakeManager(false);
    EXPECT_EQ(BaseAdsManager::INTER_ADS, 25);
    EXPECT_EQ(BaseAdsManager::START_ADS_LV, 3);
    EXPECT_EQ(BaseAdsManager::AFK_ADS, 20);
    EXPECT_EQ(BaseAdsManager::FORCE_ADS, 60);
    EXPECT_EQ(ads->ReturnADStartLvl(), 3);
    // The log joins the timings in pairs: INTER_ADS with START_ADS_LV, then AFK_ADS with
    // FORCE_ADS.
    EXPECT_TRUE(logs.Contains("25_3"));
    EXPECT_TRUE(logs.Contains("20_60"));
    EXPECT_TRUE(logs.Contains("Base Ads Manager Init Success!"));
    EXPECT_EQ(qv::Application::targetFrameRate(), 60);
}

TEST_F(AdsTest, RemoteValuesApplyAndAChangedFileIsReadAgain) {
    data.Write("remote_config.json",
               R"({"INTER_ADS": "30.5", "START_ADS_LV": 5, "FORCE_ADS": "90"})");
    // Numbers may be written as JSON strings or as JSON numbers; this file mixes both, and
    // INTER_ADS keeps its fraction.
    MakeManager();
    EXPECT_EQ(BaseAdsManager::INTER_ADS, 30.5f);
    EXPECT_EQ(BaseAdsManager::START_ADS_LV, 5);
    EXPECT_EQ(BaseAdsManager::AFK_ADS, 20);  // absent: its default
    EXPECT_EQ(BaseAdsManager::FORCE_ADS, 90);
    EXPECT_TRUE(logs.Contains("30.5_5"));

    data.Write("remote_config.json", R"({"INTER_ADS": "45", "AFK_ADS": "not a number"})");
    Run(1.5);  // the file is looked at about once a second
    EXPECT_EQ(BaseAdsManager::INTER_ADS, 45);
    EXPECT_EQ(BaseAdsManager::AFK_ADS, 20) << "a value that is no number gives the default";
    // The new file no longer names this key, so it returns to its default 3 instead of keeping the
    // 5 from the first file.
    EXPECT_EQ(BaseAdsManager::START_ADS_LV, 3);
}

// A remote value is taken only as a plain number in its key's range; anything else gives the
// key's default (not the value in force) and one warning naming the key.
TEST_F(AdsTest, RemoteValuesOutsideTheirRangeGiveTheDefaultWithAWarning) {
    struct Case {
        const char* key;
        const char* written;  // the member's JSON value
        float expected;
        bool warns;
    };
    // The rows pin the edges. INTER_ADS accepts 1 to 86400, so 0.5 and 86401 fall back to 25.
    // START_ADS_LV starts at 1. AFK_ADS rejects "30.5", although INTER_ADS takes that same text in
    // the test above. A space on either side of the digits is enough to reject a value, and so are
    // "nan" and "inf".
    const Case table[] = {
        {"INTER_ADS", R"("abc")", 25, true},
        {"INTER_ADS", R"(" 30")", 25, true},
        {"INTER_ADS", R"("30 ")", 25, true},
        {"INTER_ADS", R"("nan")", 25, true},
        {"INTER_ADS", R"("inf")", 25, true},
        {"INTER_ADS", R"("-5")", 25, true},
        {"INTER_ADS", "0", 25, true},
        {"INTER_ADS", "0.5", 25, true},
        {"INTER_ADS", "1", 1, false},
        {"INTER_ADS", "86400", 86400, false},
        {"INTER_ADS", "86401", 25, true},
        {"INTER_ADS", "1e30", 25, true},
        {"START_ADS_LV", "0", 3, true},
        {"START_ADS_LV", R"("1")", 1, false},
        {"START_ADS_LV", "99999999999", 3, true},
        {"AFK_ADS", R"("30.5")", 20, true},
        {"AFK_ADS", R"("-1")", 20, true},
        {"FORCE_ADS", "-1", 60, true},
        {"FORCE_ADS", R"("86400")", 86400, false},
        {"FORCE_ADS", R"("86401")", 60, true},
        {"FORCE_ADS", R"("2147483648")", 60, true},
    };
    MakeManager();
    auto inForce = [](const std::string& key) -> float {
        if (key == "INTER_ADS") return BaseAdsManager::INTER_ADS;
        if (key == "START_ADS_LV") return float(BaseAdsManager::START_ADS_LV);
        if (key == "AFK_ADS") return BaseAdsManager::AFK_ADS;
        return BaseAdsManager::FORCE_ADS;
    };
    // 45 is in range for all four keys and equals none of their defaults (25, 3, 20, 60), so the
    // final value tells a fallback from a value that was merely kept.
    for (const Case& c : table) {
        // First a good value, so that "keeps the value in force" cannot pass for the default.
        data.Write("remote_config.json", std::string(R"({")") + c.key + R"(": 45})");
        // Checking at once avoids stepping the world for a second per row, and the assertion stops
        // the test if the check does not succeed.
        ASSERT_TRUE(qv::Analytics::CheckRemoteConfigNow());
        ASSERT_EQ(inForce(c.key), 45) << c.key;
        // Cleared after the good value, so that only warnings from the value under test are
        // counted.
        logs.Clear();
        data.Write("remote_config.json", std::string(R"({")") + c.key + R"(": )" + c.written + "}");
        ASSERT_TRUE(qv::Analytics::CheckRemoteConfigNow());
        EXPECT_EQ(inForce(c.key), c.expected) << c.key << " " << c.written;
        int warnings = 0;
        for (const std::string& line : logs.lines())
            warnings += line.find(std::string("remote value ") + c.key) != std::string::npos;
        // The count is exact: a rejected value must warn once, not repeatedly, and an accepted one
        // must stay silent.
        EXPECT_EQ(warnings, c.warns ? 1 : 0) << c.key << " " << c.written;
    }
}

// An out-of-range number in the file is a damaged file, not a crash: every value falls back.
TEST_F(AdsTest, AnUnreadableNumberInTheFileLeavesTheDefaults) {
    data.Write("remote_config.json", R"({"INTER_ADS": 1e400, "FORCE_ADS": "90"})");
    MakeManager();
    EXPECT_EQ(BaseAdsManager::INTER_ADS, 25);
    // "90" would be valid by itself. Getting 60 shows that the number too large for a double
    // discards the whole file, not just its own key.
    EXPECT_EQ(BaseAdsManager::FORCE_ADS, 60);
}

TEST_F(AdsTest, ASecondManagerDestroysItselfAndLeavesTheFirst) {
    MakeManager();
    auto* second = qv::GameObject::Create("Late")->AddComponent<MAXAdsManager>();
    // A handle rather than the raw pointer, because it can be tested after the object is
    // destroyed. The second manager steps aside by the end of the next frame, and it has not
    // started the SDK again: the count stays at the first manager's one call.
    qv::Handle<qv::GameObject> lateObject(second->gameObject());
    EXPECT_EQ(BaseAdsManager::INSTANCE(), ads);
    EXPECT_EQ(fake->CountCalls("InitializeSdk"), 1);
    Frame();
    EXPECT_FALSE(lateObject);
    EXPECT_EQ(BaseAdsManager::INSTANCE(), ads);
}

TEST_F(AdsTest, FullScreenAdFreezesTimeAndSoundAndRestoresTheRecordedScale) {
    // Set before the manager is made, since the scale it restores is the one recorded when it is
    // first enabled.
    qv::Time::SetTimeScale(0.5f);
    MakeManager();
    fake->CompleteLoad(qv::AdFormat::Interstitial);
    ads->ShowInterstitial();
    EXPECT_EQ(qv::Time::timeScale(), 0);
    EXPECT_TRUE(qv::AudioListener::paused());
    float before = ads->_loopInterstitialTimer;
    // Run still steps 180 frames here, but at time scale 0 they add no game time, so the interval
    // timer must not move.
    Run(3);
    EXPECT_EQ(ads->_loopInterstitialTimer, before) << "the interval stands still during the ad";
    fake->CompleteShow(qv::AdFormat::Interstitial);
    EXPECT_EQ(qv::Time::timeScale(), 0.5f) << "restored to the scale at first enable, not 1";
    EXPECT_FALSE(qv::AudioListener::paused());
}

// The same freeze, reached without showing an ad. Resuming gives 1 because the fixture had set
// that scale before the manager was created.
TEST_F(AdsTest, PauseOnAdsFreezesAndResumes) {
    MakeManager();
    ads->OnApplicationPauseOnAds(true);
    EXPECT_EQ(qv::Time::timeScale(), 0);
    EXPECT_TRUE(qv::AudioListener::paused());
    ads->OnApplicationPauseOnAds(false);
    EXPECT_EQ(qv::Time::timeScale(), 1);
    EXPECT_FALSE(qv::AudioListener::paused());
}

}  // namespace
}  // namespace game::testing
