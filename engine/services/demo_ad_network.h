#pragma once
// The local demo ad network: fills ads after a configurable latency and fill rate, shows
// full-screen ads as an overlay card and the banner as a strip, and works on its own thread
// with a queue of timed tasks, as a real mediation SDK does.
//
// Its clock is the engine's real-time clock, handed over by Tick() once a frame, so a headless
// run (fixed frames, no sleeping) sees the same timing in frames as a window does in seconds,
// and a replay sees the same ads on the same frames. Tick() waits until the SDK thread has run
// every task that is due, which keeps the order of events fixed from run to run.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>

#include "engine/services/ad_network.h"

namespace qv {

class AdOverlay;
class BannerStrip;

class DemoAdNetwork final : public AdNetwork {
public:
    struct Options {
        double latency = 1.5;  // seconds from load to loaded
        // App-open ads fill slower than the boot takes, so a cold start goes straight into the
        // game and the ad waits for the next return to the app (set it low to see launch ads).
        double appOpenLatency = 8;
        double fillRate = 0.9;        // share of loads that fill
        double duration = 5;          // seconds an interstitial or app-open ad runs
        double rewardedDuration = 8;  // seconds a rewarded ad must be watched
        bool autoClose = false;       // nobody watches: close each ad when it ends
        double revenue = 0.002;       // dollars reported per impression
    };
    /// The tuning from settings (ads_demo_latency, ads_demo_fill_rate, ads_demo_duration);
    /// headless and bot-played runs close ads by themselves.
    static Options OptionsFromSettings();

    DemoAdNetwork();
    explicit DemoAdNetwork(Options options);
    ~DemoAdNetwork() override;

    std::string MediationName() const override { return "DemoMediation"; }
    bool IsInitialized() const override;
    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    void LoadAd(AdFormat format, const std::string& adUnitId) override;
    bool IsAdReady(AdFormat format, const std::string& adUnitId) const override;
    void ShowAd(AdFormat format, const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void Tick(double realTime) override;

    const Options& options() const { return options_; }
    // What the player sees (main thread).
    bool overlayOpen() const;
    AdFormat overlayFormat() const;
    double overlaySecondsLeft() const;
    /// The player presses close (or skip) on the card.
    void CloseOverlay();
    /// The player taps "learn more" on the card.
    void ClickOverlay();
    bool bannerVisible() const;
    void ClickBanner();

private:
    struct Task {
        double due;
        uint64_t sequence;
        std::function<void()> run;
        bool operator>(const Task& o) const {
            return due != o.due ? due > o.due : sequence > o.sequence;
        }
    };
    struct Unit {
        bool loading = false;
        bool loaded = false;
        bool showing = false;
    };
    /// Any thread: runs `fn` on the SDK thread `delay` seconds of clock time from now.
    void Post(double delay, std::function<void()> fn);
    void WorkerLoop();
    bool HasDueLocked() const;
    AdInfo Info(AdFormat format, const std::string& unit) const;
    /// SDK thread: the end of a full-screen ad.
    void Finish(AdFormat format, const std::string& unit, bool watched);
    void LoadBanner(const std::string& unit);

    Options options_;
    // Task queue and clock (mutex_).
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::priority_queue<Task, std::vector<Task>, std::greater<>> tasks_;
    uint64_t sequence_ = 0;
    double now_ = 0;
    bool running_ = false;
    bool ticking_ = false;  // the main thread waits in Tick for the due tasks
    bool stop_ = false;
    // Ad states (stateMutex_).
    mutable std::mutex stateMutex_;
    std::map<std::pair<AdFormat, std::string>, Unit> units_;
    bool initialized_ = false;
    std::string sdkKey_;
    std::string bannerUnit_;
    bool bannerLoaded_ = false, bannerWanted_ = false, bannerPaid_ = false;
    // Main thread only.
    double lastTick_ = -1;
    std::unique_ptr<AdOverlay> overlay_;
    std::unique_ptr<BannerStrip> banner_;
    Color bannerColor_ = Colors::Black;

    std::thread worker_;
};

}  // namespace qv
