#pragma once
// The analytics SDK stand-in: progression and ad events appended to the events table of
// analytics.db in the data folder, ad-revenue impressions from the ad network, and remote
// configuration from remote_config.json in the data folder, looked at again about once a
// second and announced to listeners when it changes. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qv {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Clicked, Show, FailedShow };
enum class AdType { RewardedVideo, Interstitial, Banner };

const char* ProgressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"
const char* AdActionName(AdAction action);                    // "clicked", "show", "failed_show"
const char* AdTypeName(AdType type);  // "rewarded_video", "interstitial", "banner"

class Analytics {
public:
    /// Opens the events table in the data folder and reads the remote configuration. Calling it
    /// again does nothing (until the data folder changes).
    static void Initialize();
    static bool initialized();

    static void ProgressionEvent(ProgressionStatus status, const std::string& name);
    static void AdEvent(AdAction action, AdType type, const std::string& networkName,
                        const std::string& placement);
    /// Records every ad-revenue event of the ad network as an "impression" row.
    static void SubscribeAdImpressions();

    /// The remote value of `key` as text, or `defaultValue` when there is none.
    static std::string GetRemoteConfigValue(const std::string& key,
                                            const std::string& defaultValue);
    /// Called (on the main thread) each time new remote values have been read. Returns a token.
    static int AddRemoteConfigListener(std::function<void()> listener);
    static void RemoveRemoteConfigListener(int token);
    /// Looks for a changed remote_config.json when a second has passed since the last look
    /// (the services system calls it each frame with the engine's real-time clock).
    static void Poll(double realTime);
    /// Looks at once; true when new values were read (and listeners told).
    static bool CheckRemoteConfigNow();

    /// One row of the events table.
    struct Event {
        std::string kind;    // "progression", "ad" or "impression"
        std::string action;  // status, ad action, or the ad format of an impression
        std::string adType;
        std::string network;
        std::string name;  // progression name, placement, or ad-unit id
        double value = 0;  // impression revenue
    };
    /// Events reported since Initialize, oldest first (the latest thousand or more; the table
    /// keeps them all).
    static const std::vector<Event>& events();
    /// The events table file of this data folder.
    static std::filesystem::path DatabasePath();
    /// Every row of a table file, oldest first (empty when it does not exist).
    static std::vector<Event> ReadTable(const std::filesystem::path& database);
    /// Closes the table and forgets listeners, values and events.
    static void ResetForTests();
};

}  // namespace qv
