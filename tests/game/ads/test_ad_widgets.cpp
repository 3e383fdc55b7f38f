// The widgets that follow the ads facade: ad buttons, the banner strip, the countdown.
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/banner.h"
#include "game/ads/count_down_manger.h"
#include "game/ads/reward_ready.h"
#include "game/ads/rewarded_ads_button_self_check.h"
#include "tests/game/ads/ads_fixture.h"

namespace game::testing {
namespace {
using qv::AdFormat;

qv::Button* MakeAdButton(const char* name) {
    auto* go = qv::GameObject::Create(name);
    go->AddComponent<qv::RectTransform>();
    go->AddComponent<qv::Image>();
    return go->AddComponent<qv::Button>();
}

// The first frame's check finds no rewarded ad and turns the button off. The load completes just
// after it, so 1.9 s later the old answer still stands, and by 2.1 s the next check has turned the
// button on.
TEST_F(AdsTest, SelfCheckingButtonFollowsReadinessWithinTwoSeconds) {
    MakeManager();
    auto* button = MakeAdButton("Revive");
    button->gameObject()->AddComponent<RewardedAdsButtonSelfCheck>();
    Frame();
    EXPECT_FALSE(button->interactable);
    fake->CompleteLoad(AdFormat::Rewarded);
    Run(1.9);
    EXPECT_FALSE(button->interactable) << "checked every 2 s, not every frame";
    Run(0.2);
    EXPECT_TRUE(button->interactable);
}

TEST_F(AdsTest, SelfCheckWithoutButtonWarns) {
    MakeManager();
    qv::GameObject::Create("NoButton")->AddComponent<RewardedAdsButtonSelfCheck>();
    Frame();
    EXPECT_TRUE(logs.Contains("_adButton not detected."));
}

// The ad is loaded before the widget exists, so only the frame count can hold the button back: off
// after frame 90, on after frame 91.
TEST_F(AdsTest, RewardReadyWaitsNinetyFramesEvenWithAnAdReady) {
    MakeManager();
    fake->CompleteLoad(AdFormat::Rewarded);
    auto* button = MakeAdButton("Claim");
    button->gameObject()->AddComponent<RewardReady>();
    for (int i = 0; i < 90; ++i)
        Frame();
    EXPECT_FALSE(button->interactable);
    Frame();
    EXPECT_TRUE(button->interactable);
}

TEST_F(AdsTest, BannerStripOnAPhone1080Wide) {
    // The screen size must be in place before the frame in which the strip sizes itself.
    qv::Screen::Set(1080, 1920, 160);
    auto* go = qv::GameObject::Create("BannerArea");
    auto* rect = go->AddComponent<qv::RectTransform>();
    go->AddComponent<Banner>();
    Frame();
    EXPECT_EQ(rect->sizeDelta, qv::Vec2(1720, 193));
}

// The countdown widget with its display: "Image/CountDown" carries the number, "Filled" the ring.
class CountDownTest : public AdsTest {
protected:
    CountDownTest() {
        MakeManager();
        display = qv::GameObject::Create("CountDownDisplay");
        auto* image = qv::GameObject::Create("Image", display->transform());
        number = qv::GameObject::Create("CountDown", image->transform())->AddComponent<qv::Text>();
        fill = qv::GameObject::Create("Filled", display->transform())->AddComponent<qv::Image>();
        auto* host = qv::GameObject::Create("Host");
        // The host stays inactive while the component is added, so that countDown is set before
        // the widget first becomes active.
        host->SetActive(false);
        widget = host->AddComponent<CountDownManger>();
        widget->countDown = display;
        host->SetActive(true);
        Frame();
    }
    // These pointers do not own anything: the objects belong to the fixture's world and are gone
    // once it is reset.
    qv::GameObject* display;
    qv::Text* number;
    qv::Image* fill;
    CountDownManger* widget;
};

// One cycle lasts 60 s and the display covers its end: hidden at 53.9 s, "5" at 54.1 s, "1" with a
// nearly full ring at 58.95 s.
TEST_F(CountDownTest, ShowsFiveAtFiftyFourAndOffersAnInterstitialAfterSixty) {
    EXPECT_FALSE(display->activeSelf());
    widget->StartCountDown();
    Run(53.9);
    EXPECT_FALSE(display->activeSelf());
    Run(0.2);
    EXPECT_TRUE(display->activeSelf());
    EXPECT_EQ(number->text, "5");
    Run(4.85);
    EXPECT_EQ(number->text, "1");
    EXPECT_NEAR(fill->fillAmount, 1, 0.05);
    fake->CompleteLoad(AdFormat::Interstitial);
    Run(1.0);
    // About 59.95 s into the cycle; the next 0.1 s crosses 60.
    EXPECT_EQ(fake->CountCalls("ShowAd", AdFormat::Interstitial), 0);
    Run(0.1);
    EXPECT_EQ(fake->CountCalls("ShowAd", AdFormat::Interstitial), 1) << "the interval had passed";
    EXPECT_FALSE(display->activeSelf());
    EXPECT_TRUE(widget->CountDownFlag) << "the next cycle runs";
    // Timer counts down from 60 and the new cycle is only about 0.05 s old, hence the tolerance.
    EXPECT_NEAR(widget->Timer, 60, 0.1);
}

TEST_F(CountDownTest, StopHidesTheDisplay) {
    widget->StartCountDown();
    // At 56 s the display is up, so stopping has something to hide; the 10 s after it run past the
    // 60 s mark.
    Run(56);
    widget->StopCountDown();
    EXPECT_FALSE(display->activeSelf());
    Run(10);
    EXPECT_EQ(fake->CountCalls("ShowAd", AdFormat::Interstitial), 0);
}

}  // namespace
}  // namespace game::testing
