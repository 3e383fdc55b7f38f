// The facade: reward placements, remote timings, one live manager, the freeze during ads.
#include "engine/audio/audio_listener.h"
#include "game/ads/base_ads_manager.h"
#include "tests/game/ads/ads_fixture.h"

namespace game::testing {
namespace {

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
    EXPECT_EQ(RewardTypeName(RewardType::Skin_Progress), "Skin_Progress");
}

TEST_F(AdsTest, PlacementFollowsTheRequestInFlight) {
    MakeManager();
    ads->ShowRewardAds(RewardType::Skin_Progress, [] {});
    EXPECT_EQ(BaseAdsManager::GetGAPlacementByRewardType(), "SkinProgress");
    std::lock_guard lock(BaseAdsManager::RewardLock());
    BaseAdsManager::rewardType = RewardType::Null;
    EXPECT_EQ(RewardTypePlacement(BaseAdsManager::rewardType), "");
}

TEST_F(AdsTest, WithoutRemoteConfigTheDefaultsHoldFromTheStart) {
    EXPECT_EQ(BaseAdsManager::INTER_ADS, 60);  // before the manager exists
    MakeManager(false);
    EXPECT_EQ(BaseAdsManager::INTER_ADS, 25);
    EXPECT_EQ(BaseAdsManager::START_ADS_LV, 3);
    EXPECT_EQ(BaseAdsManager::AFK_ADS, 20);
    EXPECT_EQ(BaseAdsManager::FORCE_ADS, 60);
    EXPECT_EQ(ads->ReturnADStartLvl(), 3);
    EXPECT_TRUE(logs.Contains("25_3"));
    EXPECT_TRUE(logs.Contains("20_60"));
    EXPECT_TRUE(logs.Contains("Base Ads Manager Init Success!"));
    EXPECT_EQ(qv::Application::targetFrameRate(), 60);
}

TEST_F(AdsTest, RemoteValuesApplyAndAChangedFileIsReadAgain) {
    data.Write("remote_config.json",
               R"({"INTER_ADS": "30.5", "START_ADS_LV": 5, "FORCE_ADS": "90"})");
    MakeManager();
    EXPECT_EQ(BaseAdsManager::INTER_ADS, 30.5f);
    EXPECT_EQ(BaseAdsManager::START_ADS_LV, 5);
    EXPECT_EQ(BaseAdsManager::AFK_ADS, 20);  // absent: its default
    EXPECT_EQ(BaseAdsManager::FORCE_ADS, 90);
    EXPECT_TRUE(logs.Contains("30.5_5"));

    data.Write("remote_config.json", R"({"INTER_ADS": "45", "AFK_ADS": "not a number"})");
    Run(1.5);  // the file is looked at about once a second
    EXPECT_EQ(BaseAdsManager::INTER_ADS, 45);
    EXPECT_EQ(BaseAdsManager::AFK_ADS, 20) << "a value that is no number keeps the one in force";
    EXPECT_EQ(BaseAdsManager::START_ADS_LV, 3);
}

TEST_F(AdsTest, ASecondManagerDestroysItselfAndLeavesTheFirst) {
    MakeManager();
    auto* second = qv::GameObject::Create("Late")->AddComponent<MAXAdsManager>();
    qv::Handle<qv::GameObject> lateObject(second->gameObject());
    EXPECT_EQ(BaseAdsManager::INSTANCE(), ads);
    EXPECT_EQ(fake->CountCalls("InitializeSdk"), 1);
    Frame();
    EXPECT_FALSE(lateObject);
    EXPECT_EQ(BaseAdsManager::INSTANCE(), ads);
}

TEST_F(AdsTest, FullScreenAdFreezesTimeAndSoundAndRestoresTheRecordedScale) {
    qv::Time::SetTimeScale(0.5f);
    MakeManager();
    fake->CompleteLoad(qv::AdFormat::Interstitial);
    ads->ShowInterstitial();
    EXPECT_EQ(qv::Time::timeScale(), 0);
    EXPECT_TRUE(qv::AudioListener::paused());
    float before = ads->_loopInterstitialTimer;
    Run(3);
    EXPECT_EQ(ads->_loopInterstitialTimer, before) << "the interval stands still during the ad";
    fake->CompleteShow(qv::AdFormat::Interstitial);
    EXPECT_EQ(qv::Time::timeScale(), 0.5f) << "restored to the scale at first enable, not 1";
    EXPECT_FALSE(qv::AudioListener::paused());
}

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
