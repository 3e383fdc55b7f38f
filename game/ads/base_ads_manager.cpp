/*
 * Holds the one live ads manager, the rewarded request in progress and the ad timings read from
 * remote configuration. Awake claims the instance and loads the timings before InitSDK; Start then
 * records the time scale that ResetTime restores. ShowRewardAds stores a request under RewardLock
 * and hands over to the virtual PlayerRewardAds.
 */
#include "game/ads/base_ads_manager.h"

#include <charconv>
#include <string_view>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/services/analytics.h"
#include "game/ads/ads_debug_listener.h"

namespace game {
namespace {
// A function-local static is built on first use, so static initialisation order across files does
// not matter.
qv::Handle<BaseAdsManager>& Live() {
    static qv::Handle<BaseAdsManager> live;
    return live;
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "25s" parses as 25 but leaves end at the s, so the second test is what rejects it; "20.5"
    // fails the same way for int32_t. On failure out keeps its value.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

// Reads one remote value. Only a plain number inside [low, high] is taken: anything else (no
// number, " 30", "nan", "inf", a negative interval) would switch ads off or show one at every
// break, so the key's default applies instead, with a warning naming the key.
template <class T>
T RemoteNumber(const char* key, const char* fallback, T low, T high) {
    std::string text = qv::Analytics::GetRemoteConfigValue(key, fallback);
    T value{};
    // from_chars reads "nan" and "inf" as floats; the range test drops both, since comparisons
    // with a NaN are false.
    if (ParseNumber(text, value) && value >= low && value <= high) return value;
    T standard{};
    // The result is not checked, so a fallback must itself parse as T; otherwise the value would
    // be zero.
    ParseNumber(std::string_view(fallback), standard);
    qv::Log::Warning("remote value ", key, " \"", text, "\" is not a number from ", low, " to ",
                     high, "; using ", standard);
    return standard;
}

// Shortest decimal form: 25, not 25.0.
std::string Shortest(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}
}  // namespace

std::string BaseAdsManager::ShortestText(float value) {
    return Shortest(value);
}

BaseAdsManager* BaseAdsManager::INSTANCE() {
    return Live().Get();
}
void BaseAdsManager::SetInstance(BaseAdsManager* manager) {
    Live() = manager;
}

std::mutex& BaseAdsManager::RewardLock() {
    static std::mutex lock;
    return lock;
}

std::string BaseAdsManager::GaSdkName() {
    return "DefaultAds";
}

void BaseAdsManager::Awake() {
    // A later copy is switched off so it stays inactive while its destruction is pending, and
    // returns before it can subscribe or start the SDK again.
    if (BaseAdsManager* live = INSTANCE(); live && live != this) {
        gameObject()->SetActive(false);
        qv::Destroy(gameObject());
        return;
    }
    if (INSTANCE()) return;
    SetInstance(this);
    qv::Application::SetTargetFrameRate(60);
    qv::Analytics::Initialize();
    remoteConfigToken_ =
        qv::Analytics::AddRemoteConfigListener(&BaseAdsManager::MyOnRemoteConfigsUpdateFunction);
    // The listener covers later updates; this call applies the present values, or the defaults,
    // before InitSDK runs.
    MyOnRemoteConfigsUpdateFunction();
    InitSDK();
    qv::DontDestroyOnLoad(gameObject());
    qv::Log::Info("Base Ads Manager Init Success!");
}

void BaseAdsManager::Start() {
    originTimeScale = qv::Time::timeScale();
    if (AdsDebugListener* panel = AdsDebugListener::Current()) {
        panel->initData(defaultData);
        panel->initRemoteData(remoteData);
    }
}

void BaseAdsManager::OnDestroy() {
    // A rejected copy must not clear the live manager's registration.
    if (INSTANCE() != this) return;
    qv::Analytics::RemoveRemoteConfigListener(remoteConfigToken_);
    SetInstance(nullptr);
}

void BaseAdsManager::ShowRewardAds(RewardType rType, std::function<void()> p) {
    {
        std::lock_guard lock(RewardLock());
        rewardType = rType;
        rewardCallback = std::move(p);
    }
    // Called with the lock released: the mutex is not recursive, so an override that calls
    // GetGAPlacementByRewardType would otherwise lock it twice on one thread.
    PlayerRewardAds();
}

std::string BaseAdsManager::GetGAPlacementByRewardType() {
    std::lock_guard lock(RewardLock());
    return RewardTypePlacement(rewardType);
}

void BaseAdsManager::StopTime() {
    qv::Time::SetTimeScale(0);
    qv::AudioListener::SetPause(true);
}

void BaseAdsManager::ResetTime() {
    // Returns to the scale recorded in Start, not the one in force when StopTime ran; repeated
    // StopTime calls therefore cannot make 0 the restored value.
    qv::Time::SetTimeScale(originTimeScale);
    qv::AudioListener::SetPause(false);
}

void BaseAdsManager::OnApplicationPauseOnAds(bool isPaused) {
    if (isPaused)
        StopTime();
    else
        ResetTime();
}

void BaseAdsManager::MyOnRemoteConfigsUpdateFunction() {
    // Times from one second to a day; the ads start level from level 1.
    constexpr int32_t kDay = 24 * 60 * 60;
    INTER_ADS = RemoteNumber<float>("INTER_ADS", "25", 1.f, float(kDay));
    START_ADS_LV = RemoteNumber<int32_t>("START_ADS_LV", "3", 1, 1000000);
    // Parsed as whole seconds: "20.5" is refused and 20 used, while INTER_ADS accepts fractions.
    AFK_ADS = float(RemoteNumber<int32_t>("AFK_ADS", "20", 1, kDay));
    FORCE_ADS = float(RemoteNumber<int32_t>("FORCE_ADS", "60", 1, kDay));
    qv::Log::Info(Shortest(INTER_ADS), "_", START_ADS_LV);
    qv::Log::Info(Shortest(AFK_ADS), "_", Shortest(FORCE_ADS));
}

void BaseAdsManager::ResetClassValues() {
    // These repeat the initialisers in the header, so change both together. They differ from the
    // remote fallbacks, such as 25 for INTER_ADS.
    INTER_ADS = 60;
    START_ADS_LV = 3;
    AFK_ADS = 30;
    FORCE_ADS = 180;
    std::lock_guard lock(RewardLock());
    rewardType = RewardType::Null;
}

void BaseAdsManager::Reflect(qv::TypeBuilder<BaseAdsManager>& t) {
    // The methods listed are virtual, so a call through these pointers on a derived manager runs
    // its override.
    t.Field("onCloseInterstitial", &BaseAdsManager::onCloseInterstitial)
        .Method("NotShowOpenAd", &BaseAdsManager::NotShowOpenAd)
        .Method("ShowInterstitial", &BaseAdsManager::ShowInterstitial)
        .Method("ShowNormalInterstitial", &BaseAdsManager::ShowNormalInterstitial)
        .Method("ShowForceInterstitial", &BaseAdsManager::ShowForceInterstitial)
        .Method("StopForceInterstitial", &BaseAdsManager::StopForceInterstitial)
        .Method("ShowBanner", &BaseAdsManager::ShowBanner)
        .Method("HideBanner", &BaseAdsManager::HideBanner);
}

}  // namespace game
