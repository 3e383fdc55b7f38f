#pragma once
// Where the game keeps its files on this machine: the key-value store, outboxes, settings.
#include <filesystem>
#include <string_view>

namespace qv {

class DataDir {
public:
    /// $XDG_DATA_HOME/quorvane, else ~/.local/share/quorvane (relative or empty XDG values are
    /// ignored, as the XDG rules ask). Falls back to ./quorvane-data when there is no home.
    static std::filesystem::path Default();
    /// The folder given by `--data-dir`, or Default() when the option was not given (empty).
    static std::filesystem::path Choose(std::string_view commandLineDir);
};

}  // namespace qv
