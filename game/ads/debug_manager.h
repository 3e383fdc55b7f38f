#pragma once
// The ads timing panel for development builds: which source the current timing values match (the
// built-in default, the remote reference, or another value from an A/B test), live timers since
// the last normal interstitial, since the last banner show and of the forced timer, the last three
// banner intervals, and buttons for a test rewarded ad and the forced interstitial. Kept across
// scene loads; the ads manager reaches it through `AdsDebugListener::Current()`.
#include <deque>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/ads/ads_debug_listener.h"

namespace qv {
class GameObject;
class Text;
}  // namespace qv

namespace game {

class DebugManager : public qv::Component, public AdsDebugListener {
    QV_COMPONENT(DebugManager)
public:
    /// The live panel.
    static inline qv::Handle<DebugManager> instance;

    qv::Handle<qv::GameObject> debugPanel;
    qv::Handle<qv::GameObject> fps;
    qv::Handle<qv::GameObject> button;

    // Reference values, and the last value seen that matched neither.
    float AfkDefault = 0, FDefault = 0, InterDefault = 0;
    float AfkRemote = 0, FRemote = 0, InterRemote = 0;
    float AfkAB = 0, FAB = 0, InterAB = 0;

    qv::Handle<qv::Text> Afk_time, F_time, Inter_time, Banner_time, Banner_hist;
    qv::Handle<qv::Text> afkab, fab, interab;
    qv::Handle<qv::Text> afkremote, fremote, interremote;
    qv::Handle<qv::Text> afkdefault, fdefault, interdefault;
    qv::Handle<qv::Text> AdsProvider;
    /// The test-reward button's text; flashes yellow when the reward comes.
    qv::Handle<qv::Text> reward;

    float interTime = 0, afkTime = 0, bannertime = 0, forceTime = 0;
    /// The last banner intervals, oldest first (at most three).
    std::deque<float> timeQueue;
    /// The banner history text needs refreshing.
    bool trigger = false;

    DebugManager() = default;
    DebugManager(const DebugManager&) = default;
    /// Stops being the ads manager's panel however it goes (a world torn down calls no OnDestroy).
    ~DebugManager() override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // From the ads facade and manager.
    void initData(const float (&values)[3]) override;
    void initRemoteData(const float (&values)[3]) override;
    void setInterTime() override;
    void setBannerTime() override;
    void updateForceTimeInterval(float t) override;
    void updateAFKTimeInterval(float t);
    void resetForceTime();

    // Buttons.
    void onClickDebugPanel();
    void onClickFps();
    void showReward();
    void test();
    void addGold() {}
    void skipLevel() {}

    void adProvider();
    void updateTimeInfo();
    void updateBannerTime();

    /// Development builds show the panel's open button: the setting "debug_overlay" is 1 or true.
    static bool DevelopmentBuild();
    /// A value as the panel shows it: one decimal.
    static std::string OneDecimal(float value);

private:
    bool queueMade_ = false;
    float smoothedDelta_ = 1 / 60.f;
};

}  // namespace game
