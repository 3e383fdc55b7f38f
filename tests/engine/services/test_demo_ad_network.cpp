// The demo network: latency and fill, its own thread, the overlay card and the banner strip.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/services/demo_ad_network.h"
#include "tests/engine/services/services_fixture.h"

namespace qv::testing {
namespace {

// Each test calls Make first, then drives the network in game time with Run or StepFrames.
// Ordinary events are noted by name in journal; rewards are kept apart because they arrive on
// another thread.
class DemoNetworkTest : public ServicesTest {
protected:
    void Make(DemoAdNetwork::Options o) {
        demo = std::make_shared<DemoAdNetwork>(o);
        AdNetwork::SetCurrent(demo);
        AdNetwork::Current();  // installs the pump in this world
        auto& rewarded = demo->events(AdFormat::Rewarded);
        // This handler runs off the main thread, so it must not touch journal, which has no lock
        // and is written by the main-thread handlers.
        rewarded.rewardReceived.Add([this](std::string, AdReward, AdInfo) {
            rewardThreads.push_back(std::this_thread::get_id());  // guarded by the barrier in Tick
        });
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
            auto& ev = demo->events(f);
            auto note = [this](const char* what) {
                // The events pass different arguments. A generic lambda that ignores them lets one
                // helper serve all six.
                return [this, what](auto&&...) {
                    journal.push_back(what);
                    // The flag is only ever raised, so one event on a wrong thread is still
                    // visible at the end of the test.
                    if (std::this_thread::get_id() != main) offMain = true;
                };
            };
            ev.loaded.Add(note("loaded"));
            ev.loadFailed.Add(note("loadFailed"));
            ev.displayed.Add(note("displayed"));
            ev.displayFailed.Add(note("displayFailed"));
            ev.hidden.Add(note("hidden"));
            ev.clicked.Add(note("clicked"));
        }
    }
    // The world is destroyed while the network is still the current one. Clearing it afterwards
    // keeps this test's network from being current in the next.
    ~DemoNetworkTest() override {
        world.reset();
        AdNetwork::SetCurrent(nullptr);
    }
    // Short times that the Run calls are built around: a load takes 1 second, an ad 2, a rewarded
    // ad 3. A fill of 1 makes every load succeed, 0 makes every load fail.
    static DemoAdNetwork::Options Quick(double fill = 1, bool autoClose = true) {
        DemoAdNetwork::Options o;
        o.latency = 1;
        o.fillRate = fill;
        o.duration = 2;
        o.rewardedDuration = 3;
        o.autoClose = autoClose;
        return o;
    }

    std::shared_ptr<DemoAdNetwork> demo;
    std::vector<std::string> journal;
    std::vector<std::thread::id> rewardThreads;
    std::thread::id main = std::this_thread::get_id();
    bool offMain = false;
};

TEST_F(DemoNetworkTest, LoadFillsAfterItsLatencyAndReportsOnTheMainThread) {
    Make(Quick());
    demo->LoadAd(AdFormat::Interstitial, "inter");
    Run(0.9);
    EXPECT_FALSE(demo->IsAdReady(AdFormat::Interstitial, "inter"));
    EXPECT_TRUE(journal.empty());
    // 0.9 + 0.2 = 1.1 seconds, just past the latency of 1. The two checks bracket the moment at
    // which the ad fills.
    Run(0.2);
    EXPECT_TRUE(demo->IsAdReady(AdFormat::Interstitial, "inter"));
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded"}));
    EXPECT_FALSE(offMain);
}

TEST_F(DemoNetworkTest, LatencyIsCountedInFramesWhateverTheWallClockDoes) {
    // A loaded machine runs the same frames slower: the ad must still fill on the same frame,
    // or a headless run and its replay see ads at other moments from run to run.
    DemoAdNetwork::Options o = Quick();
    o.latency = 0.05;  // three frames
    Make(o);
    demo->LoadAd(AdFormat::Interstitial, "inter");
    for (int frame = 1; frame <= 2; ++frame) {
        // Two sleeps of 40 ms make at least 80 ms of real time, already more than the 50 ms
        // latency. A network that went by the wall clock would be ready by the second frame and
        // fail here.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        StepFrames(*world, 1);
        EXPECT_FALSE(demo->IsAdReady(AdFormat::Interstitial, "inter")) << "frame " << frame;
    }
    StepFrames(*world, 1);
    EXPECT_TRUE(demo->IsAdReady(AdFormat::Interstitial, "inter"));
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded"}));
}

TEST_F(DemoNetworkTest, NoFillFailsTheLoad) {
    Make(Quick(0));
    demo->LoadAd(AdFormat::Rewarded, "rv");
    // A failed load is reported after the same latency as a filled one, so 1.1 seconds are enough
    // to see it.
    Run(1.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"loadFailed"}));
    EXPECT_FALSE(demo->IsAdReady(AdFormat::Rewarded, "rv"));
}

TEST_F(DemoNetworkTest, InitialisationIsReportedOnce) {
    Make(Quick());
    int inits = 0;
    demo->sdkInitialized.Add([&] { ++inits; });
    demo->SetSdkKey("secret");
    demo->InitializeSdk();
    // The second call must not raise the event again, hence the count of 1 below.
    demo->InitializeSdk();
    Run(0.5);
    EXPECT_TRUE(demo->IsInitialized());
    EXPECT_EQ(inits, 1);
}

TEST_F(DemoNetworkTest, RewardedWatchedToTheEndPaysFromTheSdkThread) {
    Make(Quick());
    demo->LoadAd(AdFormat::Rewarded, "rv");
    Run(1.1);
    demo->ShowAd(AdFormat::Rewarded, "rv");
    Run(0.1);
    ASSERT_TRUE(demo->overlayOpen());
    EXPECT_EQ(demo->overlayFormat(), AdFormat::Rewarded);
    EXPECT_NE(GameObject::Find("DemoAdOverlay/Card"), nullptr) << "a card the player sees";
    // Showing uses the ad up. Another LoadAd is needed before the next show.
    EXPECT_FALSE(demo->IsAdReady(AdFormat::Rewarded, "rv"));
    // 0.1 + 2.5 = 2.6 seconds watched, short of the 3 that earn the reward. The next 0.6 brings it
    // to 3.2, when the reward is paid and the overlay closes by itself.
    Run(2.5);
    EXPECT_TRUE(rewardThreads.empty());
    Run(0.6);
    EXPECT_FALSE(demo->overlayOpen());
    ASSERT_EQ(rewardThreads.size(), 1u);
    // The reward must come from a thread other than the main one, so that game code handling it is
    // tested under that condition.
    EXPECT_NE(rewardThreads[0], main);
    // The reward is missing from this list because its handler writes to rewardThreads instead.
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "displayed", "hidden"}));
    EXPECT_FALSE(offMain);
}

TEST_F(DemoNetworkTest, ClosingARewardedAdEarlyForfeitsTheReward) {
    // With autoClose off, only CloseOverlay ends the ad. It is closed after 1 of its 3 seconds, so
    // no reward is due, while the click and the hiding are still reported.
    Make(Quick(1, false));
    demo->LoadAd(AdFormat::Rewarded, "rv");
    Run(1.1);
    demo->ShowAd(AdFormat::Rewarded, "rv");
    Run(1);
    demo->ClickOverlay();
    demo->CloseOverlay();
    Run(0.1);
    EXPECT_TRUE(rewardThreads.empty());
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "displayed", "clicked", "hidden"}));
}

TEST_F(DemoNetworkTest, AWatchedAdWaitsForThePlayerToCloseIt) {
    Make(Quick(1, false));
    demo->LoadAd(AdFormat::Interstitial, "inter");
    Run(1.1);
    demo->ShowAd(AdFormat::Interstitial, "inter");
    // 5 seconds is well past the ad's 2, so the overlay is still open only because autoClose is
    // off.
    Run(5);
    EXPECT_TRUE(demo->overlayOpen());
    EXPECT_TRUE(GameObject::Find("DemoAdOverlay/Close")) << "the close button shows at the end";
    demo->CloseOverlay();
    Run(0.1);
    EXPECT_EQ(journal.back(), "hidden");
}

TEST_F(DemoNetworkTest, ShowingWithoutALoadedAdFails) {
    Make(Quick());
    demo->ShowAd(AdFormat::Interstitial, "inter");
    Run(0.1);
    // The failure arrives as an event, not as a result of ShowAd, and no "displayed" precedes it.
    EXPECT_EQ(journal, (std::vector<std::string>{"displayFailed"}));
    EXPECT_FALSE(demo->overlayOpen());
}

TEST_F(DemoNetworkTest, BannerStripShowsOnceLoadedAndReportsClicks) {
    Make(Quick());
    demo->CreateBanner("banner", BannerPosition::BottomCenter);
    // Showing before the load is done is allowed: the wish is kept and the strip appears after the
    // latency of 1 second, without a second call.
    demo->ShowBanner("banner");
    EXPECT_FALSE(demo->bannerVisible());
    Run(1.1);
    EXPECT_TRUE(demo->bannerVisible());
    demo->ClickBanner();
    // The tap is answered: the advertiser's card opens and closes at once when asked.
    EXPECT_TRUE(demo->overlayOpen());
    EXPECT_EQ(demo->overlayFormat(), AdFormat::Banner);
    EXPECT_TRUE(GameObject::Find("DemoAdOverlay/Close"));
    demo->CloseOverlay();
    EXPECT_FALSE(demo->overlayOpen());
    demo->HideBanner("banner");
    EXPECT_FALSE(demo->bannerVisible());
    // The card opened by the tap adds neither "displayed" nor "hidden": a banner reports just its
    // load and its click.
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "clicked"}));
}

TEST_F(DemoNetworkTest, TuningComesFromSettings) {
    Write("settings.json",
          R"({"ads_demo_latency": 0.25, "ads_demo_fill_rate": "1.5", "ads_demo_duration": 1})");
    ServiceSettings::Reload();
    auto o = DemoAdNetwork::OptionsFromSettings();
    EXPECT_EQ(o.latency, 0.25);
    // The fill rate is given as text, "1.5", yet is read as a number and then limited to 1.
    EXPECT_EQ(o.fillRate, 1.0) << "clamped";
    EXPECT_EQ(o.duration, 1);
    // The file sets no length for rewarded ads, and they come out with the 1 second given for
    // ordinary ones.
    EXPECT_EQ(o.rewardedDuration, 1);
}

}  // namespace
}  // namespace qv::testing
