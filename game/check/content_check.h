#pragma once
// The content checker (`quorvane --check [FILES...]`): reads the levels, the city maps and the
// data tables as the game does and says what is wrong with them, one message per fault, each
// naming the file (and, for format faults, the JSON pointer) it is about.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qv {
class GameObject;
}

namespace game {

struct BuildData;
struct Mission;

namespace check {

/// The faults of one level file: the format (read by the prefab loader, whose messages name the
/// file and the JSON pointer), the road (its parts joined, every row standing on it, every gate
/// row spanning it) and the finale (exactly one). Prefabs the level names come from the assets.
/// The level is built in a world of its own, so a running game (live reload) may ask too.
std::vector<std::string> LevelFaults(const std::string& label, const std::string& resourcePath,
                                     const std::string& text);
/// The format faults of any prefab's text (a road element, a city map, a screen).
std::vector<std::string> PrefabTextFaults(const std::string& label, const std::string& resourcePath,
                                          const std::string& text);
/// The same for a level file on disk (`label` is its path).
std::vector<std::string> LevelFaults(const std::filesystem::path& file);
/// The same for the shipped level `level` (1..100), read from the assets.
std::vector<std::string> ShippedLevelFaults(int level);

/// True when the spans (left, right across the road, from its centre line) of the gates of one
/// row cover the road edge to edge with neither a gap nor an overlap, so any line through the
/// row meets exactly one gate. Edges closer than `tolerance` meet.
bool GatesSpanRoad(std::vector<std::pair<float, float>> spans, float roadHalfWidth,
                   float tolerance);

/// The faults of a city map built in the world (`label` names its file): every townsperson's
/// patrol point on the walkable area, and every leg of the loop walkable to its end.
std::vector<std::string> CityFaults(const std::string& label, qv::GameObject& map);
/// The faults of a city map's text: its format, then, built in a world of its own, those of
/// CityFaults and PlotFaults.
std::vector<std::string> CityMapFaults(const std::string& label, const std::string& resourcePath,
                                       const std::string& text);
/// The same for every shipped city map.
std::vector<std::string> ShippedCityFaults();

/// Task types that can be dealt but never finished by a new player: no row in the table, or
/// every required count above what play can bring (`label` names the table in the messages).
std::vector<std::string> TaskFaults(const std::vector<Mission>& missions, const BuildData& build,
                                    const std::string& label);

/// Prices that fall along a list meant to rise (the shop's paid looks in slot order, the upgrade
/// price curve of every upgrade button in the scenes).
std::vector<std::string> PriceFaults();

/// The faults of the tables and scenes loaded through the assets (task table, build table,
/// prices).
std::vector<std::string> TableFaults();

/// The faults of a city map's plots: every building plot and upgrade tile must be reachable on
/// foot from where the player lands (a walk from it ending inside the tile's trigger area).
std::vector<std::string> PlotFaults(const std::string& label, qv::GameObject& map);

/// What the checker is asked to do beyond the static checks.
struct CheckOptions {
    /// Play every level checked (those without static faults) with the bot and with a player
    /// who only holds.
    bool play = false;
    /// Processes playing at a time; 0: one per core.
    int jobs = 0;
    /// Handed on to the playing processes (`--assets`), empty for the built-in folder.
    std::string assetsRoot;
};

/// Runs the checker over `files` (none: every level, then the tables); prints each fault on
/// stderr and a summary on stdout. 0 when nothing is wrong, 1 otherwise.
int RunCheck(const std::vector<std::string>& files, const CheckOptions& options = {});

}  // namespace check
}  // namespace game
