#pragma once
// Remote configuration as the analytics SDK keeps it: text values by key, read from
// remote_config.json in the data folder, e.g. {"INTER_ADS": "30", "FORCE_ADS": 90}.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace qv {

using RemoteValues = std::map<std::string, std::string, std::less<>>;

/// Parses the file's text: one JSON object whose members are text or numbers (numbers keep
/// their written form, so 25 reads as "25"). On an error returns false with `error` naming the
/// place; `out` is then empty.
bool ParseRemoteConfig(std::string_view text, RemoteValues& out, std::string& error);

/// Watches one remote_config.json: Check() reads it again when its time stamp or size changed.
class RemoteConfigFile {
public:
    RemoteConfigFile() = default;
    explicit RemoteConfigFile(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& file() const { return file_; }
    /// True when the file changed (appeared, changed or went away) since the last check; the
    /// values are then those of the new file (none when it is missing or damaged).
    bool Check();
    const RemoteValues& values() const { return values_; }

private:
    std::filesystem::path file_;
    bool exists_ = false;
    std::filesystem::file_time_type stamp_{};
    uintmax_t size_ = 0;
    RemoteValues values_;
};

}  // namespace qv
