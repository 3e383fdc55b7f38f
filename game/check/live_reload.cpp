#include "game/check/live_reload.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "engine/app/launch_options.h"
#include "engine/assets/asset_files.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/check/content_check.h"
#include "game/city/city_group.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/scene_id.h"
#include "game/core/scene_master.h"
#include "game/level/gameplay.h"
#include "game/level/road.h"
#include "game/level/road_part.h"
#include "game/run/finish_line_flags.h"
#include "game/run/player_controller.h"
#include "game/ui/toast_overlay.h"

namespace game {

QV_REFLECT(LiveReload) {
    t.Field("pollSeconds", &LiveReload::pollSeconds);
}

namespace {

constexpr const char* kRoadPrefabs = "Prefabs/Road/";

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

/// A city map, one of those the city shows.
bool IsCityMap(const std::string& resource) {
    for (int n = 1; qv::Resources::Exists(typeid(qv::Prefab), CityGroup::CityResourcePath(n)); ++n)
        if (resource == CityGroup::CityResourcePath(n)) return true;
    return false;
}

void RestartLevel() {
    if (SceneMaster* scenes = SceneMaster::Instance()) scenes->ReloadScene(SceneID::Gameplay);
}

/// The level now on the road, as a resource path; empty in the city or between scenes.
std::string LevelOnTheRoad() {
    GameManager* manager = GameManager::Live();
    if (!Gameplay::Instance || !manager || manager->IsInCity()) return {};
    const int level = Profile::Instance() ? Profile::Instance()->Level() : 1;
    return Gameplay::LevelResourcePath(level);
}

// After a rebuild under a running character: the distance it had, checked against the new road
// once that is built (a road lays its parts out when it starts, the frame after it is made).
float g_keptDistance = 0;
int g_distanceCheckIn = 0;

/// Builds the level on the road again from its file; a running character keeps its distance.
void RebuildLevel() {
    Gameplay* gameplay = Gameplay::Instance.Get();
    GameManager* manager = GameManager::Live();
    if (!gameplay || !manager) return;
    PlayerController* pc = manager->GetPlayerController();
    const bool running = pc && pc->enabled();
    // Past the finish (or a lost run winding down) there is no distance to go on from.
    if (running && (FinishLineFlags::Finished || FinishLineFlags::stop)) {
        RestartLevel();
        return;
    }
    Road* road = gameplay->RebuildRoad();
    if (!road) {
        RestartLevel();
        return;
    }
    if (!running) {
        gameplay->PlacePlayer(*road);
        return;
    }
    pc->roadWidth = road->LaneHalfWidth();
    g_keptDistance = pc->transform()->position().z;
    g_distanceCheckIn = 2;
}

}  // namespace

std::vector<std::filesystem::path> LiveReload::WatchedRoots() {
    std::vector<std::filesystem::path> roots;
    if (!qv::AssetFiles::archiveMounted()) roots.push_back(qv::AssetFiles::mounted());
    if (const std::string& overlay = qv::LaunchOptions::Current().assetsOverlay; !overlay.empty())
        roots.emplace_back(overlay);
    return roots;
}

void LiveReload::Awake() {
    qv::DontDestroyOnLoad(gameObject());
}

void LiveReload::Start() {
    seen_ = Scan();
    if (qv::AssetFiles::archiveMounted())
        qv::Log::Warning("--watch: the assets are a packed archive; only the overlay is watched");
}

std::map<std::string, LiveReload::Seen> LiveReload::Scan() const {
    std::map<std::string, Seen> files;
    for (const std::filesystem::path& root : WatchedRoots()) {
        const std::filesystem::path resources = root / "Resources";
        std::error_code ec;
        for (std::filesystem::recursive_directory_iterator it(resources, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            const auto time = std::filesystem::last_write_time(it->path(), ec);
            const auto size = std::filesystem::file_size(it->path(), ec);
            if (ec) continue;  // gone between the listing and the look
            files[it->path().string()] = {
                {int64_t(time.time_since_epoch().count()), size},
                it->path().lexically_relative(resources).generic_string()};
        }
    }
    return files;
}

void LiveReload::Update() {
    if (g_distanceCheckIn > 0 && --g_distanceCheckIn == 0) {
        GameManager* manager = GameManager::Live();
        Road* road = manager ? manager->GetLevelRoad().Get() : nullptr;
        if (!road || road->roadParts.empty() ||
            g_keptDistance > road->roadParts.back()->EndPoint().z) {
            qv::Log::Info("live reload: the character is past the new road's end; restarting");
            RestartLevel();
        }
    }
    sinceLook_ += qv::Time::unscaledDeltaTime();
    if (sinceLook_ < pollSeconds) return;
    sinceLook_ = 0;
    std::map<std::string, Seen> now = Scan();
    // By the name below Resources/: the same file changed in both folders is applied once.
    std::set<std::string> changed;
    for (const auto& [path, seen] : now)
        if (auto it = seen_.find(path); it == seen_.end() || it->second.stamp != seen.stamp)
            changed.insert(seen.name);
    // A file taken away counts too: the overlay's copy gone, the assets folder's one is read.
    for (const auto& [path, seen] : seen_)
        if (!now.count(path)) changed.insert(seen.name);
    seen_ = std::move(now);
    for (const std::string& name : changed)
        Apply(name);
}

void LiveReload::Say(const std::string& message) {
    lastMessage = message;
    // On the terminal too, whether or not this build logs: the designer is watching it.
    std::fprintf(stderr, "live reload: %s\n", message.c_str());
    ToastOverlay::Show(message);
}

void LiveReload::Apply(const std::string& file) {
    const std::string shown = std::filesystem::path(file).filename().string();
    const std::string resource = file.substr(0, file.size() - std::string(".json").size());
    std::string text;
    if (!qv::AssetFiles::Read("Resources/" + file, text)) {
        ++refused;
        Say(shown + ": cannot be read");
        return;
    }
    const bool level = StartsWith(resource, "Levels/");
    const bool prefab = StartsWith(resource, "Prefabs/");
    std::vector<std::string> faults;
    const bool roadPrefab = StartsWith(resource, kRoadPrefabs);
    if (level) {
        // The whole check, the level built aside from the game: road, rows, finish.
        faults = check::LevelFaults(shown, resource, text);
    } else if (IsCityMap(resource)) {
        // Its walks and plots too, the map built aside from the game.
        faults = check::CityMapFaults(shown, resource, text);
    } else if (prefab) {
        faults = check::PrefabTextFaults(shown, resource, text);
        // A road element is part of the level on the road: that level, built with it, must
        // pass too (a narrower gate leaves its row with a gap).
        const std::string onTheRoad = roadPrefab && faults.empty() ? LevelOnTheRoad() : "";
        std::string levelText;
        if (!onTheRoad.empty() &&
            qv::AssetFiles::Read("Resources/" + onTheRoad + ".json", levelText)) {
            qv::Resources::Unload<qv::Prefab>(resource);
            faults = check::LevelFaults(
                std::filesystem::path(onTheRoad).filename().string() + ".json with " + shown,
                onTheRoad, levelText);
        }
    } else if (nlohmann::json::parse(text, nullptr, false).is_discarded()) {
        faults.push_back(shown + ": not valid JSON");
    }
    if (faults.empty() && !level && !prefab) {
        // A table is judged as the checker does, read through the assets with the change.
        qv::Resources::ClearCache();
        faults = check::TableFaults();
    }
    if (!faults.empty()) {
        // The refused table must not stay in the cache for the next reader.
        if (!level && !prefab) qv::Resources::ClearCache();
        for (size_t i = 1; i < faults.size(); ++i)
            std::fprintf(stderr, "live reload: %s\n", faults[i].c_str());
        ++refused;
        Say(faults.front());
        return;
    }

    ++reloads;
    if (level || roadPrefab) {
        qv::Resources::Unload<qv::Prefab>(resource);
        const std::string onTheRoad = LevelOnTheRoad();
        // A road element is part of every level: the level on the road is built again with it.
        if (!onTheRoad.empty() && (!level || onTheRoad == resource)) RebuildLevel();
    } else {
        // A city map, a screen or a table is read when the level starts.
        if (prefab) qv::Resources::Unload<qv::Prefab>(resource);
        RestartLevel();
    }
    Say("reloaded " + shown);
}

void InstallLiveReload() {
    if (!qv::LaunchOptions::Current().watch) return;
    qv::GameObject* g = qv::GameObject::Create("LiveReload");
    qv::DontDestroyOnLoad(g);
    g->AddComponent<LiveReload>();
}

void RegisterLiveReloadTypes() {
    qv::TypeRegistry::Add<LiveReload>();
}

}  // namespace game
