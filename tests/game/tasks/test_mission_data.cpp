// The game's own task table in assets/Resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/resources.h"
#include "game/tasks/mission_data.h"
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

}  // namespace
}  // namespace game
