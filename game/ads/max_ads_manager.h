#pragma once
// The ads manager over the ad-mediation SDK: starts it, loads and shows app-open, interstitial,
// rewarded and banner ads, retries failed loads with back-off, reports every ad event to
// analytics, pays rewards through the main-thread queue, and runs the normal-interval timer
// (which gates ShowNormalInterstitial) and the forced timer (an interstitial every FORCE_ADS
// seconds after a visible 5-second countdown on the "CountDown" object).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "game/ads/base_ads_manager.h"

namespace qv {
class AdNetwork;
class GameObject;
}  // namespace qv

namespace game {

class MAXAdsManager : public BaseAdsManager {
    QV_COMPONENT(MAXAdsManager)
public:
    // Settings: empty fields are filled from the service settings at creation. The key is a
    // secret and is neither saved with the scene nor logged.
    std::string SDK_KEY_STR;
    std::string openScreenAppId;
    std::string interstitialAdsAppId;
    std::string bannerAppid;
    std::string rewardedAppId;

    bool canOpenAd = true;   // an app-open ad may be shown now
    bool appopened = false;  // the first app-open chance is over
    bool noBanner = true;    // show the banner 5 s after each scene load
    bool _startLoopInterstitialAds = false;
    float LoopInterstitialCD = 40;     // follows INTER_ADS
    float _loopInterstitialTimer = 0;  // game time since the last interstitial or reward
    int32_t retryAttempt = 0;          // consecutive load failures, interstitial and rewarded
    bool crunning = false;             // the forced timer is counting
    bool resetforce = false;           // the forced timer is on; a rewarded request restarts it
    qv::CoroutineHandle forceInter;
    qv::Handle<qv::GameObject> countDown;

    std::string GaSdkName() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void InitSDK() override;
    void ShowInterstitial() override;
    void PlayerRewardAds() override;
    bool RewardedAdsIsReady() override;
    void NotShowOpenAd() override;
    void ShowNormalInterstitial() override;
    void ShowForceInterstitial() override;
    void StopForceInterstitial() override;
    void ShowBanner() override;
    void HideBanner() override;

    void StartLoopInterstitial();
    void ResetLoopInterstitial();
    void LoadInterstitial();
    void LoadRewardedAd();
    /// Probes the settings' URL with HTTP HEAD (5 s timeout); `action(true)` exactly when the
    /// answer was 200 without network or HTTP error. Run it with StartCoroutine.
    qv::Coroutine CheckInternetConnection(std::function<void(bool)> action);

    /// The back-off before the next load after `failures` consecutive failures: 2^min(6, n) s.
    static float RetryDelay(int32_t failures);

    // Steps of the flows, public so the lifecycle and tests can reach them.
    void InitialOpenAppAds();
    void ShowAdIfReady();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void ProcessLoopInterstitial();
    void StopForceInterstitialByReward();
    /// With RewardLock() held: queues the reward of `type` (none for Null) and restarts the
    /// normal interval. Called on the SDK's thread.
    void ProcessGetReward(RewardType type);
    void GetCountDown();

private:
    // Subscriptions to the SDK and the engine; a copy of the component starts without any.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
        std::shared_ptr<qv::AdNetwork> sdk;
        std::vector<std::function<void()>> unsubscribe;
    };
    qv::AdNetwork& Sdk();
    qv::Coroutine ForceInterTimer();
    qv::Coroutine ShowBannerAfterSceneLoad();
    void SetCountDownShown(bool shown);
    void SetCountDown(float secondsLeft);
    Link link_;
};

}  // namespace game
