/*
 * Drives the ads debug panel, which times ad events, compares the ad timings in force with their
 * references and offers test actions. The live panel registers in Awake as the AdsDebugListener,
 * and the ads code then pushes reference values and events into it. Update advances the
 * interstitial and banner clocks, while the idle and forced times are shown as they are reported.
 * The comparison table is filled only when the panel is opened, so a remote change made while it
 * is open appears after reopening.
 */
#include "game/ads/debug_manager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/services/ad_network.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "game/ui/game_debug.h"

namespace game {

QV_REFLECT(DebugManager) {
    t.Field("debugPanel", &DebugManager::debugPanel)
        .Field("fps", &DebugManager::fps)
        .Field("button", &DebugManager::button)
        .Field("AfkDefault", &DebugManager::AfkDefault)
        .Field("FDefault", &DebugManager::FDefault)
        .Field("InterDefault", &DebugManager::InterDefault)
        .Field("AfkRemote", &DebugManager::AfkRemote)
        .Field("FRemote", &DebugManager::FRemote)
        .Field("InterRemote", &DebugManager::InterRemote)
        .Field("AfkAB", &DebugManager::AfkAB)
        .Field("FAB", &DebugManager::FAB)
        .Field("InterAB", &DebugManager::InterAB)
        .Field("Afk_time", &DebugManager::Afk_time)
        .Field("F_time", &DebugManager::F_time)
        .Field("Inter_time", &DebugManager::Inter_time)
        .Field("Banner_time", &DebugManager::Banner_time)
        .Field("Banner_hist", &DebugManager::Banner_hist)
        .Field("afkab", &DebugManager::afkab)
        .Field("fab", &DebugManager::fab)
        .Field("interab", &DebugManager::interab)
        .Field("afkremote", &DebugManager::afkremote)
        .Field("fremote", &DebugManager::fremote)
        .Field("interremote", &DebugManager::interremote)
        .Field("afkdefault", &DebugManager::afkdefault)
        .Field("fdefault", &DebugManager::fdefault)
        .Field("interdefault", &DebugManager::interdefault)
        .Field("AdsProvider", &DebugManager::AdsProvider)
        .Field("reward", &DebugManager::reward)
        .Field("interTime", &DebugManager::interTime)
        .Field("afkTime", &DebugManager::afkTime)
        .Field("bannertime", &DebugManager::bannertime)
        .Field("forceTime", &DebugManager::forceTime)
        .Field("trigger", &DebugManager::trigger)
        .Method("onClickDebugPanel", &DebugManager::onClickDebugPanel)
        .Method("onClickFps", &DebugManager::onClickFps)
        .Method("showReward", &DebugManager::showReward)
        .Method("test", &DebugManager::test)
        .Method("addGold", &DebugManager::addGold)
        .Method("skipLevel", &DebugManager::skipLevel);
}

namespace {

constexpr qv::Color kRewardFlash{1.f, 0.92156863f, 0.015686275f, 1.f};

// An unassigned or destroyed label is skipped, so callers need not check their cells.
void Show(const qv::Handle<qv::Text>& text, const std::string& value) {
    if (qv::Text* t = text.Get()) t->text = value;
}

}  // namespace

bool DebugManager::DevelopmentBuild() {
    // One switch for every development overlay: the frame-time readout's too.
    return GameDebug::OverlaySettingOn();
}

std::string DebugManager::OneDecimal(float value) {
    // The panel's timers are written every frame: their tenths are counted here rather than
    // through printf, with its digits. A float times ten is exact in a double (it needs at most
    // 27 bits), so rounding that to the nearest whole, halves to even, rounds as "%.1f" does.
    const double tenths = double(value) * 10.0;
    // The test is a negated less-than so that a NaN, which fails every comparison, lands here too.
    // The bound also keeps the conversion to an integer below within range.
    if (!(std::fabs(tenths) < 1e15)) {  // huge, infinite or not a number
        // The largest float has 39 digits before the point; with a sign, the point and one decimal
        // it still fits.
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", double(value));
        return text;
    }
    // 12.34 becomes 123, split below into 12 and 3 for "12.3". 0.25 becomes 2.5, a tie that goes
    // to the even 2, for "0.2".
    const auto n = static_cast<unsigned long long>(std::nearbyint(std::fabs(tenths)));
    std::string text = std::signbit(value) ? "-" : "";  // "-0.0" too, as printf writes it
    text += std::to_string(n / 10);
    text += '.';
    text += char('0' + n % 10);
    return text;
}

void DebugManager::Awake() {
    // A second panel leaves before it registers, so the first one stays the listener.
    if (DebugManager* live = instance.Get(); live && live != this) {
        qv::Destroy(gameObject());
        return;
    }
    instance = this;
    AdsDebugListener::SetCurrent(this);
    qv::DontDestroyOnLoad(gameObject());
}

void DebugManager::OnEnable() {
    // Set up once per object: enabling it again keeps the interval history and the button's state.
    if (queueMade_) return;
    queueMade_ = true;
    if (qv::GameObject* open = button.Get()) open->SetActive(DevelopmentBuild());
    timeQueue.clear();
}

DebugManager::~DebugManager() {
    // The listener is a raw pointer, so it is cleared here as well in case OnDestroy did not do
    // it. The comparison keeps a duplicate from unregistering the live panel.
    if (AdsDebugListener::Current() == this) AdsDebugListener::SetCurrent(nullptr);
}

void DebugManager::OnDestroy() {
    if (instance.Get() != this) return;
    instance.Reset();
    if (AdsDebugListener::Current() == this) AdsDebugListener::SetCurrent(nullptr);
}

void DebugManager::Update() {
    const float dt = qv::Time::deltaTime();
    interTime += dt;
    Show(Inter_time, OneDecimal(interTime));
    // setBannerTime only raises the flag; the history text is rebuilt here, once, however many
    // banner events came since the last frame.
    if (trigger) {
        trigger = false;
        updateBannerTime();
    }
    bannertime += dt;
    Show(Banner_time, OneDecimal(bannertime));

    // The frame-rate display, while it is shown.
    smoothedDelta_ += (qv::Time::unscaledDeltaTime() - smoothedDelta_) * 0.1f;
    // The smoothed delta moves a tenth of the way towards each frame's unscaled delta, so one slow
    // frame barely shows and a time scale of 0 does not disturb it. At 1/60 s the label reads 60;
    // the 0.0001 floor prevents division by zero and caps the reading at 10000.
    if (qv::GameObject* counter = fps.Get(); counter && counter->activeInHierarchy())
        if (auto* label = counter->GetComponent<qv::Text>())
            label->text = std::to_string(int(1 / std::max(smoothedDelta_, 1e-4f) + 0.5f)) + " FPS";
}

void DebugManager::initData(const float (&values)[3]) {
    // The indices follow defaultData and remoteData in BaseAdsManager: idle, forced, interval.
    // Reordering those arrays means changing both readers here.
    AfkDefault = values[0];
    FDefault = values[1];
    InterDefault = values[2];
}

void DebugManager::initRemoteData(const float (&values)[3]) {
    AfkRemote = values[0];
    FRemote = values[1];
    InterRemote = values[2];
}

void DebugManager::setInterTime() {
    interTime = 0;
    qv::Log::Info("InterTime");
}

void DebugManager::updateAFKTimeInterval(float t) {
    afkTime = t;
    Show(Afk_time, OneDecimal(t));
}

void DebugManager::updateForceTimeInterval(float t) {
    forceTime = t;
    Show(F_time, OneDecimal(t));
}

void DebugManager::resetForceTime() {
    forceTime = 0;
    Show(F_time, OneDecimal(forceTime));
}

void DebugManager::setBannerTime() {
    timeQueue.push_back(bannertime);
    bannertime = 0;
    trigger = true;
    // Each call adds one entry, so an exact test is enough to keep the last three. Intervals of
    // 10, 20, 5 and 25 seconds leave "20.0__5.0__25.0__" on the label.
    if (timeQueue.size() == 4) timeQueue.pop_front();
}

void DebugManager::updateBannerTime() {
    std::string history;
    for (float interval : timeQueue)
        history += OneDecimal(interval) + "__";
    Show(Banner_hist, history);
}

void DebugManager::updateTimeInfo() {
    // The handles and abField are references, so the loop below writes to the panel's own members
    // through them.
    struct Row {
        float value;
        float remote, fallback;
        qv::Handle<qv::Text>&ab, &remoteCell, &defaultCell;
        float& abField;
    };
    Row rows[] = {
        {BaseAdsManager::AFK_ADS, AfkRemote, AfkDefault, afkab, afkremote, afkdefault, AfkAB},
        {BaseAdsManager::FORCE_ADS, FRemote, FDefault, fab, fremote, fdefault, FAB},
        {BaseAdsManager::INTER_ADS, InterRemote, InterDefault, interab, interremote, interdefault,
         InterAB},
    };
    for (Row& row : rows) {
        // Remote is tested first, so when both references are equal, as they are in
        // BaseAdsManager, a match is listed as remote. An AFK_ADS of 20 against references of 15
        // matches neither and goes to the ab column.
        if (row.value == row.remote) {
            Show(row.ab, "-");
            Show(row.remoteCell, BaseAdsManager::ShortestText(row.remote));
            Show(row.defaultCell, "-");
        } else if (row.value == row.fallback) {
            Show(row.ab, "-");
            Show(row.remoteCell, "-");
            Show(row.defaultCell, BaseAdsManager::ShortestText(row.fallback));
        } else {
            // Written only on a mismatch, so the field keeps its last differing value after the
            // timing matches a reference again.
            row.abField = row.value;
            Show(row.ab, BaseAdsManager::ShortestText(row.value));
            Show(row.remoteCell, "-");
            Show(row.defaultCell, "-");
        }
    }
}

void DebugManager::adProvider() {
    // The mediation in use names itself; there is only the one manager in this game.
    if (qv::GameObject::Find("MAXAdsManager"))
        Show(AdsProvider, qv::AdNetwork::Current().MediationName());
}

void DebugManager::onClickDebugPanel() {
    qv::GameObject* panel = debugPanel.Get();
    if (!panel) return;
    if (!panel->activeSelf()) {
        // The texts are filled before the panel is shown, so it opens with current figures.
        updateTimeInfo();
        adProvider();
        panel->SetActive(true);
    } else {
        panel->SetActive(false);
    }
}

void DebugManager::onClickFps() {
    if (qv::GameObject* counter = fps.Get()) counter->SetActive(!counter->activeSelf());
}

void DebugManager::showReward() {
    BaseAdsManager* ads = BaseAdsManager::INSTANCE();
    if (!ads) return;
    // The reward can arrive after the panel is gone, so the callback captures a handle and looks
    // the panel and its label up again.
    qv::Handle<DebugManager> self = this;
    ads->ShowRewardAds(RewardType::Test, [self] {
        DebugManager* panel = self.Get();
        if (!panel) return;
        qv::Text* label = panel->reward.Get();
        if (!label) return;
        label->color = kRewardFlash;
        // The label is checked once more when the delay ends. It is then set to white, whatever
        // colour it had before the flash.
        qv::Handle<qv::Text> flashed = label;
        qv::Tweens::DelayedCall(2.f, [flashed] {
            if (qv::Text* t = flashed.Get()) t->color = qv::Colors::White;
        }).SetTarget(label);
    });
}

void DebugManager::test() {
    // Asks for a forced interstitial; the base class's version is empty, so an ad needs a derived
    // manager that overrides it.
    if (BaseAdsManager* ads = BaseAdsManager::INSTANCE()) ads->ShowForceInterstitial();
}

}  // namespace game
