/*
 * Plays an ad network locally, passing each request through a timed task queue. Public calls post
 * tasks, Tick moves the clock and lets the worker thread run the due ones, and those hand most
 * events back through PostToMain. A full-screen ad goes from LoadAd to ShowAd to the overlay card,
 * whose closing posts Finish. mutex_ guards the queue and clock, stateMutex_ the ad states; tasks
 * run with mutex_ released, so they may post more tasks. Nothing queued runs without Tick.
 */
#include "engine/services/demo_ad_network.h"

#include <algorithm>
#include <random>

#include "engine/app/launch_options.h"
#include "engine/core/random.h"
#include "engine/services/ad_overlay.h"
#include "engine/services/service_settings.h"

namespace qv {
namespace {
// The worker draws fills from its own generator, seeded once from the game's random source, so
// seeded runs fill the same loads.
thread_local std::mt19937_64* workerRng = nullptr;
}  // namespace

DemoAdNetwork::Options DemoAdNetwork::OptionsFromSettings() {
    Options o;
    o.latency = std::max(0.0, ServiceSettings::GetNumber(setting::kAdsDemoLatency, o.latency));
    // The defaults come from the fresh Options, so an unset key keeps the value declared in the
    // header. The rate is clamped to 0..1 because it is compared with a random draw from that
    // range.
    o.fillRate =
        std::clamp(ServiceSettings::GetNumber(setting::kAdsDemoFillRate, o.fillRate), 0.0, 1.0);
    // One length for every kind once it is set (quick runs set it short).
    double duration = ServiceSettings::GetNumber(setting::kAdsDemoDuration, -1);
    // -1 stands for "not set", so a configured 0 still counts as a length.
    if (duration >= 0) o.duration = o.rewardedDuration = duration;
    const LaunchOptions& launch = LaunchOptions::Current();
    o.autoClose = launch.headless || launch.autoplay;
    return o;
}

DemoAdNetwork::DemoAdNetwork() : DemoAdNetwork(OptionsFromSettings()) {}

DemoAdNetwork::DemoAdNetwork(Options options) : options_(options) {
    // Drawn on the constructing thread, so the worker never touches the shared random source. The
    // thread starts in the constructor body, when every member it uses already exists.
    uint64_t seed = Random::Next();
    worker_ = std::thread([this, seed] {
        std::mt19937_64 rng(seed);
        workerRng = &rng;
        WorkerLoop();
        workerRng = nullptr;
    });
}

DemoAdNetwork::~DemoAdNetwork() {
    {
        // Setting the flag under the lock keeps the worker from missing it between testing its
        // condition and going to sleep. Tasks still queued are dropped, and the join lets a
        // running one finish before the members go away.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void DemoAdNetwork::Post(double delay, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    // Due times count from the last Tick's clock: after a Tick at 10.0, a delay of 1.5 is due at
    // 11.5 and runs in the first Tick at or past that. The sequence number keeps tasks with equal
    // due times in posting order. No wakeup is needed here, since Tick gives it.
    tasks_.push(Task{now_ + delay, sequence_++, std::move(fn)});
}

// The caller must hold mutex_. The comparison includes equality, so a task posted with delay 0
// from a running task still runs in the same Tick.
bool DemoAdNetwork::HasDueLocked() const {
    return !tasks_.empty() && tasks_.top().due <= now_;
}

void DemoAdNetwork::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Tasks run only while the main thread waits in Tick: a wakeup at any other moment (the
        // system may wake a waiting thread for nothing) leaves a task posted since for the next
        // frame, as it would have been without it.
        wake_.wait(lock, [this] { return stop_ || (ticking_ && HasDueLocked()); });
        if (stop_) return;
        Task task = tasks_.top();
        tasks_.pop();
        // The task has left the queue but may still post another, so Tick needs this flag besides
        // the queue to know that the work is over.
        running_ = true;
        // Post locks mutex_, which is not recursive, so a task that posts would deadlock if the
        // lock were held here.
        lock.unlock();
        task.run();
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

void DemoAdNetwork::Tick(double realTime) {
    // The first Tick has no predecessor and passes 0 seconds; a clock that steps back also gives 0
    // rather than a negative step.
    double dt = lastTick_ < 0 ? 0 : std::max(0.0, realTime - lastTick_);
    lastTick_ = realTime;
    // The card advances before the queue is drained, so a Finish posted during this update is run
    // by the same Tick.
    if (overlay_ && overlay_->isOpen()) overlay_->Update(dt, options_.autoClose);
    std::unique_lock lock(mutex_);
    now_ = realTime;
    if (!HasDueLocked()) return;
    ticking_ = true;
    wake_.notify_all();
    idle_.wait(lock, [this] { return stop_ || (!HasDueLocked() && !running_); });
    ticking_ = false;
}

AdInfo DemoAdNetwork::Info(AdFormat format, const std::string& unit) const {
    AdInfo info;
    info.adUnitId = unit;
    info.format = format;
    info.networkName = "DemoNetwork";
    info.revenue = options_.revenue;
    return info;
}

bool DemoAdNetwork::IsInitialized() const {
    std::lock_guard lock(stateMutex_);
    return initialized_;
}

void DemoAdNetwork::SetSdkKey(const std::string& key) {
    std::lock_guard lock(stateMutex_);
    sdkKey_ = key;
}

void DemoAdNetwork::InitializeSdk() {
    // Several calls may each queue a task, but the first to run sets the flag and the rest return,
    // so sdkInitialized is raised once.
    Post(0.2, [this] {
        {
            std::lock_guard lock(stateMutex_);
            if (initialized_) return;
            initialized_ = true;
        }
        PostToMain([this] { sdkInitialized.Raise(); });
    });
}

void DemoAdNetwork::LoadAd(AdFormat format, const std::string& unit) {
    if (format == AdFormat::Banner) return LoadBanner(unit);
    {
        std::lock_guard lock(stateMutex_);
        Unit& u = units_[{format, unit}];
        // A second request while one is pending or an ad is waiting is ignored. A unit that is
        // showing has loaded cleared, so its next ad can be fetched meanwhile.
        if (u.loading || u.loaded) return;
        u.loading = true;
    }
    double latency = format == AdFormat::AppOpen ? options_.appOpenLatency : options_.latency;
    Post(latency, [this, format, unit] {
        // The draw must happen inside a task, because workerRng is null on other threads. With a
        // rate of 0.9 a draw of 0.35 fills and 0.95 does not; a rate of 0 never fills.
        bool fill = std::uniform_real_distribution<double>(0, 1)(*workerRng) < options_.fillRate;
        {
            std::lock_guard lock(stateMutex_);
            Unit& u = units_[{format, unit}];
            u.loading = false;
            u.loaded = fill;
        }
        AdInfo info = Info(format, unit);
        if (fill)
            PostToMain([this, format, unit, info] { events(format).loaded.Raise(unit, info); });
        else
            PostToMain([this, format, unit] {
                events(format).loadFailed.Raise(unit, AdError{204, "NO_FILL", "No ad to show"});
            });
    });
}

bool DemoAdNetwork::IsAdReady(AdFormat format, const std::string& unit) const {
    std::lock_guard lock(stateMutex_);
    auto it = units_.find({format, unit});
    // An ad loaded while the same unit is on screen does not count as ready until Finish clears
    // showing.
    return it != units_.end() && it->second.loaded && !it->second.showing;
}

void DemoAdNetwork::ShowAd(AdFormat format, const std::string& unit) {
    AdInfo info = Info(format, unit);
    AdError refusal;
    {
        std::lock_guard lock(stateMutex_);
        // Looks at every unit, this one included, so showing the same unit twice is refused as
        // well.
        bool another =
            std::any_of(units_.begin(), units_.end(), [](auto& u) { return u.second.showing; });
        Unit& u = units_[{format, unit}];
        if (another)
            refusal = {-24, "AD_ALREADY_SHOWING", "Another full-screen ad is on screen"};
        else if (!u.loaded)
            refusal = {-23, "AD_NOT_READY", "No loaded ad for this unit"};
        else {
            // The state changes here and not when the card opens, so a second ShowAd before the
            // next Tick is already refused.
            u.loaded = false;
            u.showing = true;
        }
    }
    // Code 0 means that nothing was refused. A refusal leaves the unit's state alone, so a loaded
    // ad turned away by another one stays loaded, and the caller hears of it later as an event.
    if (refusal.code != 0) {
        Post(0, [this, format, unit, refusal, info] {
            PostToMain([this, format, unit, refusal, info] {
                events(format).displayFailed.Raise(unit, refusal, info);
            });
        });
        return;
    }
    Post(0, [this, format, unit, info] {
        PostToMain([this, format, unit, info] {
            events(format).displayed.Raise(unit, info);
            events(format).revenuePaid.Raise(unit, info);
            if (!overlay_) overlay_ = std::make_unique<AdOverlay>();
            AdOverlay::Card card{format, format == AdFormat::Rewarded ? options_.rewardedDuration
                                                                      : options_.duration};
            overlay_->Open(
                card,
                [this, format, unit](bool watched) {
                    // The end goes back through the queue because Finish raises the reward on the
                    // worker thread.
                    Post(0, [this, format, unit, watched] { Finish(format, unit, watched); });
                },
                [this, format, unit, info] { events(format).clicked.Raise(unit, info); });
        });
    });
}

void DemoAdNetwork::Finish(AdFormat format, const std::string& unit, bool watched) {
    {
        std::lock_guard lock(stateMutex_);
        // Cleared before the hidden event is posted, so a listener to that event can show the next
        // ad.
        units_[{format, unit}].showing = false;
    }
    AdInfo info = Info(format, unit);
    // The reward comes straight from the SDK's thread, before the ad is hidden.
    if (format == AdFormat::Rewarded && watched)
        events(format).rewardReceived.Raise(unit, AdReward{}, info);
    PostToMain([this, format, unit, info] { events(format).hidden.Raise(unit, info); });
}

void DemoAdNetwork::CreateBanner(const std::string& unit, BannerPosition) {
    {
        std::lock_guard lock(stateMutex_);
        bannerUnit_ = unit;
    }
    LoadBanner(unit);
}

void DemoAdNetwork::LoadBanner(const std::string& unit) {
    // Banner loads skip the units_ table, so repeated calls are not merged and each one posts its
    // own task.
    Post(options_.latency, [this, unit] {
        bool fill = std::uniform_real_distribution<double>(0, 1)(*workerRng) < options_.fillRate;
        AdInfo info = Info(AdFormat::Banner, unit);
        if (!fill) {
            PostToMain([this, unit] {
                events(AdFormat::Banner)
                    .loadFailed.Raise(unit, AdError{204, "NO_FILL", "No banner to show"});
            });
            // Banners keep trying by themselves.
            Post(10, [this, unit] { LoadBanner(unit); });
            return;
        }
        PostToMain([this, unit, info] {
            {
                // The lock ends before ShowBanner is called, since that locks stateMutex_ itself.
                std::lock_guard lock(stateMutex_);
                bannerLoaded_ = true;
            }
            events(AdFormat::Banner).loaded.Raise(unit, info);
            if (bannerWanted_) ShowBanner(unit);
        });
    });
}

void DemoAdNetwork::SetBannerBackgroundColor(const std::string&, Color color) {
    // Kept even when no strip exists yet; ShowBanner applies it on building one.
    bannerColor_ = color;
    if (banner_) banner_->SetColor(color);
}

void DemoAdNetwork::ShowBanner(const std::string& unit) {
    // Set before the loaded check, so a banner asked for too early appears when its load
    // completes.
    bannerWanted_ = true;
    bool loaded;
    {
        std::lock_guard lock(stateMutex_);
        loaded = bannerLoaded_;
    }
    if (!loaded) return;  // shown as soon as it loads
    if (!banner_) {
        banner_ = std::make_unique<BannerStrip>();
        banner_->SetColor(bannerColor_);
        banner_->SetClicked([this] { ClickBanner(); });
    }
    bool wasVisible = banner_->visible();
    banner_->SetVisible(true);
    // Revenue is paid on the step from hidden to visible: repeated calls while it is visible pay
    // nothing, while hiding and showing again pays once more.
    if (!wasVisible) events(AdFormat::Banner).revenuePaid.Raise(unit, Info(AdFormat::Banner, unit));
}

void DemoAdNetwork::HideBanner(const std::string&) {
    // Without this, a load finishing later would bring the hidden banner back.
    bannerWanted_ = false;
    if (banner_) banner_->SetVisible(false);
}

bool DemoAdNetwork::overlayOpen() const {
    return overlay_ && overlay_->isOpen();
}
AdFormat DemoAdNetwork::overlayFormat() const {
    return overlay_ ? overlay_->format() : AdFormat::Interstitial;
}
double DemoAdNetwork::overlaySecondsLeft() const {
    return overlay_ ? overlay_->secondsLeft() : 0;
}
void DemoAdNetwork::CloseOverlay() {
    if (overlay_) overlay_->Close();
}
void DemoAdNetwork::ClickOverlay() {
    if (overlay_) overlay_->Click();
}
bool DemoAdNetwork::bannerVisible() const {
    return banner_ && banner_->visible();
}
void DemoAdNetwork::ClickBanner() {
    if (!bannerVisible()) return;
    events(AdFormat::Banner).clicked.Raise(bannerUnit_, Info(AdFormat::Banner, bannerUnit_));
    // A tap on the banner opens its advertiser's card, as a real banner opens its page; the
    // player closes it at once (nothing is paid or owed).
    if (overlayOpen()) return;
    if (!overlay_) overlay_ = std::make_unique<AdOverlay>();
    // This card has length 0, its close callback does nothing and a click on it just closes it, so
    // no unit is marked as showing and Finish is not involved.
    overlay_->Open(
        {AdFormat::Banner, 0}, [](bool) {}, [this] { CloseOverlay(); });
}

}  // namespace qv
