#include "game/level/gameplay.h"

#include "game/run/pickups/gem.h"
#include "game/run/player_loader.h"
#include "game/tasks/task_manager.h"

#include <cstdio>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/physics/character_controller.h"
#include "engine/render/render_settings.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/level/road.h"
#include "game/level/sky_renderer.h"
#include "game/run/player_controller.h"

namespace game {

namespace {

// Ten levels per block, nine blocks, then the schedule starts over.
constexpr std::array<int, 9> kSkyBlocks = {1, 2, 1, 3, 1, 2, 2, 3, 1};
constexpr std::array<int, 9> kBgBlocks = {1, 2, 3, 4, 2, 1, 3, 5, 2};

std::array<int, 90> Expand(const std::array<int, 9>& blocks) {
    std::array<int, 90> list{};
    for (size_t i = 0; i < list.size(); ++i)
        list[i] = blocks[i / 10];
    return list;
}

int ScheduleIndex(int level) {
    return ((level - 1) % 90 + 90) % 90;
}

// A parsed level is most of a megabyte: the one being played stays cached (a retry builds it
// again at once), the one before it is dropped, so a long session holds one level, not all.
// The level read ahead in the city is held beside it until that level or another is played.
struct KeptLevels {
    std::weak_ptr<qv::Prefab> kept;
    std::string keptPath;
    std::string ahead;
};

KeptLevels& Kept() {
    static KeptLevels levels;
    return levels;
}

void DropReadAhead(const std::string& unless) {
    KeptLevels& k = Kept();
    if (!k.ahead.empty() && k.ahead != unless && k.ahead != k.keptPath)
        qv::Resources::Unload<qv::Prefab>(k.ahead);
    k.ahead.clear();
}

void KeepOnlyThisLevel(const std::shared_ptr<qv::Prefab>& level) {
    KeptLevels& k = Kept();
    DropReadAhead(level->resourcePath);
    if (k.kept.lock() == level) return;
    if (!k.keptPath.empty()) qv::Resources::Unload<qv::Prefab>(k.keptPath);
    k.kept = level;
    k.keptPath = level->resourcePath;
}

std::string ResourceName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Levels/level%03d", number);
    return name;
}

}  // namespace

const std::array<int, 90> Gameplay::skyList = Expand(kSkyBlocks);
const std::array<int, 90> Gameplay::bgList = Expand(kBgBlocks);

QV_REFLECT(Gameplay) {
    t.Field("Sky", &Gameplay::Sky)
        .Field("Background", &Gameplay::Background)
        .Field("TaskButton", &Gameplay::TaskButton)
        .Field("playerController", &Gameplay::playerController)
        .Field("PlayerLoader", &Gameplay::PlayerLoader);
}

int Gameplay::SkyNumber(int level) {
    return skyList[size_t(ScheduleIndex(level))];
}
int Gameplay::BackgroundNumber(int level) {
    return bgList[size_t(ScheduleIndex(level))];
}

std::string Gameplay::LevelResourcePath(int level) {
    return ResourceName(((level - 1) % LEVEL_LENGTH + LEVEL_LENGTH) % LEVEL_LENGTH + 1);
}

void Gameplay::ReadAhead(int level) {
    const std::string path = LevelResourcePath(level);
    KeptLevels& k = Kept();
    if (path == k.ahead || (path == k.keptPath && !k.kept.expired())) return;
    DropReadAhead({});
    // A file that is missing or does not read is remembered as such; the level's own load
    // reports it as before.
    if (qv::Resources::Load<qv::Prefab>(path)) k.ahead = path;
}

void Gameplay::Awake() {
    Instance = this;
    if (GameManager* manager = GameManager::Instance()) manager->SetInCity(false);
    Init();
}

void Gameplay::OnDestroy() {
    if (Instance.Get() == this) Instance.Reset();
}

void Gameplay::Init() {
    qv::Application::SetTargetFrameRate(60);
    Profile* profile = Profile::Instance();
    const int level = profile ? profile->Level() : 1;
    ApplySky(level);
    ApplyBackground(level);

    // A road placed under the game scene by hand (to try a level out) is kept as it is.
    levelProblem.clear();
    if (!gameObject()->GetComponentInChildren<Road>()) {
        if (Road* road = LoadRoad(level)) {
            if (GameManager* manager = GameManager::Instance()) manager->SetLevelRoad(road);
            PlacePlayer(*road);
        }
    }

    PlayerLoader = gameObject()->GetComponentInChildren<game::PlayerLoader>(true);

    Gem::ResetCounters();

    const bool tasks = ShowsTasks(level);
    if (tasks)
        if (TaskManager* manager = TaskManager::Instance()) manager->checkTask();
    if (qv::GameObject* button = TaskButton.Get()) button->SetActive(tasks);
}

Road* Gameplay::RebuildRoad() {
    GameManager* manager = GameManager::Instance();
    if (manager)
        if (Road* old = manager->GetLevelRoad().Get(); old && old->gameObject()) {
            // Gone at the end of the frame; the new road must not meet it under this object.
            old->gameObject()->transform()->SetParent(nullptr);
            qv::Destroy(old->gameObject());
        }
    const int level = Profile::Instance() ? Profile::Instance()->Level() : 1;
    qv::Resources::Unload<qv::Prefab>(LevelResourcePath(level));
    Road* road = LoadRoad(level);
    if (road && manager) manager->SetLevelRoad(road);
    return road;
}

void Gameplay::ApplySky(int level) {
    const std::string path = "Skybox/sky" + std::to_string(SkyNumber(level));
    auto sky = qv::Resources::Load<qv::SkyMaterial>(path);
    if (!sky) {
        qv::Log::Warning("missing sky material ", path);
        return;
    }
    SkyRenderer* renderer = Sky ? Sky->GetComponent<SkyRenderer>() : nullptr;
    if (renderer)
        renderer->SetMaterial(sky);
    else
        qv::RenderSettings::SetSkybox(sky);
}

void Gameplay::ApplyBackground(int level) {
    const std::string path = "BG/bg" + std::to_string(BackgroundNumber(level));
    qv::Transform* parent = Background.Get();
    if (!parent) return;
    auto prefab = qv::Resources::Load<qv::Prefab>(path);
    if (!prefab || !prefab->root) {
        qv::Log::Warning("missing background ", path);
        return;
    }
    if (parent->childCount() > 0) qv::Destroy(parent->GetChild(0)->gameObject());
    qv::Instantiate(prefab->root.get(), parent);
}

Road* Gameplay::LoadRoad(int level) {
    const std::string wanted = LevelResourcePath(level);
    levelProblem.clear();
    std::shared_ptr<qv::Prefab> prefab = qv::Resources::Load<qv::Prefab>(wanted);
    if (!prefab || !prefab->root) {
        // A file that is there but does not read is a content error the player's log keeps
        // (errors are logged in release builds too); one that is missing is not authored yet.
        const std::string loadError = qv::Resources::LoadError(wanted);
        levelProblem = loadError.empty() ? "missing level " + wanted
                                         : "level " + wanted + " does not read: " + loadError;
        if (!loadError.empty()) qv::Log::Error(levelProblem);
        // Until every level is authored, a missing one is replaced by the nearest level below
        // it that exists, so any level number still plays.
        for (int n = ((level - 1) % LEVEL_LENGTH + LEVEL_LENGTH) % LEVEL_LENGTH; n >= 1 && !prefab;
             --n) {
            prefab = qv::Resources::Load<qv::Prefab>(ResourceName(n));
            if (prefab && prefab->root) {
                levelProblem += "; playing " + ResourceName(n);
                qv::Log::Warning(levelProblem);
            } else {
                prefab.reset();
            }
        }
    }
    if (!prefab || !prefab->root) {
        levelProblem += " and no level to stand in for it";
        qv::Log::Error(levelProblem);
        return nullptr;
    }
    KeepOnlyThisLevel(prefab);
    qv::GameObject* instance = qv::Instantiate(prefab->root.get(), transform());
    Road* road = instance->GetComponent<Road>();
    if (!road) {
        levelProblem = "level " + wanted + " has no Road at its root";
        qv::Log::Error(levelProblem);
    }
    return road;
}

void Gameplay::PlacePlayer(const Road& road) {
    qv::GameObject* player = playerController.Get();
    if (!player) player = qv::GameObject::FindWithTag("Player");
    if (!player) player = qv::GameObject::Find("PlayerController");
    qv::GameObject* born = road.playerBornPos.Get();
    if (!player || !born) return;
    player->transform()->SetPosition(born->transform()->position());
    // The lateral clamp comes from the road: its half width, less the body's own radius.
    if (auto* pc = player->GetComponent<PlayerController>()) {
        pc->roadWidth = road.LaneHalfWidth();
        if (qv::CharacterController* capsule = pc->character.Get()) pc->radius = capsule->radius;
    }
}

}  // namespace game
