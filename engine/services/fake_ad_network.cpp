/*
 * Logs the requests made to it and raises events when a script method is called, with no thread or
 * queue of its own. The ready, showing and unitOf arrays hold one slot per ad format, indexed by
 * the enum value, so a format has one unit at a time. A usual run is LoadAd, CompleteLoad, ShowAd,
 * then CompleteShow, ForfeitShow or FailShow.
 */
#include "engine/services/fake_ad_network.h"

#include <algorithm>

namespace qv {

AdInfo FakeAdNetwork::Info(AdFormat format) const {
    AdInfo info;
    // Reports the unit last given to LoadAd or CreateBanner for this format, which can differ from
    // the one passed to ShowAd.
    info.adUnitId = unitOf[int(format)];
    info.format = format;
    info.networkName = "FakeNetwork";
    return info;
}

void FakeAdNetwork::SetSdkKey(const std::string& key) {
    sdkKey = key;
    // This call has no ad format, so Interstitial only fills the field, and counting by that
    // format includes it.
    calls_.push_back({"SetSdkKey", AdFormat::Interstitial, ""});
}
void FakeAdNetwork::InitializeSdk() {
    calls_.push_back({"InitializeSdk", AdFormat::Interstitial, ""});
}

void FakeAdNetwork::LoadAd(AdFormat format, const std::string& unit) {
    unitOf[int(format)] = unit;
    calls_.push_back({"LoadAd", format, unit});
}

bool FakeAdNetwork::IsAdReady(AdFormat format, const std::string&) const {
    return ready[int(format)] && !showing[int(format)];
}

void FakeAdNetwork::ShowAd(AdFormat format, const std::string& unit) {
    calls_.push_back({"ShowAd", format, unit});
    // The call is logged even when nothing is ready, but no event follows; a test that wants the
    // failure raises it with FailShow.
    if (!ready[int(format)]) return;
    // Showing uses up the loaded ad, and both flags are set before the event so that listeners see
    // the new state.
    ready[int(format)] = false;
    showing[int(format)] = true;
    events(format).displayed.Raise(unit, Info(format));
}

void FakeAdNetwork::CreateBanner(const std::string& unit, BannerPosition) {
    unitOf[int(AdFormat::Banner)] = unit;
    calls_.push_back({"CreateBanner", AdFormat::Banner, unit});
}
void FakeAdNetwork::SetBannerBackgroundColor(const std::string& unit, Color color) {
    bannerColor = color;
    calls_.push_back({"SetBannerBackgroundColor", AdFormat::Banner, unit});
}
void FakeAdNetwork::ShowBanner(const std::string& unit) {
    bannerVisible = true;
    calls_.push_back({"ShowBanner", AdFormat::Banner, unit});
}
void FakeAdNetwork::HideBanner(const std::string& unit) {
    bannerVisible = false;
    calls_.push_back({"HideBanner", AdFormat::Banner, unit});
}

void FakeAdNetwork::CompleteInit() {
    // Set first, so a listener that asks IsInitialized gets true.
    initialized = true;
    sdkInitialized.Raise();
}

// Does not check that a load is pending, so a test can fill a format at any time.
void FakeAdNetwork::CompleteLoad(AdFormat format) {
    ready[int(format)] = true;
    events(format).loaded.Raise(unitOf[int(format)], Info(format));
}

void FakeAdNetwork::FailLoad(AdFormat format, const std::string& message) {
    ready[int(format)] = false;
    events(format).loadFailed.Raise(unitOf[int(format)], AdError{204, "NO_FILL", message});
}

void FakeAdNetwork::CompleteShow(AdFormat format) {
    // Cleared before the events, so a listener may show another ad that is ready.
    showing[int(format)] = false;
    if (format == AdFormat::Rewarded) RaiseReward();
    events(format).hidden.Raise(unitOf[int(format)], Info(format));
}

void FakeAdNetwork::ForfeitShow(AdFormat format) {
    showing[int(format)] = false;
    events(format).hidden.Raise(unitOf[int(format)], Info(format));
}

void FakeAdNetwork::FailShow(AdFormat format) {
    showing[int(format)] = false;
    events(format).displayFailed.Raise(
        unitOf[int(format)], AdError{-23, "AD_NOT_READY", "display failed"}, Info(format));
}

void FakeAdNetwork::Click(AdFormat format) {
    events(format).clicked.Raise(unitOf[int(format)], Info(format));
}

void FakeAdNetwork::RaiseReward() {
    // Built from nothing the main thread writes, so any thread may call this.
    AdInfo info;
    info.format = AdFormat::Rewarded;
    events(AdFormat::Rewarded).rewardReceived.Raise("", AdReward{}, info);
}

// Leaves unitOf alone, so later events still name the last loaded unit.
void FakeAdNetwork::SetReady(AdFormat format, bool value) {
    ready[int(format)] = value;
}

int FakeAdNetwork::CountCalls(const std::string& what) const {
    return int(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.what == what; }));
}
int FakeAdNetwork::CountCalls(const std::string& what, AdFormat format) const {
    return int(std::count_if(calls_.begin(), calls_.end(),
                             [&](const Call& c) { return c.what == what && c.format == format; }));
}

}  // namespace qv
