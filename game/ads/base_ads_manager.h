#pragma once
// The ads facade every screen talks to. The concrete mediation manager derives from it and
// becomes INSTANCE when the boot scene creates it. It owns the purposes of rewarded ads, the
// rewarded request protocol, the class-wide ad timings refreshed from remote configuration, and
// the freeze of game time and sound while a full-screen ad is on screen.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_event.h"
#include "game/ads/reward_type.h"

namespace game {

class BaseAdsManager : public qv::Component {
public:
    /// The live facade, or none before the boot scene has created it.
    static BaseAdsManager* INSTANCE();
    /// A value in its shortest decimal form (25, not 25.0), as the logs and the debug panel show
    /// it.
    static std::string ShortestText(float value);
    static void SetInstance(BaseAdsManager* manager);

    // --- Class-wide timing values (seconds unless noted), with their values before remote
    // configuration is first applied ---
    static inline float INTER_ADS = 60;      // minimum interval between normal interstitials
    static inline int32_t START_ADS_LV = 3;  // level ads start at; only ReturnADStartLvl reads it
    static inline float AFK_ADS = 30;        // idle time, shown by the debug panel
    static inline float FORCE_ADS = 180;     // period of the forced interstitial timer
    static constexpr float INTER_ADS_R = 50, AFK_ADS_R = 15, FORCE_ADS_R = 60;  // remote references
    static constexpr float INTER_ADS_D = 50, AFK_ADS_D = 15,
                           FORCE_ADS_D = 60;  // default references
    /// For the debug panel, in the order idle, forced, interval.
    static inline float defaultData[3] = {AFK_ADS_D, FORCE_ADS_D, INTER_ADS_D};
    static inline float remoteData[3] = {AFK_ADS_R, FORCE_ADS_R, INTER_ADS_R};
    /// Purpose of the rewarded request in flight. The reward arrives on the ad SDK's thread, so
    /// this and rewardCallback are read and written only under RewardLock().
    static inline RewardType rewardType = RewardType::Null;
    static std::mutex& RewardLock();

    /// The engine's time scale when first enabled; restored after every full-screen ad.
    float originTimeScale = 1;
    /// Completion of the rewarded request in flight (under RewardLock()).
    std::function<void()> rewardCallback;
    /// Raised each time an interstitial is closed.
    qv::UiEvent onCloseInterstitial;

    // --- Overridable operations; the base does nothing unless noted ---
    /// The ad network name reported with ad analytics events.
    virtual std::string GaSdkName();
    /// Registers as INSTANCE (a later copy destroys itself), starts analytics and the remote
    /// timings, then InitSDK().
    void Awake() override;
    /// Records originTimeScale and hands the debug panel its reference values.
    void Start() override;
    void Update() override {}
    void OnDestroy() override;
    virtual void InitSDK() {}
    /// Shows an interstitial now, without the interval check.
    virtual void ShowInterstitial() {}
    virtual int32_t ReturnADStartLvl() { return START_ADS_LV; }
    /// Shows the rewarded ad of the request stored by ShowRewardAds.
    virtual void PlayerRewardAds() {}
    virtual bool RewardedAdsIsReady() { return false; }
    /// From now on no app-open ad is shown (the boot has handed over to the game).
    virtual void NotShowOpenAd() {}
    /// Shows an interstitial only if the normal interval has passed.
    virtual void ShowNormalInterstitial() {}
    virtual void ShowForceInterstitial() {}
    virtual void StopForceInterstitial() {}
    virtual void HideBanner() {}
    virtual void ShowBanner() {}

    /// Asks for a rewarded ad for `rType`; `p` runs once on the main thread if the ad network
    /// reports the reward, never when no ad is ready. Returns at once.
    void ShowRewardAds(RewardType rType, std::function<void()> p);
    /// The placement of the current rewardType.
    static std::string GetGAPlacementByRewardType();
    /// Time scale 0 and sound paused while a full-screen ad is on screen; ResetTime undoes it.
    void StopTime();
    void ResetTime();
    void OnApplicationPauseOnAds(bool isPaused);
    /// Reads the four timing values from remote configuration (defaults when absent).
    static void MyOnRemoteConfigsUpdateFunction();

    /// Puts the class-wide values back as they are before any remote configuration (tests).
    static void ResetClassValues();

    static void Reflect(qv::TypeBuilder<BaseAdsManager>& t);

private:
    int remoteConfigToken_ = 0;
};

}  // namespace game
