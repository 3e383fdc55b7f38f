// The mediation manager: interval and forced timers, rewards, retries, app-open rules, events.
#include <cmath>

#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/game/ads/ads_fixture.h"

namespace game::testing {
namespace {
using qv::AdFormat;

// Counts the show calls the manager made to the network, not ads that were seen to the end. The
// interval test below counts one although no interstitial load was completed.
int Shown(const qv::FakeAdNetwork& fake, AdFormat f) {
    return fake.CountCalls("ShowAd", f);
}

// MakeManager answers the SDK start, and that answer sets off one load for each full-screen kind.
// The banner is created and hidden straight away, so it stays out of sight until a later call
// shows it.
TEST_F(AdsTest, StartUpLoadsEveryKindAndStartsTheInterval) {
    MakeManager();
    EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::AppOpen), 1);
    EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::Interstitial), 1);
    EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::Rewarded), 1);
    EXPECT_EQ(fake->CountCalls("CreateBanner"), 1);
    EXPECT_EQ(fake->CountCalls("HideBanner"), 1);
    EXPECT_EQ(fake->bannerColor, qv::Color(0, 0, 0, 1));
    EXPECT_TRUE(ads->_startLoopInterstitialAds);
    EXPECT_TRUE(logs.Contains("FakeMediation SDK Init Success!"));
    EXPECT_TRUE(logs.Contains("Ads SDK key: not set"));
}

TEST_F(AdsTest, NormalInterstitialWaitsForTheInterval) {
    MakeManager();
    Run(20);
    ads->ShowNormalInterstitial();
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 0)
        << "20 s after start is inside the 25 s interval";
    // 26 s in total, just past the 25 s interval.
    Run(6);
    ads->ShowNormalInterstitial();
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 1);
    EXPECT_EQ(ads->_loopInterstitialTimer, 0) << "a shown interstitial restarts the interval";
    ads->ShowNormalInterstitial();
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 1);
}

TEST_F(AdsTest, APaidRewardRestartsTheInterval) {
    MakeManager();
    fake->CompleteLoad(AdFormat::Rewarded);
    // Waits out the interval first. Otherwise the refused interstitial at the end could be
    // explained by the start-up interval instead of by the restart that the reward causes.
    Run(26);
    int paid = 0;
    ads->ShowRewardAds(RewardType::Double_Money, [&] { ++paid; });
    EXPECT_EQ(Shown(*fake, AdFormat::Rewarded), 1);
    fake->CompleteShow(AdFormat::Rewarded);
    EXPECT_EQ(paid, 0) << "paid on the main thread's next drain, not inside the SDK callback";
    // The SDK callback only puts the payment in the main-thread queue; this frame drains it.
    Frame();
    EXPECT_EQ(paid, 1);
    ads->ShowNormalInterstitial();
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 0);
    std::lock_guard lock(BaseAdsManager::RewardLock());
    // Once paid, the request is over and its purpose is cleared.
    EXPECT_EQ(BaseAdsManager::rewardType, RewardType::Null);
}

TEST_F(AdsTest, TheIntervalRestartsBeforeTheRewardRuns) {
    MakeManager();
    fake->CompleteLoad(AdFormat::Rewarded);
    Run(26);
    // The reward itself asks for an interstitial. With 26 s already on the timer it would be
    // shown, unless the timer goes back to 0 before the reward is called.
    ads->ShowRewardAds(RewardType::Double_Money, [&] {
        ads->ShowNormalInterstitial();  // a reward that opens a screen offering one
    });
    fake->CompleteShow(AdFormat::Rewarded);
    Frame();
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 0)
        << "no interstitial straight after the rewarded ad";
}

TEST_F(AdsTest, NoRewardWithoutAReadyAdOrWhenClosedEarly) {
    MakeManager();
    int paid = 0;
    ads->ShowRewardAds(RewardType::Revive, [&] { ++paid; });
    EXPECT_EQ(Shown(*fake, AdFormat::Rewarded), 0);
    // The manager logs the readiness answer and then the request, and it writes the second line
    // even when no ad could be shown.
    EXPECT_TRUE(logs.Contains("Reward is Loaded? :False Revive"));
    EXPECT_TRUE(logs.Contains("Show reward ads success!Revive"));
    {
        // The inner block releases the lock before the next ShowRewardAds, which sets this same
        // shared value.
        std::lock_guard lock(BaseAdsManager::RewardLock());
        EXPECT_EQ(BaseAdsManager::rewardType, RewardType::Revive) << "kept until the next request";
    }
    fake->CompleteLoad(AdFormat::Rewarded);
    ads->ShowRewardAds(RewardType::Revive, [&] { ++paid; });
    // Closes the ad without earning the reward. The second that follows gives the queue plenty of
    // frames to deliver a payment if one had been queued.
    fake->ForfeitShow(AdFormat::Rewarded);
    Run(1);
    EXPECT_EQ(paid, 0);
    // One load from start-up and one after the ad was closed.
    EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::Rewarded), 2)
        << "the next ad loads after hiding";
}

TEST_F(AdsTest, RemoteIntervalChangeRestartsTheTimer) {
    MakeManager();
    // 20 s is already longer than the new 10 s interval, so without a restart the next request
    // would show an ad at once. With it, the first request is refused and the one 10 s later goes
    // through.
    Run(20);
    data.Write("remote_config.json", R"({"INTER_ADS": "10"})");
    Run(1.2);
    EXPECT_EQ(ads->LoopInterstitialCD, 10);
    EXPECT_LT(ads->_loopInterstitialTimer, 1.2f) << "restarted from 0 when the interval changed";
    ads->ShowNormalInterstitial();
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 0);
    Run(10);
    ads->ShowNormalInterstitial();
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 1);
}

// The countdown display: "CountDown" whose first child holds the fill (child 0) and the number
// (child 1 of child 1).
class ForcedTimerTest : public AdsTest {
protected:
    // The manager reaches the display by child position, so the order of creation matters. "Ring"
    // only takes position 0 under the holder, which makes "Number" child 1. The tree is built
    // before the manager, so it is there when the manager looks for it.
    ForcedTimerTest() {
        auto* root = qv::GameObject::Create("CountDown");
        display = qv::GameObject::Create("Display", root->transform());
        fill = qv::GameObject::Create("Fill", display->transform())->AddComponent<qv::Image>();
        auto* holder = qv::GameObject::Create("Holder", display->transform());
        qv::GameObject::Create("Ring", holder->transform());
        number = qv::GameObject::Create("Number", holder->transform())->AddComponent<qv::Text>();
        display->SetActive(false);
        MakeManager();
        // Set after MakeManager, because the manager's start-up writes the timings itself.
        BaseAdsManager::FORCE_ADS = 60;
    }
    qv::GameObject* display;
    qv::Image* fill;
    qv::Text* number;
};

// With a 60 s period the display appears for about the last five seconds: hidden at 54.9 s,
// showing "5" with a nearly empty fill at 55.1 s.
TEST_F(ForcedTimerTest, CountsDownFromFiftyFiveAndShowsTheAdJustBeforeSixty) {
    ads->ShowForceInterstitial();
    EXPECT_TRUE(ads->crunning);
    Run(54.9);
    EXPECT_FALSE(display->activeSelf());
    Run(0.2);
    EXPECT_TRUE(display->activeSelf());
    EXPECT_EQ(number->text, "5");
    EXPECT_LT(fill->fillAmount, 0.1f);
    std::vector<std::string> seen{number->text};
    // Steps one frame at a time so that no number can be missed. The limit of 70 s ends the loop
    // if the ad does not come, and the checks below then fail.
    while (Shown(*fake, AdFormat::Interstitial) == 0 && qv::Time::time() < 70) {
        Frame();
        // Stores a number only when it differs from the last one, so repeats over many frames
        // collapse into one entry.
        if (display->activeSelf() && number->text != seen.back()) seen.push_back(number->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    double shownAt = qv::Time::time();
    EXPECT_GT(shownAt, 59.9);
    // The window is 0.05 s wide, three frames, and lies wholly before 60.
    EXPECT_LT(shownAt, 59.95);
    EXPECT_FALSE(display->activeSelf());
    EXPECT_TRUE(ads->crunning) << "the next cycle started at once";
    EXPECT_EQ(ads->_loopInterstitialTimer, 0);
    // The new cycle began when the ad was shown: 59.5 s is still inside it, and 60.1 s is past its
    // end.
    Run(59.5);
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 1);
    Run(0.6);
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 2);
}

TEST_F(ForcedTimerTest, ARewardedRequestHidesTheCountdownAndRestartsFromZero) {
    ads->ShowForceInterstitial();
    Run(57);
    ASSERT_TRUE(display->activeSelf());
    // No rewarded ad is loaded, so nothing is shown. The request alone hides the countdown and
    // starts the 60 s again: without that, the ad would come about 3 s later.
    ads->ShowRewardAds(RewardType::RV_Idle, [] {});
    EXPECT_FALSE(display->activeSelf());
    EXPECT_TRUE(ads->crunning);
    Run(59);
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 0) << "59 s after the restart";
    Run(1.1);
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 1);
}

TEST_F(ForcedTimerTest, StopEndsTheTimer) {
    ads->ShowForceInterstitial();
    Run(56);
    // Stopped at 56 s, with the countdown on screen. The 10 s that follow pass the point where the
    // ad would have been shown.
    ads->StopForceInterstitial();
    EXPECT_FALSE(display->activeSelf());
    EXPECT_FALSE(ads->resetforce);
    Run(10);
    EXPECT_EQ(Shown(*fake, AdFormat::Interstitial), 0);
}

// After the nth consecutive failure the next load comes 2^min(6, n) seconds of game time later.
TEST_F(AdsTest, FailedLoadsBackOffExponentiallyUpToSixtyFourSeconds) {
    MakeManager();
    // The sixth failure reaches 64 s and the seventh stays there.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (int n = 0; n < 7; ++n) {
        int loads = fake->CountCalls("LoadAd", AdFormat::Interstitial);
        fake->FailLoad(AdFormat::Interstitial);
        EXPECT_EQ(ads->retryAttempt, n + 1);
        EXPECT_EQ(MAXAdsManager::RetryDelay(n + 1), expected[n]);
        // The load count is checked 0.1 s before the delay ends and 0.1 s after it, so a delay
        // that is too short fails as surely as one that is too long.
        Run(expected[n] - 0.1);
        EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::Interstitial), loads) << "failure " << n + 1;
        Run(0.2);
        EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::Interstitial), loads + 1)
            << "failure " << n + 1;
    }
    // The counter was raised to 7 by interstitial failures, yet a rewarded load that succeeds sets
    // it back to 0.
    fake->CompleteLoad(AdFormat::Rewarded);
    EXPECT_EQ(ads->retryAttempt, 0) << "one counter for both kinds";
}

TEST_F(AdsTest, RewardedLoadFailuresBackOffToo) {
    MakeManager();
    fake->FailLoad(AdFormat::Rewarded);
    Run(2.1);
    EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::Rewarded), 2);
    // No load has succeeded in between, so this is the second failure in a row and waits 4 s:
    // nothing at 3.9 s, a load by 4.1 s.
    fake->FailLoad(AdFormat::Rewarded);
    Run(3.9);
    EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::Rewarded), 2);
    Run(0.2);
    EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::Rewarded), 3);
}

TEST_F(AdsTest, DisplayFailureReloadsAtOnce) {
    MakeManager();
    fake->FailShow(AdFormat::Interstitial);
    fake->FailShow(AdFormat::Rewarded);
    // The start-up load plus one more, requested inside the failure callback: no frame has run and
    // no delay applies.
    EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::Interstitial), 2);
    EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::Rewarded), 2);
}

TEST_F(AdsTest, AppOpenShowsOnlyBeforeBootHandsOverOrOnResume) {
    MakeManager();
    fake->CompleteLoad(AdFormat::AppOpen);  // loaded during boot
    // Boot is still going on, so the finished load shows the ad by itself. That uses up the
    // chance: canOpenAd turns false, and later loads wait for a resume.
    EXPECT_EQ(Shown(*fake, AdFormat::AppOpen), 1);
    EXPECT_TRUE(ads->appopened);
    EXPECT_FALSE(ads->canOpenAd);
    fake->CompleteShow(AdFormat::AppOpen);
    EXPECT_EQ(fake->CountCalls("LoadAd", AdFormat::AppOpen), 2)
        << "the next one loads after hiding";
    fake->CompleteLoad(AdFormat::AppOpen);
    EXPECT_EQ(Shown(*fake, AdFormat::AppOpen), 1) << "an ad loaded mid-game waits";
    // Going to the background must not show the ad; only coming back does.
    world->Pause(true);
    EXPECT_EQ(Shown(*fake, AdFormat::AppOpen), 1);
    world->Pause(false);
    EXPECT_EQ(Shown(*fake, AdFormat::AppOpen), 2);
    EXPECT_TRUE(logs.Contains("App Open Show1111"));
}

TEST_F(AdsTest, AppOpenLoadedAfterBootIsNotShownUntilResume) {
    MakeManager();
    // Ends the boot phase before the load finishes, so the load no longer shows the ad, but a
    // resume still may.
    ads->NotShowOpenAd();  // the boot lets the game scene in
    fake->CompleteLoad(AdFormat::AppOpen);
    EXPECT_EQ(Shown(*fake, AdFormat::AppOpen), 0);
    world->Pause(false);
    EXPECT_EQ(Shown(*fake, AdFormat::AppOpen), 1);
}

TEST_F(AdsTest, ResumeBeforeTheFirstChanceDoesNothing) {
    MakeManager();
    // Marks the ad ready without the load callback. Neither that callback nor NotShowOpenAd has
    // then ended the boot phase, so a resume shows nothing although an ad is available.
    fake->SetReady(AdFormat::AppOpen, true);
    world->Pause(false);
    EXPECT_EQ(Shown(*fake, AdFormat::AppOpen), 0);
}

// Checks the exact sequence, so an extra or a missing report fails as well. Some labels differ
// from the call behind them: a failed app-open load is reported as a failed interstitial show with
// the placement OpenApp, and a loaded banner counts as a show. Closing an ad after it was shown
// adds no entry.
TEST_F(AdsTest, EveryAdEventIsReportedWithItsPlacement) {
    MakeManager();
    fake->FailLoad(AdFormat::AppOpen);
    fake->CompleteLoad(AdFormat::Banner);
    fake->FailLoad(AdFormat::Banner);
    fake->Click(AdFormat::Banner);
    fake->CompleteLoad(AdFormat::Interstitial);
    ads->ShowInterstitial();
    fake->Click(AdFormat::Interstitial);
    fake->CompleteShow(AdFormat::Interstitial);
    fake->FailShow(AdFormat::Interstitial);
    fake->CompleteLoad(AdFormat::Rewarded);
    // The purpose of this request supplies the placement for the show, the click and the failure
    // that follow.
    ads->ShowRewardAds(RewardType::Skin_Progress, [] {});
    fake->Click(AdFormat::Rewarded);
    fake->FailShow(AdFormat::Rewarded);
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{
                              "failed_show/interstitial/OpenApp",
                              "show/banner/Banner",
                              "failed_show/banner/Banner",
                              "clicked/banner/Banner",
                              "show/interstitial/Interstitial",
                              "clicked/interstitial/Interstitial",
                              "failed_show/interstitial/Interstitial",
                              "show/rewarded_video/SkinProgress",
                              "clicked/rewarded_video/SkinProgress",
                              "failed_show/rewarded_video/SkinProgress",
                          }));
    for (auto& e : qv::Analytics::events()) {
        if (e.kind == "ad") {
            EXPECT_EQ(e.network, "FakeMediation");
        }
    }
    EXPECT_TRUE(logs.Contains("Load Banner Failed! "));
}

TEST_F(AdsTest, ClosingAnInterstitialRaisesTheCloseEvent) {
    MakeManager();
    int closed = 0;
    ads->onCloseInterstitial.AddListener([&] { ++closed; });
    fake->CompleteLoad(AdFormat::Interstitial);
    ads->ShowInterstitial();
    fake->CompleteShow(AdFormat::Interstitial);
    // The listener runs inside the close callback itself, before another frame.
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsTest, BannerComesBackFiveSecondsAfterEachSceneLoad) {
    MakeManager();
    // The build list is static, so it is saved here and put back after the load request for the
    // tests that follow.
    auto buildList = qv::SceneManager::buildList();
    qv::SceneManager::SetBuildList({"Boot", "Next"});
    // Loaded additively, so the manager's object stays alive to see the new scene arrive.
    qv::SceneManager::LoadScene("Next", qv::LoadSceneMode::Additive);
    qv::SceneManager::SetBuildList(buildList);
    Frame();
    Run(4.9);
    EXPECT_EQ(fake->CountCalls("ShowBanner"), 0);
    Run(0.2);
    EXPECT_EQ(fake->CountCalls("ShowBanner"), 1);
    EXPECT_TRUE(logs.Contains("Show Banner Success!"));
    ads->ShowBanner();  // named backwards: this one hides it
    EXPECT_FALSE(fake->bannerVisible);
    EXPECT_FALSE(ads->noBanner);
    // The counterpart: HideBanner is the call that makes the banner visible.
    ads->HideBanner();
    EXPECT_TRUE(fake->bannerVisible);
}

TEST_F(AdsTest, EmptyProbeUrlCountsAsOfflineWithoutANetworkCall) {
    MakeManager();
    int answers = 0;
    // Starts as true, so that false can only come from the answer. The lambda refers to these
    // local variables, so the coroutine has to answer before the test returns; it does so within
    // one frame, and exactly once.
    bool online = true;
    ads->StartCoroutine(ads->CheckInternetConnection([&](bool ok) {
        ++answers;
        online = ok;
    }));
    Frame();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(online);
}

}  // namespace
}  // namespace game::testing
