#pragma once
// Live reload (`quorvane --watch`): while the game runs, the content files of the assets folder
// and of the overlay are watched. When one changes on disk it is checked first; a file with a
// fault leaves the game as it was and shows the checker's first message in a toast. A sound
// level file is built again under the running character, which keeps its distance (the level
// restarts when the character is past the new road's end or the finish); a road element's
// prefab rebuilds the level the same way; a city map, any other prefab or a data table
// restarts the level. Each reload shows "reloaded FILE" in a toast.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace game {

class LiveReload : public qv::Component {
    QV_COMPONENT(LiveReload)
public:
    /// Seconds between two looks at the files.
    float pollSeconds = 0.25f;

    // What happened, for tests.
    int reloads = 0;
    int refused = 0;
    std::string lastMessage;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Applies a change of the content file `file` ("Levels/level031.json", below Resources/).
    void Apply(const std::string& file);

    /// The folders whose Resources/ are watched: the assets folder (not an archive) and the
    /// overlay.
    static std::vector<std::filesystem::path> WatchedRoots();

private:
    using Stamp = std::pair<int64_t, uintmax_t>;  // modification time, size
    struct Seen {
        Stamp stamp;
        std::string name;  // below Resources/
    };
    /// Every content file below the watched roots, by its path.
    std::map<std::string, Seen> Scan() const;
    void Say(const std::string& message);

    std::map<std::string, Seen> seen_;
    float sinceLook_ = 0;
};

/// Adds live reload when the command line asks for it (--watch).
void InstallLiveReload();
/// Registers the component type.
void RegisterLiveReloadTypes();

}  // namespace game
