// The game's own task table in assets/Resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/reflection_json.h"
#include "game/city/build_data.h"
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

// Every task the manager deals can be finished by playing: each type reported in the city has
// its source in both city maps, the city's building types ask no more than the build table
// holds, a type nothing reports is never dealt, and a count of 1 reads in the singular.
TEST(MissionDataTest, EveryDealtTypeHasASourceAndAReachableTarget) {
    qv::Resources::SetAssetsRoot(QV_SOURCE_ASSETS_DIR);
    qv::Resources::ClearCache();
    std::vector<Mission> rows = MissionData::LoadList();
    ASSERT_EQ(rows.size(), size_t(TaskManager::TOTAL_TASK));
    auto row = [&rows](int type) -> const Mission& { return rows[size_t(type - 1)]; };

    // City boosters (type 15): a growth pad or a scaler in every city map.
    for (const char* map : {"City1", "City2"}) {
        SCOPED_TRACE(map);
        std::ifstream in(std::string(QV_SOURCE_ASSETS_DIR) + "/Resources/Prefabs/" + map + ".json");
        qv::Json j = qv::Json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded());
        int boosters = 0;
        std::function<void(const qv::Json&)> walk = [&](const qv::Json& o) {
            if (!o.is_object()) return;
            for (const qv::Json& c : o.value("components", qv::Json::array())) {
                const std::string type = c.value("type", "");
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
