#pragma once
// Dresses the game scene for the current level: the sky and background from their schedules,
// the level road from the level resources, the player at the road's start and the task button.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

class Road;
class PlayerLoader;

class Gameplay : public qv::Component {
    QV_COMPONENT(Gameplay)
public:
    /// Carries the sky renderer whose material is replaced per level.
    qv::Handle<qv::Transform> Sky;
    /// Parent of the background decoration (at most one instance under it).
    qv::Handle<qv::Transform> Background;
    /// Shown from level LEVEL_TASK on.
    qv::Handle<qv::GameObject> TaskButton;
    /// Moved to the road's start. When the scene leaves it unset, the object tagged "Player"
    /// (or named "PlayerController") is used.
    qv::Handle<qv::GameObject> playerController;
    /// The player loader among the component's children, found at Init. Held untyped and found
    /// by its registered class name so the level does not depend on the run's code.
    qv::Handle<game::PlayerLoader> PlayerLoader;

    /// The live Gameplay, or none.
    static inline qv::Handle<Gameplay> Instance;
    /// Why the last level built has no road to play (its file missing, not readable, or without
    /// a Road), or why a stand-in level plays instead of it; empty when it built as authored.
    static inline std::string levelProblem;

    /// Sky and background numbers per level, by (level - 1) mod 90.
    static const std::array<int, 90> skyList;
    static const std::array<int, 90> bgList;
    /// First level with daily tasks.
    static constexpr int LEVEL_TASK = 10;
    /// Number of authored level resources; levels beyond use them in a cycle.
    static constexpr int LEVEL_LENGTH = 100;

    static int SkyNumber(int level);
    static int BackgroundNumber(int level);
    /// "Levels/level" + the three-digit resource number of `level`.
    static std::string LevelResourcePath(int level);
    static bool ShowsTasks(int level) { return level >= LEVEL_TASK; }
    /// Reads `level`'s file now (a city frame, while the player looks around), so that starting
    /// it only builds its objects. Held until that level or another one is played.
    static void ReadAhead(int level);

    void Awake() override;
    void OnDestroy() override;

    /// Builds the level for the profile's level number.
    void Init();
    /// Builds the level's road again from its file (read anew) in place of the one there,
    /// leaving the player where it is; the new road, or none when the level has none now.
    Road* RebuildRoad();
    /// Moves the player to the road's start.
    void PlacePlayer(const Road& road);

private:
    void ApplySky(int level);
    void ApplyBackground(int level);
    Road* LoadRoad(int level);
};

}  // namespace game
