/*
 * Builds levels, city maps and tables the way the game loads them and returns what is wrong as
 * lists of messages, where an empty list means no fault. A level's text goes through Build, is
 * instantiated and stepped once in a world set aside for it, and is then measured by RoadFaults
 * and FinaleFaults; city maps take the same path to CityFaults and PlotFaults. Messages logged
 * while building count as faults too, through LogCollector. RunCheck registers the types before
 * anything is built, prints and counts each list, and passes the levels that came out with no
 * fault on to be played.
 */
#include "game/check/content_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "engine/app/engine_setup.h"
#include "engine/assets/asset_files.h"
#include "engine/assets/asset_loaders.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/collider.h"
#include "game/check/play_check.h"
#include "game/city/build/build_tile.h"
#include "game/city/build_data.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/city/life/patrol_npc.h"
#include "game/city/life/upgrade_player_tile.h"
#include "game/core/game_const.h"
#include "game/level/gameplay.h"
#include "game/level/group_element.h"
#include "game/level/road.h"
#include "game/level/road_part.h"
#include "game/register_types.h"
#include "game/run/finish/finish_line.h"
#include "game/run/gates/expression_gate.h"
#include "game/shop/shop_data.h"
#include "game/shop/upgrades/upgrade_button.h"
#include "game/tasks/mission_data.h"
#include "game/tasks/task_manager.h"

namespace game::check {
namespace {

// Files keep two decimals: closer than this is the same place.
constexpr float kTolerance = 0.02f;

// Both numbers are handed to snprintf even when `fmt` has one placeholder, since surplus arguments
// are ignored. Results longer than 159 characters are cut off.
std::string Format(const char* fmt, double a, double b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, fmt, a, b);
    return text;
}

/// Collects the warnings and errors logged while it lives, in a game that logs nothing (a release
/// build) too.
class LogCollector {
public:
    // The sink holds a reference to `into`, so that vector must outlive the collector. The old
    // logging state is read before the body switches logging on.
    explicit LogCollector(std::vector<std::string>& into) : wasEnabled_(qv::Log::Enabled()) {
        qv::Log::SetEnabled(true);
        qv::Log::SetSink([&into](qv::LogLevel level, std::string_view m) {
            if (level >= qv::LogLevel::Warning) into.emplace_back(m);
        });
    }
    // The sink is cleared, not put back to an earlier one, so collectors must follow one another:
    // an inner one would end the outer one's collecting.
    ~LogCollector() {
        qv::Log::SetSink(nullptr);
        qv::Log::SetEnabled(wasEnabled_);
    }
    // A copy would clear the sink a second time while the other was still collecting.
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

private:
    bool wasEnabled_;
};

/// The road's centre and half width at `p`'s distance, or none past either end of its parts.
struct Lane {
    float centreX = 0, topY = 0, half = 0;
};
// Needs at least one road part, because front() and back() are read unchecked; RoadFaults returns
// early on an empty road for this reason. Half a unit of slack is allowed at both ends: a road
// from z 0 to 120 accepts -0.5 to 120.5.
bool LaneAt(const Road& road, const qv::Vec3& p, Lane& lane) {
    const float first = road.roadParts.front()->GetPointAtTime(0).z;
    const float last = road.roadParts.back()->EndPoint().z;
    if (p.z < first - 0.5f || p.z > last + 0.5f) return false;
    return road.LaneAt(p.z, lane.centreX, lane.topY, lane.half);
}

// Works in two passes over the parts: first the joins between neighbours, then the elements and
// gate rows standing under each part. A fault does not stop the pass, so one run reports them all.
void RoadFaults(const std::string& label, qv::GameObject& level, Road& road,
                std::vector<std::string>& faults) {
    if (road.roadParts.empty()) {
        faults.push_back(label + ": the road has no parts");
        return;
    }
    // Consecutive parts join: each starts where the previous one ends, or a water pool (which
    // brings its own sunken floor) fills the gap between them.
    std::vector<float> pools;
    level.VisitTree(true, [&](const qv::GameObject& g) {
        // A prefix test: rfind looking at position 0 alone, so a name such as "WaterPool (2)"
        // counts as well.
        if (g.name.rfind("WaterPool", 0) == 0) pools.push_back(g.transform()->position().z);
        return true;
    });
    // Starts at the second part, so a road of one part has no join to test. The message counts
    // from one: index 1 is reported as road part 2.
    for (size_t i = 1; i < road.roadParts.size(); ++i) {
        const qv::Vec3 end = road.roadParts[i - 1]->EndPoint();
        const qv::Vec3 start = road.roadParts[i]->GetPointAtTime(0);
        // The distance is taken in all three axes, so a step in height or sideways breaks a join
        // just as a gap along z does.
        if (glm::distance(start, end) < kTolerance) continue;
        // A pool bridges the gap when its z lies in it, give or take one unit: a gap from 40 to 52
        // accepts 39 to 53. When the next part starts more than two units before the end of the
        // last one, that range is empty and no pool can excuse it.
        bool bridged = false;
        for (float z : pools)
            bridged |= z >= end.z - 1 && z <= start.z + 1;
        if (!bridged)
            faults.push_back(label + ": road part " + std::to_string(i + 1) +
                             Format(" starts %.2f units from the end of the part before it, with "
                                    "no water pool between",
                                    double(glm::distance(start, end))));
    }

    for (auto& part : road.roadParts) {
        // Every road element (gates, gems, obstacles: the element layer) stands on the road.
        const int elementMask = GameConst::Data().elementLayer;
        // Turns the layer number into its bit in the mask: layer 8 tests bit 256. The bounds come
        // first because shifting by a negative number is undefined and bit 31 is the sign bit of
        // an int.
        auto isElement = [elementMask](const qv::GameObject& g) {
            return g.layer() >= 0 && g.layer() < 31 && (elementMask & (1 << g.layer())) != 0;
        };
        part->gameObject()->VisitTree(true, [&](const qv::GameObject& g) {
            if (!isElement(g)) return true;
            // An element's own parts may reach past its centre: only the outermost counts.
            const qv::Transform* up = g.transform()->parent();
            // This looks one level up only: an element whose direct parent is not an element is
            // measured on its own, even if something higher up is one.
            if (up && isElement(*up->gameObject())) return true;
            const qv::Vec3 p = g.transform()->position();
            Lane at;
            if (!LaneAt(road, p, at)) {
                faults.push_back(label + ": " + g.name +
                                 Format(" at z %.1f stands beyond the road's ends", double(p.z)));
                return true;
            }
            // Measures the element's position, not its width. With the lane's centre at 1 and a
            // half width of 2.5, an element at x 3.6 is 2.6 away and is reported as 0.10 off the
            // edge.
            const float off = std::abs(p.x - at.centreX);
            if (off > at.half + kTolerance)
                faults.push_back(label + ": " + g.name +
                                 Format(" at z %.1f stands %.2f off the road's edge", double(p.z),
                                        double(off - at.half)));
            return true;
        });
        // Every row of gates spans the road.
        for (GroupElement* row : part->gameObject()->GetComponentsInChildren<GroupElement>(true)) {
            // Each gate's left and right edge, measured from the lane's centre line so that
            // GatesSpanRoad can compare them with the half width.
            std::vector<std::pair<float, float>> spans;
            float half = 0, z = 0;
            for (ExpressionGate* gate :
                 row->gameObject()->GetComponentsInChildren<ExpressionGate>(true)) {
                const qv::Vec3 p = gate->transform()->position();
                Lane at;
                auto* box = gate->GetComponent<qv::BoxCollider>();
                // Gates without a box, or beyond the road's ends, add no span. The second kind can
                // already have been reported by the element pass above.
                if (!box || !LaneAt(road, p, at)) continue;
                // Half the box's width in world units: a box 2 wide under a scale of 1.25 reaches
                // 1.25 to each side.
                const float reach = box->size().x * gate->transform()->lossyScale().x / 2;
                spans.push_back({p.x - at.centreX - reach, p.x - at.centreX + reach});
                // The row is judged by one half width and one z, those of the last gate measured.
                half = at.half;
                z = p.z;
            }
            // A single gate is not taken for a row and need not fill the road.
            if (spans.size() >= 2 && !GatesSpanRoad(spans, half, kTolerance))
                faults.push_back(label + ": " + row->gameObject()->name +
                                 Format(": the gate row at z %.1f does not span the road", z));
        }
    }
}

/// Builds a prefab from its text, the loader's messages added to `faults`; none when it cannot
/// be built (with a message that says so).
std::shared_ptr<qv::Prefab> Build(const std::string& label, const std::string& resourcePath,
                                  const std::string& text, const char* what,
                                  std::vector<std::string>& faults) {
    std::shared_ptr<qv::Prefab> prefab;
    {
        // The inner block ends the collector before the caller can open one of its own, and before
        // `faults` is looked at below.
        LogCollector log(faults);
        prefab = qv::BuildPrefabFromText(resourcePath, label, text);
    }
    // Warnings alone do not stop the check: a prefab that was built is returned even if messages
    // were collected, so the later checks still run.
    if (prefab && prefab->root) return prefab;
    // Looks at the whole list, so callers must pass an empty one; an older message in it would
    // suppress this line and leave the failure unexplained.
    if (faults.empty()) faults.push_back(label + ": the " + what + " cannot be built");
    return nullptr;
}

/// A level has one finish line.
void FinaleFaults(const std::string& label, qv::GameObject& level,
                  std::vector<std::string>& faults) {
    const size_t finales = level.GetComponentsInChildren<FinishLine>(true).size();
    if (finales != 1)
        faults.push_back(label + ": the level has " + std::to_string(finales) +
                         " finish lines (one is needed)");
}

}  // namespace

// Takes the spans by value because it sorts them. With a half width of 2 and a tolerance of 0.02,
// (-2, 0) and (0, 2) pass, while (-2, -0.1) and (0, 2) fail on the gap and (-2, 0.1) and (0, 2) on
// the overlap.
bool GatesSpanRoad(std::vector<std::pair<float, float>> spans, float roadHalfWidth,
                   float tolerance) {
    if (spans.empty()) return false;
    std::sort(spans.begin(), spans.end());
    // The outer edges may reach past the road; they only must not fall short of it by more than
    // the tolerance.
    bool spansRoad = spans.front().first <= -roadHalfWidth + tolerance &&
                     spans.back().second >= roadHalfWidth - tolerance;
    for (size_t i = 1; i < spans.size(); ++i)
        spansRoad = spansRoad && std::abs(spans[i].first - spans[i - 1].second) < tolerance;
    return spansRoad;
}

// Runs Build for its messages alone; the prefab is dropped and no instance of it is made.
std::vector<std::string> PrefabTextFaults(const std::string& label, const std::string& resourcePath,
                                          const std::string& text) {
    std::vector<std::string> faults;
    Build(label, resourcePath, text, "prefab", faults);
    return faults;
}

std::vector<std::string> LevelFaults(const std::filesystem::path& file) {
    // A file named on the checker's command line, anywhere on disk.
    std::ifstream in(file, std::ios::binary);
    if (!in) return {file.string() + ": cannot be read"};
    std::stringstream text;
    // An empty file gives an empty text here, which is left to the loader and Build to report.
    text << in.rdbuf();
    // The resource path is made from the bare file name, whatever folder it is in:
    // "/tmp/Level7.json" becomes "Levels/Level7".
    return LevelFaults(file.string(), "Levels/" + file.stem().string(), text.str());
}

std::vector<std::string> ShippedLevelFaults(int level) {
    const std::string resource = Gameplay::LevelResourcePath(level);
    const std::string file = "Resources/" + resource + ".json";
    std::string text;
    if (!qv::AssetFiles::Read(file, text)) return {qv::AssetFiles::Describe(file) + ": missing"};
    // The label is what Describe gives for the file, so messages name the file itself, while the
    // loader gets the resource path without folder prefix or extension.
    return LevelFaults(qv::AssetFiles::Describe(file), resource, text);
}

std::vector<std::string> LevelFaults(const std::string& label, const std::string& resourcePath,
                                     const std::string& text) {
    std::vector<std::string> faults;
    // The level is built and stepped in a world of its own, beside the game's when one runs (live
    // reload): nothing of it reaches the game's world, which is current again once it is gone.
    qv::World aside{qv::World::Aside{}};
    // Declared after the world, so on every return the prefab is released first and the world goes
    // last.
    std::shared_ptr<qv::Prefab> prefab = Build(label, resourcePath, text, "level", faults);
    if (!prefab) return faults;
    qv::GameObject* level = nullptr;
    {
        // Collects what the components log while being instantiated and stepped. It ends with the
        // block, so messages logged by the checks below or by the level's destruction are not
        // counted.
        LogCollector log(faults);
        level = qv::Instantiate(prefab->root.get());
        // One frame is run before anything is measured, so the checks see the level as it stands
        // after its first step.
        aside.Step(1.0 / 60);
    }
    // The Road is looked for on the root object only. Without it the road checks are skipped, but
    // the finish lines are still counted.
    Road* road = level->GetComponent<Road>();
    if (!road) {
        faults.push_back(label + ": /components: the level's root has no Road");
    } else {
        if (!road->playerBornPos)
            faults.push_back(label + ": /components: the road names no player start");
        RoadFaults(label, *level, *road, faults);
    }
    FinaleFaults(label, *level, faults);
    // Destroyed by hand while the world it belongs to still exists.
    qv::DestroyImmediate(level);
    return faults;
}

std::vector<std::string> CityFaults(const std::string& label, qv::GameObject& map) {
    std::vector<std::string> faults;
    auto* surface = map.GetComponent<qv::NavMeshSurface>();
    qv::NavMesh* mesh = surface ? surface->navMesh() : nullptr;
    // Every later test asks the mesh, so without one this is the only message returned.
    if (!mesh) return {label + ": the map has no walkable area"};
    constexpr float kNear = 0.5f;  // metres between a point and the walkable area
    for (PatrolNpc* npc : map.GetComponentsInChildren<PatrolNpc>(true)) {
        const std::string who = label + ": " + npc->gameObject()->name;
        const auto& points = npc->patrolPoints;
        // The points there are still get checked: with a single point the leg below leads from it
        // back to itself.
        if (points.size() < 2) faults.push_back(who + " has fewer than two patrol points");
        for (size_t i = 0; i < points.size(); ++i) {
            if (!points[i]) {
                faults.push_back(who + ": patrol point " + std::to_string(i) + " is missing");
                continue;
            }
            const qv::Vec3 a = points[i]->position();
            qv::Vec3 on;
            // A hit is accepted only if it is also within kNear of the point, measured here again.
            if (!mesh->SamplePosition(a, kNear, on) || glm::length(on - a) > kNear) {
                faults.push_back(
                    who + ": patrol point " + std::to_string(i) +
                    Format(" at (%.1f, %.1f) is off the walkable area", double(a.x), double(a.z)));
                continue;
            }
            // Each leg of the loop can be walked to its end.
            const auto& next = points[(i + 1) % points.size()];
            // A missing next point gets its own message on its own turn. The index wraps, so with
            // three points the leg from point 2 leads to point 0.
            if (!next) continue;
            const qv::Vec3 b = next->position();
            std::vector<qv::Vec3> path;
            bool complete = false;
            // A route being returned is not enough: it must be marked complete and its last point
            // must lie within half a metre of the target.
            if (!mesh->FindPath(a, b, path, &complete) || !complete || path.empty() ||
                glm::length(path.back() - b) > kNear)
                faults.push_back(who + ": the walk from patrol point " + std::to_string(i) +
                                 " to the next cannot be made");
        }
    }
    return faults;
}

// Snaps the player's landing place to the walkable area once, then tries a walk from there to each
// tile. A missing mesh, city or landing place ends the check with one message, since no walk could
// be tried.
std::vector<std::string> PlotFaults(const std::string& label, qv::GameObject& map) {
    auto* surface = map.GetComponent<qv::NavMeshSurface>();
    qv::NavMesh* mesh = surface ? surface->navMesh() : nullptr;
    if (!mesh) return {label + ": the map has no walkable area"};
    City* city = map.GetComponentInChildren<City>(true);
    if (!city || !city->PlayerBornPos) return {label + ": the map names no place for the player"};
    constexpr float kNear = 0.5f;  // metres between a point and the walkable area
    std::vector<std::string> faults;
    const qv::Vec3 born = city->PlayerBornPos->position();
    qv::Vec3 start;
    if (!mesh->SamplePosition(born, kNear, start))
        return {label + Format(": the player lands at (%.1f, %.1f), off the walkable area",
                               double(born.x), double(born.z))};
    // A tile counts as reached when the walk ends inside its trigger area: within the circle
    // that fits in its box, whatever way the box is turned.
    auto reachable = [&](qv::Collider* col) {
        // A null collider or one that is not a box gives null here, so its tile is reported as out
        // of reach.
        auto* box = dynamic_cast<qv::BoxCollider*>(col);
        if (!box) return false;
        const qv::Vec3 scale = box->transform()->lossyScale();
        // Half the shorter horizontal side after scaling: a box of 4 by 3 gives a radius of 1.5.
        // The absolute values keep a mirrored scale from making it negative.
        const float reach =
            std::min(std::abs(box->size().x * scale.x), std::abs(box->size().z * scale.z)) / 2;
        const qv::Vec3 centre = box->transform()->TransformPoint(box->center());
        qv::Vec3 on;
        if (!mesh->SamplePosition(centre, reach, on)) return false;
        // Measured across the ground only, so a difference in height between the box's centre and
        // the floor does not count here.
        if (glm::length(qv::Vec2(on.x - centre.x, on.z - centre.z)) > reach) return false;
        std::vector<qv::Vec3> path;
        bool complete = false;
        return mesh->FindPath(start, on, path, &complete) && complete && !path.empty() &&
               glm::length(path.back() - on) <= kNear;
    };
    auto check = [&](qv::Collider* col, const qv::GameObject& tile, const char* what) {
        if (reachable(col)) return;
        const qv::Vec3 p = tile.transform()->position();
        const qv::Transform* up = tile.transform()->parent();
        // The parent's name goes in front, as in "Parent/Tile", and a tile without a parent is
        // named alone.
        const std::string name = (up ? up->gameObject()->name + "/" : "") + tile.name;
        faults.push_back(label + ": " + name + ": the " + what +
                         Format(" at (%.1f, %.1f) cannot be reached on foot from where the "
                                "player lands",
                                double(p.x), double(p.z)));
    };
    for (BuildTile* tile : map.GetComponentsInChildren<BuildTile>(true))
        check(tile->col.Get(), *tile->gameObject(), "building plot");
    for (UpgradePlayerTile* tile : map.GetComponentsInChildren<UpgradePlayerTile>(true))
        check(tile->col.Get(), *tile->gameObject(), "upgrade tile");
    return faults;
}

std::vector<std::string> CityMapFaults(const std::string& label, const std::string& resourcePath,
                                       const std::string& text) {
    std::vector<std::string> faults;
    // Built in a world of its own, as a level is (a running game's is left alone).
    qv::World aside{qv::World::Aside{}};
    std::shared_ptr<qv::Prefab> prefab = Build(label, resourcePath, text, "city map", faults);
    if (!prefab) return faults;
    // Opened after Build, whose own collector clears the sink when it ends. Unlike the one in
    // LevelFaults it lasts to the end, so warnings logged during the checks and the map's
    // destruction are faults too.
    LogCollector log(faults);
    qv::GameObject* map = qv::Instantiate(prefab->root.get());
    aside.Step(1.0 / 60);
    for (const auto& found : {CityFaults(label, *map), PlotFaults(label, *map)})
        faults.insert(faults.end(), found.begin(), found.end());
    qv::DestroyImmediate(map);
    return faults;
}

std::vector<std::string> ShippedCityFaults() {
    std::vector<std::string> faults;
    // Counts up from 1 and stops at the first number without a map, so the numbering must have no
    // gaps: with maps 1, 2 and 4, map 4 is not looked at.
    for (int number = 1;
         qv::Resources::Exists(typeid(qv::Prefab), CityGroup::CityResourcePath(number)); ++number) {
        const std::string path = CityGroup::CityResourcePath(number);
        std::string text;
        if (!qv::AssetFiles::Read("Resources/" + path + ".json", text)) {
            faults.push_back(path + ".json: cannot be read");
            // The map exists as a resource, so a failed read is a fault of that map alone and the
            // count goes on.
            continue;
        }
        const auto found = CityMapFaults(path + ".json", path, text);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    return faults;
}

std::vector<std::string> TaskFaults(const std::vector<Mission>& missions, const BuildData& build,
                                    const std::string& label) {
    std::vector<std::string> faults;
    // Answers 0 to whatever key Room asks about, which stands for a player who has done nothing
    // yet.
    auto fresh = [](const std::string&) { return 0; };
    for (int type = 1; type <= TaskManager::TOTAL_TASK; ++type) {
        if (TaskManager::Unreported(type)) continue;
        // Task types count from 1 and rows from 0, so type 3 is found at /missionList/2.
        const std::string where = label + ": /missionList/" + std::to_string(type - 1);
        // Rows are matched by position. In a table of 8 rows type 9 has none, and this test also
        // guards the indexing below.
        if (size_t(type) > missions.size()) {
            faults.push_back(where + ": task type " + std::to_string(type) + " has no row");
            continue;
        }
        const Mission& row = missions[size_t(type - 1)];
        const int room = TaskManager::Room(type, build, fresh);
        // One count within reach is enough. With room for 6, the counts 10, 5 and 0 pass because
        // of the 5, while 10 and 20 fail; zero does not qualify, and an empty list fails.
        const bool finishable = std::any_of(row.missionCount.begin(), row.missionCount.end(),
                                            [room](int need) { return need > 0 && need <= room; });
        if (!finishable)
            faults.push_back(where + "/missionCount: task type " + std::to_string(type) +
                             " can never be finished: every count asks more than play brings (" +
                             std::to_string(room) + ")");
    }
    return faults;
}

std::vector<std::string> PriceFaults() {
    std::vector<std::string> faults;
    const ShopData shop;
    const std::pair<const char*, const std::vector<ShopEntry>*> lists[] = {
        {"skins", &shop.skinList}, {"hats", &shop.hatList}, {"items", &shop.itemList}};
    for (const auto& [name, list] : lists) {
        // Starts again for each list, so prices are compared within skins, hats or items and not
        // across them.
        int last = 0;
        for (const ShopEntry& e : *list) {
            // Skipped entries leave `last` as it was: in 100, 0, 80 the 80 is still compared with
            // 100 and reported.
            if (e.price <= 0) continue;  // the default look and the ad-only looks
            // Equal prices pass; only a drop is a fault.
            if (e.price < last)
                faults.push_back(std::string("shop ") + name + ": " + e.id + " costs " +
                                 std::to_string(e.price) + ", less than the look before it (" +
                                 std::to_string(last) + ")");
            // Moves on even after a fault, so each price is held against its direct paid
            // neighbour: in 100, 80, 90 only the 80 is reported.
            last = e.price;
        }
    }
    auto hud = qv::Resources::Load<qv::Prefab>("Prefabs/Hud");
    // If the prefab does not load, the button check is skipped without a message from here; what
    // the loader logs reaches the list through the collector in TableFaults.
    if (hud && hud->root)
        for (UpgradeButton* button : hud->root->GetComponentsInChildren<UpgradeButton>(true)) {
            constexpr int kLevels = 200;
            // Compares neighbouring levels from 0 and 1 up to 198 and 199.
            for (int lv = 1; lv < kLevels; ++lv)
                if (button->GetLevelCost(lv) < button->GetLevelCost(lv - 1)) {
                    faults.push_back("Prefabs/Hud.json: " + button->gameObject()->name +
                                     ": the upgrade after level " + std::to_string(lv) +
                                     " costs less than the one before it");
                    // One message per button: the first drop ends its curve.
                    break;
                }
        }
    return faults;
}

std::vector<std::string> TableFaults() {
    std::vector<std::string> faults;
    {
        // Covers both the loading and the price check, so warnings from reading any of these
        // tables count as faults.
        LogCollector log(faults);
        std::shared_ptr<BuildData> build = BuildData::Load();
        if (!build) {
            // Without the build table the task check has nothing to measure against and is left
            // out; the prices are checked all the same.
            faults.push_back("BuildData.json: the build table cannot be read");
        } else {
            auto tasks = TaskFaults(MissionData::LoadList(), *build, "MissionData.json");
            faults.insert(faults.end(), tasks.begin(), tasks.end());
        }
        auto prices = PriceFaults();
        faults.insert(faults.end(), prices.begin(), prices.end());
    }
    return faults;
}

int RunCheck(const std::vector<std::string>& files, const CheckOptions& options) {
    qv::RegisterEngineTypes();
    RegisterGameTypes();
    // Left on for the whole run; each LogCollector finds it on and so puts it back to on.
    qv::Log::SetEnabled(true);  // the loaders' messages are the checker's findings
    size_t faultCount = 0;
    // Each finding passes through here, so the count that decides the exit code matches what was
    // printed.
    auto report = [&faultCount](const std::vector<std::string>& faults) {
        for (const std::string& f : faults)
            std::fprintf(stderr, "%s\n", f.c_str());
        faultCount += faults.size();
    };
    const bool all = files.empty();
    // The number of levels asked for, used in the summary whether or not they had faults.
    const size_t levels = all ? size_t(Gameplay::LEVEL_LENGTH) : files.size();
    // The levels without static faults are the ones played.
    std::vector<PlaySlot> slots;
    // The process id in the name keeps checkers running at the same time out of each other's
    // folders.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("qv_check_" + std::to_string(::getpid()));
    if (all) {
        for (int n = 1; n <= Gameplay::LEVEL_LENGTH; ++n) {
            const auto faults = ShippedLevelFaults(n);
            report(faults);
            if (faults.empty())
                slots.push_back({n,
                                 qv::AssetFiles::Describe("Resources/" +
                                                          Gameplay::LevelResourcePath(n) + ".json"),
                                 ""});
        }
    } else {
        for (const std::string& f : files) {
            const auto faults = LevelFaults(std::filesystem::path(f));
            report(faults);
            if (!faults.empty() || !options.play) continue;
            // A named file plays as the level of its slot, laid over the assets.
            const int slot = SlotOfFile(f);
            // Numbered by the slots filled so far, so two files that play as the same level get
            // separate folders and do not overwrite each other.
            const std::filesystem::path overlay = scratch / std::to_string(slots.size());
            const std::filesystem::path into =
                overlay / "Resources" / (Gameplay::LevelResourcePath(slot) + ".json");
            // The error code keeps these calls from throwing. The copy overwrites the first
            // result, but a folder that could not be made shows up as a failed copy.
            std::error_code ec;
            std::filesystem::create_directories(into.parent_path(), ec);
            std::filesystem::copy_file(f, into, std::filesystem::copy_options::overwrite_existing,
                                       ec);
            if (ec) {
                report({f + ": cannot be laid out to play: " + ec.message()});
                continue;
            }
            slots.push_back({slot, f, overlay.string()});
        }
    }
    if (all) report(TableFaults());
    if (all) report(ShippedCityFaults());
    if (options.play && !slots.empty()) {
        char exe[4096] = {};
        // readlink adds no terminator; the zeroed buffer and the one byte held back make sure the
        // path ends in one.
        const ssize_t len = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (len <= 0) {
            report({"quorvane --check --play: cannot find its own executable"});
        } else {
            // hardware_concurrency may return 0 when the number of cores is unknown, so at least
            // one job is run.
            const int jobs = options.jobs > 0
                                 ? options.jobs
                                 : int(std::max(1u, std::thread::hardware_concurrency()));
            report(PlayFaults(PlaySlots(exe, slots, options.assetsRoot, jobs), PlayRules{}));
        }
    }
    std::error_code ec;
    // Comes after the playing, which needs the overlays laid out here. If no folder was made there
    // is nothing to remove, and a failure to remove it does not change the result.
    std::filesystem::remove_all(scratch, ec);
    std::printf("checked %zu level%s%s%s: %zu fault%s\n", levels, levels == 1 ? "" : "s",
                all ? ", the city maps and the tables" : "",
                options.play ? (", playing " + std::to_string(slots.size())).c_str() : "",
                faultCount, faultCount == 1 ? "" : "s");
    // The count is reduced to 0 or 1, because an exit status keeps only its low eight bits and 256
    // faults would read as success.
    return faultCount == 0 ? 0 : 1;
}

}  // namespace game::check
