#pragma once
// A scriptable ad network for tests: it records every call and does nothing by itself. The test
// decides when a load succeeds or fails and how a shown ad ends; each scripted event is raised
// on the calling thread at once (call them from other threads to act as the SDK's thread).
#include <string>
#include <vector>

#include "engine/services/ad_network.h"

namespace qv {

class FakeAdNetwork final : public AdNetwork {
public:
    struct Call {
        std::string what;  // "SetSdkKey", "InitializeSdk", "LoadAd", "ShowAd", "CreateBanner", ...
        AdFormat format = AdFormat::Interstitial;
        std::string unit;
    };

    std::string MediationName() const override { return "FakeMediation"; }
    bool IsInitialized() const override { return initialized; }
    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    void LoadAd(AdFormat format, const std::string& adUnitId) override;
    bool IsAdReady(AdFormat format, const std::string& adUnitId) const override;
    void ShowAd(AdFormat format, const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    // --- Script ---
    /// The SDK reports the end of its initialisation.
    void CompleteInit();
    /// The pending load of `format` fills (the ad becomes ready) or fails.
    void CompleteLoad(AdFormat format);
    void FailLoad(AdFormat format, const std::string& message = "No fill");
    /// The ad on screen ends: watched to the end (rewarded ads pay first) or closed early.
    void CompleteShow(AdFormat format);
    void ForfeitShow(AdFormat format);
    void FailShow(AdFormat format);
    void Click(AdFormat format);
    /// Raises the reward event alone, on the calling thread.
    void RaiseReward();
    /// Makes `format` ready without a load event (an ad left loaded).
    void SetReady(AdFormat format, bool ready);

    /// Calls named `what` (and of `format` when given) so far.
    int CountCalls(const std::string& what) const;
    int CountCalls(const std::string& what, AdFormat format) const;
    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    bool initialized = false;
    std::string sdkKey;
    std::string unitOf[4];
    bool ready[4] = {false, false, false, false};
    bool showing[4] = {false, false, false, false};
    bool bannerVisible = false;
    Color bannerColor = Colors::Clear;

private:
    AdInfo Info(AdFormat format) const;
    std::vector<Call> calls_;
};

}  // namespace qv
