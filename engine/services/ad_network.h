#pragma once
// The ad-mediation SDK as the game sees it: start with a key; load, query and show app-open,
// interstitial and rewarded ad units; a banner at the bottom centre; and the events of each ad
// kind. Implemented by the local demo network (DemoAdNetwork) and, in tests, by a scriptable fake
// (FakeAdNetwork).
//
// Threads: the network works on its own thread. Every event except the reward reaches its
// listeners on the main thread, at the once-per-frame pump (the engine side of an SDK forwards
// them there); the reward is raised on the SDK's thread itself, so game code must hand it to
// the main thread before touching game state.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/services/ad_event.h"

namespace qv {

class World;

enum class AdFormat { AppOpen, Interstitial, Rewarded, Banner };
const char* AdFormatName(AdFormat format);

enum class BannerPosition { BottomCenter, TopCenter };

/// What the SDK knows about one ad.
struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    std::string placement;
    double revenue = 0;  // in dollars, for revenue events
};

struct AdError {
    int code = 0;
    /// The symbolic name of the code ("NO_FILL", "AD_NOT_READY", ...).
    std::string codeName;
    std::string message;
};

struct AdReward {
    std::string label = "coins";
    int amount = 1;
};

/// The events of one ad kind; each carries the ad-unit id first.
struct AdFormatEvents {
    AdEvent<std::string, AdInfo> loaded;
    AdEvent<std::string, AdError> loadFailed;
    AdEvent<std::string, AdInfo> displayed;
    AdEvent<std::string, AdError, AdInfo> displayFailed;
    AdEvent<std::string, AdInfo> clicked;
    AdEvent<std::string, AdInfo> hidden;
    AdEvent<std::string, AdInfo> revenuePaid;
    /// Rewarded ads only; raised on the SDK's thread.
    AdEvent<std::string, AdReward, AdInfo> rewardReceived;
    /// Banners only.
    AdEvent<std::string, AdInfo> expanded;
    AdEvent<std::string, AdInfo> collapsed;
};

class AdNetwork {
public:
    AdNetwork();
    virtual ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    /// The mediation network's name, reported with every ad analytics event.
    virtual std::string MediationName() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    /// Starts the SDK; `sdkInitialized` follows.
    virtual void InitializeSdk() = 0;

    /// App-open, interstitial and rewarded units.
    virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) const = 0;
    virtual void ShowAd(AdFormat format, const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    /// Main thread, once a frame: the engine's real-time clock in seconds.
    virtual void Tick(double /*realTime*/) {}

    AdEvent<> sdkInitialized;
    AdFormatEvents& events(AdFormat format) { return events_[int(format)]; }

    /// Main thread: delivers the events queued for it, in the order they were raised.
    void DeliverPending();
    /// Events waiting for the next pump.
    size_t pendingCount() const;

    /// The network the game uses: the demo network unless one was installed. Makes sure the
    /// current world pumps it each frame.
    static AdNetwork& Current();
    /// The same network, shared (a component that subscribes keeps it alive while it lives).
    static std::shared_ptr<AdNetwork> CurrentShared();
    /// Installs `network` (tests install a fake); none goes back to a fresh demo network.
    static void SetCurrent(std::shared_ptr<AdNetwork> network);

protected:
    /// Any thread: runs `fn` on the main thread at the next pump.
    void PostToMain(std::function<void()> fn);

private:
    AdFormatEvents events_[4];
    mutable std::mutex mailboxMutex_;
    std::vector<std::function<void()>> mailbox_;
};

}  // namespace qv
