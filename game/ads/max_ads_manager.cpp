/*
 * Implements the ad flows as event handlers on the shared ad network plus two timers of its own.
 * InitSDK subscribes first and starts the SDK; once that reports success, each format gets its
 * handlers, and its first load or a hidden banner. From then on a closed interstitial, rewarded or
 * app-open ad loads its successor. Handlers reach the manager through a handle, and their removal
 * is queued in link_ for OnDestroy. The reward event alone comes on another thread, so it goes
 * through RewardLock and ThreadedCallbackManager. Update steps the normal interval, while a
 * coroutine runs the forced timer.
 */
#include "game/ads/max_ads_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/services/ad_network.h"
#include "engine/services/analytics.h"
#include "engine/services/http_probe.h"
#include "engine/services/service_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_debug_listener.h"
#include "game/ads/threaded_callback_manager.h"

namespace game {
namespace {
using qv::AdAction;
using qv::AdFormat;
using qv::AdType;

// The manager whose reward the SDK's thread may pay, under RewardLock().
MAXAdsManager* rewardOwner = nullptr;

void Report(AdAction action, AdType type, const std::string& network,
            const std::string& placement) {
    qv::Analytics::AdEvent(action, type, network, placement);
}

// Looked up at each use rather than stored, since the panel can come and go independently of this
// manager. Without a panel the result is null, so callers test it first.
AdsDebugListener* Panel() {
    return AdsDebugListener::Current();
}

// A value already set on the component wins; the setting only fills an empty field.
void FillFromSettings(std::string& field, const char* name) {
    if (field.empty()) field = qv::ServiceSettings::Get(name);
}

// Subscribes a main-thread handler that runs only while the manager lives; `undo` collects the
// unsubscription.
template <class... A, class F>
void Subscribe(qv::AdEvent<A...>& event, qv::Handle<MAXAdsManager> self,
               std::vector<std::function<void()>>& undo, F handler) {
    // The handle is resolved at each event, so an event that arrives after the manager is gone is
    // dropped instead of reaching a dead object.
    int token = event.Add([self, handler](A... args) {
        if (MAXAdsManager* m = self.Get()) handler(*m, args...);
    });
    // The event is captured by reference and therefore has to outlive the undo entry. The SDK
    // pointer kept in link_ provides for that.
    undo.push_back([&event, token] { event.Remove(token); });
}
}  // namespace

// SDK_KEY_STR is left out of the fields, which keeps it out of saved scenes. The two load methods
// are listed under the same names that the failure handlers pass to Invoke, so a rename has to
// change both places.
QV_REFLECT(MAXAdsManager) {
    t.Inherit<BaseAdsManager>()
        .Field("openScreenAppId", &MAXAdsManager::openScreenAppId)
        .Field("interstitialAdsAppId", &MAXAdsManager::interstitialAdsAppId)
        .Field("bannerAppid", &MAXAdsManager::bannerAppid)
        .Field("rewardedAppId", &MAXAdsManager::rewardedAppId)
        .Field("canOpenAd", &MAXAdsManager::canOpenAd)
        .Field("appopened", &MAXAdsManager::appopened)
        .Field("noBanner", &MAXAdsManager::noBanner)
        .Field("LoopInterstitialCD", &MAXAdsManager::LoopInterstitialCD)
        .Method("LoadInterstitial", &MAXAdsManager::LoadInterstitial)
        .Method("LoadRewardedAd", &MAXAdsManager::LoadRewardedAd)
        .Method("StartLoopInterstitial", &MAXAdsManager::StartLoopInterstitial)
        .Method("ResetLoopInterstitial", &MAXAdsManager::ResetLoopInterstitial);
}

// The exponent is clamped to 0..6: one failure gives 2 s, three give 8 s, and six or more stay at
// 64 s.
float MAXAdsManager::RetryDelay(int32_t failures) {
    return float(std::pow(2.0, double(std::min<int32_t>(6, std::max<int32_t>(0, failures)))));
}

// The shared pointer is fetched on first use and then held, so the SDK and the events referenced
// by the undo entries stay alive until link_ goes. A copied component starts with an empty link
// and fetches its own.
qv::AdNetwork& MAXAdsManager::Sdk() {
    if (!link_.sdk) link_.sdk = qv::AdNetwork::CurrentShared();
    return *link_.sdk;
}

std::string MAXAdsManager::GaSdkName() {
    return Sdk().MediationName();
}

// The ids are filled before the base Awake runs, so that anything it sets off already finds them.
void MAXAdsManager::Awake() {
    FillFromSettings(SDK_KEY_STR, qv::setting::kAdsSdkKey);
    FillFromSettings(openScreenAppId, qv::setting::kAdsAppOpenUnit);
    FillFromSettings(interstitialAdsAppId, qv::setting::kAdsInterstitialUnit);
    FillFromSettings(bannerAppid, qv::setting::kAdsBannerUnit);
    FillFromSettings(rewardedAppId, qv::setting::kAdsRewardedUnit);
    BaseAdsManager::Awake();
}

void MAXAdsManager::Start() {
    BaseAdsManager::Start();
    qv::Analytics::SubscribeAdImpressions();
    GetCountDown();
}

void MAXAdsManager::Update() {
    BaseAdsManager::Update();
    ProcessLoopInterstitial();
}

// Ownership of rewards is given up first, under the lock: if the SDK's thread is in the middle of
// a reward, this waits for it, and later rewards find no owner. The comparison leaves a different
// manager's ownership alone. Only then are the subscriptions removed and the base torn down.
void MAXAdsManager::OnDestroy() {
    {
        std::lock_guard lock(RewardLock());
        if (rewardOwner == this) rewardOwner = nullptr;
    }
    for (auto& undo : link_.unsubscribe)
        undo();
    link_.unsubscribe.clear();
    BaseAdsManager::OnDestroy();
}

// --- Start-up ------------------------------------------------------------------------------

void MAXAdsManager::InitSDK() {
    BaseAdsManager::InitSDK();
    qv::AdNetwork& sdk = Sdk();
    if (sdk.IsInitialized()) return;
    qv::Handle<MAXAdsManager> self(this);
    // Subscribed before InitializeSdk is called, so the success event cannot be missed. The format
    // set-ups wait for this event, and so does the normal interval: until
    // _startLoopInterstitialAds is set, its timer does not advance.
    int token = sdk.sdkInitialized.Add([self] {
        if (!self) return;
        qv::Log::Info(self->GaSdkName(), " SDK Init Success!");
        self->InitialOpenAppAds();
        self->InitializeInterstitialAds();
        self->_startLoopInterstitialAds = true;
        self->_loopInterstitialTimer = 0;
        self->InitializeRewardedAds();
        self->InitializeBannerAds();
    });
    link_.unsubscribe.push_back([&sdk, token] { sdk.sdkInitialized.Remove(token); });
    qv::Log::Info("Ads SDK key: ", qv::ServiceSettings::Describe(SDK_KEY_STR));
    sdk.SetSdkKey(SDK_KEY_STR);
    sdk.InitializeSdk();
}

// --- App-open ------------------------------------------------------------------------------

void MAXAdsManager::InitialOpenAppAds() {
    qv::Handle<MAXAdsManager> self(this);
    auto on = [&](auto& event, auto handler) {
        Subscribe(event, self, link_.unsubscribe, handler);
    };
    auto& ev = Sdk().events(AdFormat::AppOpen);
    // A finished load tries to show at once, but ShowAdIfReady only does so while canOpenAd is
    // true. The first load can therefore appear at start-up, whereas the one requested after an ad
    // closes is kept until the app is resumed.
    on(ev.loaded,
       [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) { m.ShowAdIfReady(); });
    on(ev.loadFailed, [](MAXAdsManager& m, const std::string&, const qv::AdError&) {
        Report(AdAction::FailedShow, AdType::Interstitial, m.GaSdkName(), "OpenApp");
    });
    on(ev.displayed, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) { m.StopTime(); });
    on(ev.hidden, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) {
        m.ResetTime();
        m.Sdk().LoadAd(AdFormat::AppOpen, m.openScreenAppId);
    });
    Sdk().LoadAd(AdFormat::AppOpen, openScreenAppId);
}

// Uses up the current chance whether or not an ad was shown: canOpenAd ends false, and only a
// resume in OnApplicationPause sets it again.
void MAXAdsManager::ShowAdIfReady() {
    qv::Log::Info("App Open Show");
    if (canOpenAd && Sdk().IsAdReady(AdFormat::AppOpen, openScreenAppId)) {
        Sdk().ShowAd(AdFormat::AppOpen, openScreenAppId);
        Report(AdAction::Show, AdType::Interstitial, GaSdkName(), "OpenApp");
    }
    NotShowOpenAd();
}

void MAXAdsManager::NotShowOpenAd() {
    canOpenAd = false;
    appopened = true;
}

// Acts on resume only, and only once the first chance is over, so a resume during start-up does
// not compete with the initial load.
void MAXAdsManager::OnApplicationPause(bool paused) {
    if (paused || !appopened) return;
    qv::Log::Info("App Open Show1111");
    canOpenAd = true;
    ShowAdIfReady();
    qv::Log::Info(paused ? "True" : "False");
}

// --- Banner --------------------------------------------------------------------------------

void MAXAdsManager::InitializeBannerAds() {
    qv::AdNetwork& sdk = Sdk();
    sdk.CreateBanner(bannerAppid, qv::BannerPosition::BottomCenter);
    sdk.SetBannerBackgroundColor(bannerAppid, qv::Color(0, 0, 0, 1));
    qv::Handle<MAXAdsManager> self(this);
    auto on = [&](auto& event, auto handler) {
        Subscribe(event, self, link_.unsubscribe, handler);
    };
    auto& ev = sdk.events(AdFormat::Banner);
    on(ev.loaded, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) {
        Report(AdAction::Show, AdType::Banner, m.GaSdkName(), "Banner");
    });
    on(ev.loadFailed, [](MAXAdsManager& m, const std::string&, const qv::AdError&) {
        Report(AdAction::FailedShow, AdType::Banner, m.GaSdkName(), "Banner");
        qv::Log::Info("Load Banner Failed! ", m.bannerAppid);
    });
    on(ev.clicked, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) {
        Report(AdAction::Clicked, AdType::Banner, m.GaSdkName(), "Banner");
    });
    on(ev.revenuePaid, [](MAXAdsManager&, const std::string&, const qv::AdInfo&) {
        if (AdsDebugListener* panel = Panel()) panel->setBannerTime();
    });
    on(ev.expanded, [](MAXAdsManager&, const std::string&, const qv::AdInfo&) {});
    on(ev.collapsed, [](MAXAdsManager&, const std::string&, const qv::AdInfo&) {});
    // The new banner stays hidden until a scene load has been followed by the wait in
    // ShowBannerAfterSceneLoad.
    sdk.HideBanner(bannerAppid);
    int token = qv::SceneManager::AddSceneLoaded([self](qv::Scene*, qv::LoadSceneMode) {
        if (self) self->StartCoroutine(self->ShowBannerAfterSceneLoad());
    });
    link_.unsubscribe.push_back([token] { qv::SceneManager::RemoveSceneLoaded(token); });
    qv::Log::Info("InitializeBannerAds Success!");
}

// The manager outlives every scene, so the wait runs here rather than on a host in the scene.
qv::Coroutine MAXAdsManager::ShowBannerAfterSceneLoad() {
    co_await qv::WaitForSeconds{5};
    // noBanner is read after the wait, so a ShowBanner or HideBanner call made during those five
    // seconds still decides the outcome.
    if (noBanner) Sdk().ShowBanner(bannerAppid);
    if (AdsDebugListener* panel = Panel()) panel->setBannerTime();
    qv::Log::Info("Show Banner Success!");
}

// Takes the banner off the screen and clears noBanner, so that later scene loads do not bring it
// back.
void MAXAdsManager::ShowBanner() {
    noBanner = false;
    Sdk().HideBanner(bannerAppid);
}

// Puts the banner on the screen and sets noBanner, so that it is also shown after each later scene
// load.
void MAXAdsManager::HideBanner() {
    noBanner = true;
    Sdk().ShowBanner(bannerAppid);
}

// --- Interstitials -------------------------------------------------------------------------

void MAXAdsManager::InitializeInterstitialAds() {
    qv::Handle<MAXAdsManager> self(this);
    auto on = [&](auto& event, auto handler) {
        Subscribe(event, self, link_.unsubscribe, handler);
    };
    auto& ev = Sdk().events(AdFormat::Interstitial);
    on(ev.loaded, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) {
        qv::Log::Info("开始加载插页广告");
        m.retryAttempt = 0;
    });
    on(ev.loadFailed, [](MAXAdsManager& m, const std::string&, const qv::AdError& error) {
        qv::Log::Info("加载插页广告失败", error.message);
        // Counted before the delay is computed, so the first failure waits 2 s and not 1 s.
        // Rewarded loads share this counter, and a successful load of either format sets it back
        // to 0.
        m.retryAttempt += 1;
        Report(AdAction::FailedShow, AdType::Interstitial, m.GaSdkName(), "Interstitial");
        m.Invoke("LoadInterstitial", RetryDelay(m.retryAttempt));
    });
    on(ev.displayed, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) {
        m.StopTime();
        Report(AdAction::Show, AdType::Interstitial, m.GaSdkName(), "Interstitial");
    });
    on(ev.clicked, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) {
        Report(AdAction::Clicked, AdType::Interstitial, m.GaSdkName(), "Interstitial");
    });
    // ResetTime pairs with the StopTime of the displayed handler. The next ad is requested before
    // the close listeners run, so loading is already under way when they continue the game.
    on(ev.hidden, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) {
        qv::Log::Info("关闭插页广告");
        m.ResetTime();
        m.LoadInterstitial();
        m.onCloseInterstitial.Invoke();
    });
    on(ev.displayFailed,
       [](MAXAdsManager& m, const std::string&, const qv::AdError& error, const qv::AdInfo&) {
           qv::Log::Info("播放插页广告失败", error.codeName);
           Report(AdAction::FailedShow, AdType::Interstitial, m.GaSdkName(), "Interstitial");
           m.LoadInterstitial();
       });
    LoadInterstitial();
}

void MAXAdsManager::LoadInterstitial() {
    Sdk().LoadAd(AdFormat::Interstitial, interstitialAdsAppId);
}

void MAXAdsManager::ShowInterstitial() {
    Sdk().ShowAd(AdFormat::Interstitial, interstitialAdsAppId);
}

void MAXAdsManager::StartLoopInterstitial() {
    _startLoopInterstitialAds = true;
    _loopInterstitialTimer = 0;
}

void MAXAdsManager::ResetLoopInterstitial() {
    _loopInterstitialTimer = 0;
}

void MAXAdsManager::ProcessLoopInterstitial() {
    if (!_startLoopInterstitialAds) return;
    // A changed INTER_ADS starts a new interval. With 35 s counted towards 40 and a new value of
    // 60, the count returns to 0 and the full 60 s apply, not the remaining 25. This also means a
    // LoopInterstitialCD set in the scene lasts only until the first step here.
    if (LoopInterstitialCD != INTER_ADS) {
        LoopInterstitialCD = INTER_ADS;
        _loopInterstitialTimer = 0;
    }
    _loopInterstitialTimer += qv::Time::deltaTime();
}

// Callers may offer an interstitial at any time; the request goes through only when strictly more
// than LoopInterstitialCD seconds have been counted. The count restarts at the request, without
// waiting for the ad to be displayed.
void MAXAdsManager::ShowNormalInterstitial() {
    if (_loopInterstitialTimer > LoopInterstitialCD) {
        _loopInterstitialTimer = 0;
        ShowInterstitial();
        if (AdsDebugListener* panel = Panel()) panel->setInterTime();
    }
}

// --- Rewarded ------------------------------------------------------------------------------

void MAXAdsManager::InitializeRewardedAds() {
    {
        std::lock_guard lock(RewardLock());
        rewardOwner = this;
    }
    qv::Handle<MAXAdsManager> self(this);
    auto on = [&](auto& event, auto handler) {
        Subscribe(event, self, link_.unsubscribe, handler);
    };
    auto& ev = Sdk().events(AdFormat::Rewarded);
    on(ev.loaded,
       [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) { m.retryAttempt = 0; });
    on(ev.loadFailed, [](MAXAdsManager& m, const std::string&, const qv::AdError&) {
        m.retryAttempt += 1;
        m.Invoke("LoadRewardedAd", RetryDelay(m.retryAttempt));
    });
    on(ev.displayed, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) {
        m.StopTime();
        Report(AdAction::Show, AdType::RewardedVideo, m.GaSdkName(), GetGAPlacementByRewardType());
    });
    on(ev.clicked, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) {
        Report(AdAction::Clicked, AdType::RewardedVideo, m.GaSdkName(),
               GetGAPlacementByRewardType());
    });
    on(ev.displayFailed,
       [](MAXAdsManager& m, const std::string&, const qv::AdError&, const qv::AdInfo&) {
           Report(AdAction::FailedShow, AdType::RewardedVideo, m.GaSdkName(),
                  GetGAPlacementByRewardType());
           m.LoadRewardedAd();
       });
    on(ev.hidden, [](MAXAdsManager& m, const std::string&, const qv::AdInfo&) {
        m.ResetTime();
        m.LoadRewardedAd();
    });
    on(ev.revenuePaid, [](MAXAdsManager&, const std::string&, const qv::AdInfo&) {});
    // The reward arrives on the SDK's thread: touch nothing of the game here but the locked
    // request, and hand the payment to the main thread.
    int token =
        ev.rewardReceived.Add([](const std::string&, const qv::AdReward&, const qv::AdInfo&) {
            // The lock is held until ProcessGetReward returns, so OnDestroy cannot finish clearing
            // the owner while it is still being used here.
            std::lock_guard lock(RewardLock());
            if (rewardOwner) rewardOwner->ProcessGetReward(rewardType);
        });
    link_.unsubscribe.push_back([&ev, token] { ev.rewardReceived.Remove(token); });
    LoadRewardedAd();
}

void MAXAdsManager::LoadRewardedAd() {
    Sdk().LoadAd(AdFormat::Rewarded, rewardedAppId);
}

bool MAXAdsManager::RewardedAdsIsReady() {
    qv::Log::Info("Reward PlacementId:", rewardedAppId);
    return Sdk().IsAdReady(AdFormat::Rewarded, rewardedAppId);
}

// Asking for a rewarded ad restarts a running forced timer from zero, even if no ad is ready. The
// order matters: ShowForceInterstitial returns at once while crunning is set, so the old round is
// stopped first. resetforce survives that stop and tells whether a new round is wanted.
void MAXAdsManager::PlayerRewardAds() {
    if (crunning) StopForceInterstitialByReward();
    if (resetforce) ShowForceInterstitial();
    bool ready = RewardedAdsIsReady();
    if (ready) Sdk().ShowAd(AdFormat::Rewarded, rewardedAppId);
    RewardType type;
    {
        // Copied under the lock because the SDK's thread may set rewardType to Null at any moment
        // once the ad is up.
        std::lock_guard lock(RewardLock());
        type = rewardType;
    }
    qv::Log::Info("Reward is Loaded? :", ready ? "True" : "False", " ", RewardTypeName(type));
    qv::Log::Info("Show reward ads success!", RewardTypeName(type));
}

void MAXAdsManager::ProcessGetReward(RewardType type) {
    // The interval restarts on the main thread, where the timer is stepped, and before the
    // reward runs: a reward that goes on to a screen offering an interstitial must not get one
    // straight after the rewarded ad.
    qv::Handle<MAXAdsManager> self(this);
    ThreadedCallbackManager::AddCallback([self] {
        if (self) self->_loopInterstitialTimer = 0;
    });
    if (type != RewardType::Null) ThreadedCallbackManager::AddCallback(rewardCallback);
    // Clearing the type makes each request pay once: a second reward event without a new request
    // finds Null and queues only the timer restart.
    rewardType = RewardType::Null;
}

// --- Forced timer --------------------------------------------------------------------------

void MAXAdsManager::ShowForceInterstitial() {
    // Keeps a second round from starting beside a running one. The coroutine itself sets crunning.
    if (crunning) return;
    resetforce = true;
    forceInter = StartCoroutine(ForceInterTimer());
}

// Switches the forced timer off for good: with resetforce cleared, a later rewarded request does
// not start it again, unlike after StopForceInterstitialByReward.
void MAXAdsManager::StopForceInterstitial() {
    crunning = false;
    resetforce = false;
    StopCoroutine(forceInter);
    SetCountDownShown(false);
}

void MAXAdsManager::StopForceInterstitialByReward() {
    StopCoroutine(forceInter);
    crunning = false;
    SetCountDownShown(false);
}

// Runs one round and starts the next itself. With FORCE_ADS at 60, the countdown appears once t
// passes 55, and the ad is requested once t passes 59.9. A long frame that jumps beyond 60 still
// reaches the request, because the loop condition is not tested again until the body has run.
qv::Coroutine MAXAdsManager::ForceInterTimer() {
    qv::Log::Info("Force Start");
    qv::Log::Info(FORCE_ADS);
    crunning = true;
    float t = 0;
    bool showCount = false;
    bool showAds = false;
    while (t < FORCE_ADS) {
        t += qv::Time::deltaTime();
        if (!showAds)
            if (AdsDebugListener* panel = Panel()) panel->updateForceTimeInterval(t);
        if (!showCount && t > FORCE_ADS - 5) {
            showCount = true;
            SetCountDownShown(true);
        }
        if (t > FORCE_ADS - 5) {
            // After the request this round only runs out its last fraction of a second. It must
            // leave the countdown and the panel alone, since they belong to the next round by
            // then.
            if (showAds) {
                co_await qv::NextFrame{};
                continue;
            }
            SetCountDown(FORCE_ADS - t);
        }
        if (!showAds && t > FORCE_ADS - 0.1f) {
            showAds = true;
            SetCountDownShown(false);
            // Cleared before ShowForceInterstitial, which would otherwise refuse to start the next
            // round. From that call on, forceInter refers to the new round.
            crunning = false;
            ShowInterstitial();
            // The normal interval restarts too, so ShowNormalInterstitial does not follow right
            // behind a forced ad.
            _loopInterstitialTimer = 0;
            ShowForceInterstitial();
            co_await qv::WaitFrames{2};
        } else {
            co_await qv::NextFrame{};
        }
    }
}

// If the object or its first child is missing, countDown stays null; both countdown setters then
// do nothing, and the forced ads run without a display.
void MAXAdsManager::GetCountDown() {
    qv::GameObject* root = qv::GameObject::Find("CountDown");
    if (root && root->transform()->childCount() > 0)
        countDown = root->transform()->GetChild(0)->gameObject();
}

void MAXAdsManager::SetCountDownShown(bool shown) {
    if (countDown) countDown->SetActive(shown);
}

// Expects the fill image on child 0 and the number on the second child of child 1; a missing part
// is skipped. With 3.2 s left the text reads 4 and the fill is 1 - 3.2 / 5 = 0.36. The clamp
// covers a long frame that makes secondsLeft negative.
void MAXAdsManager::SetCountDown(float secondsLeft) {
    if (!countDown) return;
    qv::Transform* display = countDown->transform();
    if (display->childCount() > 1) {
        qv::Transform* holder = display->GetChild(1);
        if (holder->childCount() > 1)
            if (auto* text = holder->GetChild(1)->gameObject()->GetComponent<qv::Text>())
                text->text = std::to_string(int(std::ceil(secondsLeft)));
    }
    if (display->childCount() > 0)
        if (auto* fill = display->GetChild(0)->gameObject()->GetComponent<qv::Image>())
            fill->fillAmount = std::clamp(1 - secondsLeft / 5, 0.f, 1.f);
}

// --- Connectivity --------------------------------------------------------------------------

qv::Coroutine MAXAdsManager::CheckInternetConnection(std::function<void(bool)> action) {
    auto request = qv::HttpHeadRequest::Send(qv::ServiceSettings::Get(qv::setting::kProbeUrl), 5.0);
    // Polled by frames: GCC 12 destroys a capturing WaitUntil temporary twice.
    while (!request->isDone())
        co_await qv::NextFrame{};
    // Only a plain 200 counts as online; another success code such as 204 gives false.
    bool online =
        !request->networkError() && !request->httpError() && request->responseCode() == 200;
    request.reset();
    if (action) action(online);
}

}  // namespace game
