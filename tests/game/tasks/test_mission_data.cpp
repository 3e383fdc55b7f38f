// The game's own task table in assets/Resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/reflection_json.h"
#include "game/city/build_data.h"
#include "game/level/gameplay.h"
#include "game/run/gates/expression_gate.h"
#include "game/tasks/mission_data.h"
#include "game/tasks/screens/task_screen_tools.h"
#include "game/tasks/task_manager.h"
#include "source_paths.h"

namespace game {
namespace {

TEST(MissionDataTest, TheTableHasOneWellFormedRowPerTaskType) {
    qv::Resources::SetAssetsRoot(QV_SOURCE_ASSETS_DIR);
    qv::Resources::ClearCache();
    std::vector<Mission> rows = MissionData::LoadList();
    ASSERT_EQ(rows.size(), size_t(TaskManager::TOTAL_TASK));
    for (size_t k = 0; k < rows.size(); ++k) {
        const Mission& m = rows[k];
        SCOPED_TRACE("type " + std::to_string(k + 1));
        EXPECT_EQ(m.type, int(k + 1));
        size_t at = m.text.find("%s");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(m.text.find("%s", at + 1), std::string::npos) << m.text;
        EXPECT_GE(m.missionCount.size(), 2u);
        EXPECT_LE(m.missionCount.size(), 4u);
        EXPECT_EQ(m.rewardCount.size(), m.missionCount.size());
        EXPECT_TRUE(m.rewardType == 0 || m.rewardType == 1) << m.rewardType;
        // A harder choice asks for more and pays more.
        EXPECT_GT(m.missionCount.front(), 0);
        EXPECT_GT(m.rewardCount.front(), 0);
        EXPECT_TRUE(std::is_sorted(m.missionCount.begin(), m.missionCount.end()));
        EXPECT_TRUE(std::is_sorted(m.rewardCount.begin(), m.rewardCount.end()));
    }
    qv::Resources::ClearCache();
}

// The road's sources of each task type, counted in one level file the way a player meets them:
// a row of gates counts once (the player passes one gate of it), every other source each time.
struct RoadSources {
    std::map<int, int> perType;
};

// A field of the component `type` of a prefab instance: the level's override, else the
// prefab's own value.
std::string InstanceField(const qv::Json& instance, const std::string& prefabPath, const char* type,
                          const char* field) {
    const qv::Json overrides = instance.value("overrides", qv::Json::object());
    const std::string key = std::string("#") + type;
    if (overrides.contains(key) && overrides[key].contains(field))
        return overrides[key][field].get<std::string>();
    static std::map<std::string, qv::Json> prefabs;
    auto [at, fresh] = prefabs.try_emplace(prefabPath);
    if (fresh) {
        std::ifstream in(std::string(QV_SOURCE_ASSETS_DIR) + "/Resources/" + prefabPath + ".json");
        at->second = qv::Json::parse(in, nullptr, false);
    }
    if (!at->second.is_object()) return "";
    for (const qv::Json& c : at->second.value("components", qv::Json::array()))
        if (c.value("type", "") == type) return c.value(field, "");
    return "";
}

RoadSources CountRoadSources(const qv::Json& level) {
    RoadSources out;
    auto grows = [](const std::string& calc) {
        return !calc.empty() && !ExpressionGate::IsHarmful(calc);
    };
    std::function<void(const qv::Json&)> walk = [&](const qv::Json& o) {
        if (!o.is_object()) return;
        bool tallRow = false, weightRow = false;
        for (const qv::Json& child : o.value("children", qv::Json::array())) {
            const std::string path = child.value("prefab", "");
            const std::string name = path.substr(path.rfind('/') + 1);
            if (name == "TallGate")
                tallRow = tallRow || grows(InstanceField(child, path, "TallGate", "calculation"));
            if (name == "WeightGate")
                weightRow =
                    weightRow || grows(InstanceField(child, path, "WeightGate", "calculation"));
            if (name == "Scaler" || name == "ScalerDown") {
                out.perType[5] += grows(InstanceField(child, path, "Scaler", "calculationTall"));
                out.perType[13] += grows(InstanceField(child, path, "Scaler", "calculationWeight"));
            }
            static const std::map<std::string, int> once = {
                {"Gem", 1},    {"Kicker", 2}, {"Cutter", 6}, {"Slope", 8},
                {"Finish", 9}, {"Bomb", 12},  {"Wall", 19},  {"Barrier", 20}};
            if (auto it = once.find(name); it != once.end()) out.perType[it->second] += 1;
            walk(child);
        }
        out.perType[4] += tallRow;
        out.perType[10] += weightRow;
    };
    walk(level);
    return out;
}

// Every task the manager deals can be finished by playing: each type reported in the city has
// its source in both city maps, the city's building types ask no more than the build table
// holds, each road type is met often enough in the levels, a type nothing reports or no level
// offers is never dealt, and a count of 1 reads in the singular.
TEST(MissionDataTest, EveryDealtTypeHasASourceAndAReachableTarget) {
    qv::Resources::SetAssetsRoot(QV_SOURCE_ASSETS_DIR);
    qv::Resources::ClearCache();
    std::vector<Mission> rows = MissionData::LoadList();
    ASSERT_EQ(rows.size(), size_t(TaskManager::TOTAL_TASK));
    auto row = [&rows](int type) -> const Mission& { return rows[size_t(type - 1)]; };
    // The most levels (each with a visit to the city after a win) a task may take to finish.
    constexpr int kLevels = 50;

    // City boosters (type 15): a growth pad or a scaler in every city map.
    for (const char* map : {"City1", "City2"}) {
        SCOPED_TRACE(map);
        std::ifstream in(std::string(QV_SOURCE_ASSETS_DIR) + "/Resources/Prefabs/" + map + ".json");
        qv::Json j = qv::Json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded());
        int boosters = 0, walkers = 0, showers = 0;
        std::function<void(const qv::Json&)> walk = [&](const qv::Json& o) {
            if (!o.is_object()) return;
            for (const qv::Json& c : o.value("components", qv::Json::array())) {
                const std::string type = c.value("type", "");
                walkers += type == "PatrolNpc";
                showers += type == "BuildTile" && !c.value("rewardGem", "").empty();
                const bool growthPad =
                    type == "UpgradePlayerTile" && !c.value("keepSize", false) &&
                    ((!c.value("calculateTall", "").empty() &&
                      !ExpressionGate::IsHarmful(c.value("calculateTall", ""))) ||
                     (!c.value("calculateWidth", "").empty() &&
                      !ExpressionGate::IsHarmful(c.value("calculateWidth", ""))));
                boosters += growthPad || type == "Scaler";
            }
            for (const qv::Json& child : o.value("children", qv::Json::array()))
                walk(child);
        };
        walk(j.contains("root") ? j["root"] : j);
        EXPECT_GT(boosters, 0) << "type 15 (" << row(15).text << ") has nothing to count";
        // City walkers (11) come out on every visit; city gems (16) are thrown out by the
        // buildings, when one completes and on every visit after.
        EXPECT_GT(walkers, 0) << "type 11 (" << row(11).text << ") has nothing to catch";
        EXPECT_LE(row(11).missionCount.back(), walkers * kLevels);
        EXPECT_GT(showers, 0) << "type 16 (" << row(16).text << ") has nothing to collect";
    }

    // Building types: the largest choice fits in what the build table holds from a fresh start.
    auto table = BuildData::Load();
    ASSERT_TRUE(table);
    int64_t buildings = 0, body = 0, coins = 0;
    for (const BuildLockData& b : table->BuildLockList) {
        buildings += 1;
        if (b.consumeType == 1 || b.consumeType == 2) body += b.consumeNum;
        if (b.consumeType == 0) coins += b.consumeNum;
    }
    EXPECT_LE(row(3).missionCount.back(), buildings);
    EXPECT_LE(row(18).missionCount.back(), body) << "body size the buildings take in all";
    EXPECT_LE(row(21).missionCount.back(), coins);

    for (int type = 1; type <= TaskManager::TOTAL_TASK; ++type) {
        const Mission& m = row(type);
        SCOPED_TRACE(m.text);
        if (std::count(m.missionCount.begin(), m.missionCount.end(), 1) == 0) continue;
        ASSERT_FALSE(m.textOne.empty()) << "a count of 1 needs its singular text";
        EXPECT_NE(m.textOne.find("%s"), std::string::npos);
        EXPECT_NE(m.textOne, m.text);
    }
    EXPECT_TRUE(TaskManager::Unreported(17)) << "nothing reports free gifts: never dealt";

    // Road types: from any level on (the levels come round again after the last), the largest
    // choice is met within kLevels levels; a type the levels never offer is never dealt.
    std::vector<RoadSources> levels;
    for (int n = 1; n <= Gameplay::LEVEL_LENGTH; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "/Resources/Levels/level%03d.json", n);
        std::ifstream in(std::string(QV_SOURCE_ASSETS_DIR) + name);
        qv::Json j = qv::Json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << name;
        levels.push_back(CountRoadSources(j));
    }
    for (int type : {1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 19, 20}) {
        const Mission& m = row(type);
        SCOPED_TRACE("type " + std::to_string(type) + " (" + m.text + ")");
        int64_t total = 0;
        for (const RoadSources& l : levels)
            total += l.perType.count(type) ? l.perType.at(type) : 0;
        if (total == 0) {
            EXPECT_TRUE(TaskManager::Unreported(type)) << "no level offers it: never dealt";
            continue;
        }
        EXPECT_FALSE(TaskManager::Unreported(type));
        int worst = 0;
        for (size_t start = 0; start < levels.size(); ++start) {
            int64_t met = 0;
            int played = 0;
            while (met < m.missionCount.back()) {
                const RoadSources& l = levels[(start + size_t(played)) % levels.size()];
                met += l.perType.count(type) ? l.perType.at(type) : 0;
                ++played;
            }
            worst = std::max(worst, played);
        }
        EXPECT_LE(worst, kLevels) << "levels to meet " << m.missionCount.back();
    }

    // What the card shows.
    TaskManager tasks;
    tasks.taskList = rows;
    struct Shown {
        int type, choice;
        const char* text;
    } shown[] = {{7, 0, "Unlock 1 hat"},
                 {7, 1, "Unlock 2 hats"},
                 {3, 0, "Complete 1 building"},
                 {9, 0, "Knock down 1 boss"},
                 {9, 2, "Knock down 3 bosses"}};
    for (const Shown& c : shown)
        EXPECT_EQ(task_screens::TaskText(tasks.GetTaskInfo(c.type, c.choice).taskIntro,
                                         tasks.GetTaskInfo(c.type, c.choice).taskCount),
                  c.text);
    qv::Resources::ClearCache();
}

}  // namespace
}  // namespace game
