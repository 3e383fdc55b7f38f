#pragma once
// Per-build settings of the platform services: the ad SDK key and ad-unit ids, the analytics
// credentials, the connectivity probe URL, the demo network's tuning. Each comes from the
// environment variable QUORVANE_<NAME> (upper case) or else from settings.json in the data
// folder, and is empty when neither has it. Secrets are never logged: Describe() says "set" or
// "not set" and that is all a log line may show.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace setting {
inline constexpr const char* kAdsSdkKey = "ads_sdk_key";
inline constexpr const char* kAdsAppOpenUnit = "ads_app_open_unit";
inline constexpr const char* kAdsInterstitialUnit = "ads_interstitial_unit";
inline constexpr const char* kAdsRewardedUnit = "ads_rewarded_unit";
inline constexpr const char* kAdsBannerUnit = "ads_banner_unit";
inline constexpr const char* kQuilmAppId = "quilm_app_id";
inline constexpr const char* kQuilmAppKey = "quilm_app_key";
inline constexpr const char* kQuilmAppSecret = "quilm_app_secret";
inline constexpr const char* kProbeUrl = "probe_url";
/// Seconds of real time a demo ad takes to load.
inline constexpr const char* kAdsDemoLatency = "ads_demo_latency";
/// Seconds a demo app-open ad takes to load.
inline constexpr const char* kAdsDemoAppOpenLatency = "ads_demo_app_open_latency";
/// Share of demo loads that fill, 0..1.
inline constexpr const char* kAdsDemoFillRate = "ads_demo_fill_rate";
/// Seconds a demo full-screen ad runs.
inline constexpr const char* kAdsDemoDuration = "ads_demo_duration";
/// The privacy-policy page the settings panel opens (http or https).
inline constexpr const char* kPrivacyPolicyUrl = "privacy_policy_url";
/// Scheme and host of the app store whose app-details page the rating prompt opens.
inline constexpr const char* kStoreHost = "store_host";
/// "1" or "true": the debug overlay's level and coin buttons show (development builds).
inline constexpr const char* kDebugOverlay = "debug_overlay";
}  // namespace setting

class ServiceSettings {
public:
    /// The setting `name` ("ads_sdk_key"): QUORVANE_ADS_SDK_KEY, else settings.json, else "".
    static std::string Get(std::string_view name);
    /// The setting as a number, or `fallback` when it is empty or not a number.
    static double GetNumber(std::string_view name, double fallback);
    /// "set" or "not set".
    static const char* Describe(std::string_view secret);
    /// The data folder of this run: --data-dir, else the user's data folder.
    static std::filesystem::path DataFolder();
    /// Forgets the cached settings.json so the next Get reads it again.
    static void Reload();
    using Values = std::map<std::string, std::string, std::less<>>;
    /// Reads the text of a settings.json: an object whose text and number members become
    /// settings (numbers in their written form); other members are left out, each with a line
    /// in `problems`. False when the text is not a JSON object (`out` then empty).
    static bool Parse(std::string_view text, Values& out, std::vector<std::string>& problems);
    /// The environment variable that holds `name`.
    static std::string EnvironmentName(std::string_view name);
};

}  // namespace qv
