// The authored level content loads cleanly: every level resource, sky, background and scenery
// block that a level number can reach.
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/render/render_settings.h"
#include "game/level/environment_part.h"
#include "game/level/gameplay.h"
#include "game/level/road.h"
#include "game/level/road_creator/solid_road.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

class LevelContentTest : public testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        qv::Resources::ClearCache();
    }
};

TEST_F(LevelContentTest, SkiesAndBackgroundsOfTheSchedulesExist) {
    qv::testing::LogCapture log;
    std::set<int> skies(Gameplay::skyList.begin(), Gameplay::skyList.end());
    std::set<int> backgrounds(Gameplay::bgList.begin(), Gameplay::bgList.end());
    EXPECT_EQ(skies, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(backgrounds, (std::set<int>{1, 2, 3, 4, 5}));
    std::set<std::string> palettes;
    for (int s : skies) {
        auto sky = qv::Resources::Load<qv::SkyMaterial>("Skybox/sky" + std::to_string(s));
        ASSERT_NE(sky, nullptr) << s;
        palettes.insert(std::to_string(sky->top.r) + "," + std::to_string(sky->top.g) + "," +
                        std::to_string(sky->top.b));
    }
    EXPECT_EQ(palettes.size(), skies.size()) << "each sky has its own palette";
    for (int b : backgrounds) {
        auto bg = qv::Resources::Load<qv::Prefab>("BG/bg" + std::to_string(b));
        ASSERT_TRUE(bg && bg->root) << b;
        EXPECT_GT(bg->root->children().size(), 0u) << b;
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(LevelContentTest, EveryAuthoredLevelBuildsARoad) {
    int found = 0;
    for (int n = 1; n <= Gameplay::LEVEL_LENGTH; ++n) {
        const std::string path = Gameplay::LevelResourcePath(n);
        if (!qv::Resources::Exists(typeid(qv::Prefab), path)) continue;
        SCOPED_TRACE(path);
        ++found;
        qv::testing::LogCapture log;
        auto prefab = qv::Resources::Load<qv::Prefab>(path);
        ASSERT_TRUE(prefab && prefab->root);
        EXPECT_EQ(log.lines(), std::vector<std::string>{}) << "the file loads without a message";

        qv::GameObject* level = qv::Instantiate(prefab->root.get());
        Road* road = level->GetComponent<Road>();
        ASSERT_NE(road, nullptr);
        ASSERT_TRUE(road->playerBornPos);
        Frames(1);
        ASSERT_FALSE(road->roadParts.empty());
        for (auto& part : road->roadParts) {
            auto* solid = dynamic_cast<RoadCreator::SolidRoad*>(part.Get());
            ASSERT_NE(solid, nullptr);
            EXPECT_GE(solid->points.size(), 2u);
            EXPECT_TRUE(solid->Initialized);
        }
        EXPECT_GT(road->Length, 50);
        // Consecutive parts join: each starts where the previous one ends, or a water pool
        // (which brings its own sunken floor) fills the gap between them.
        std::vector<float> pools;
        level->VisitTree(true, [&](const qv::GameObject& g) {
            if (g.name.rfind("WaterPool", 0) == 0) pools.push_back(g.transform()->position().z);
            return true;
        });
        for (size_t i = 1; i < road->roadParts.size(); ++i) {
            const qv::Vec3 end = road->roadParts[i - 1]->EndPoint();
            const qv::Vec3 start = road->roadParts[i]->GetPointAtTime(0);
            if (glm::distance(start, end) < 0.02f) continue;  // files keep two decimals
            bool bridged = false;
            for (float z : pools)
                bridged |= z >= end.z - 1 && z <= start.z + 1;
            EXPECT_TRUE(bridged) << "part " << i << " starts " << glm::distance(start, end)
                                 << " units from the previous part's end with no pool between";
        }
        // Scenery of every block wears the road's theme.
        ASSERT_FALSE(road->environmentParts.empty());
        for (auto& block : road->environmentParts) {
            ASSERT_EQ(block->themes.size(), size_t(kEnvironmentThemeCount));
            for (int t = 0; t < kEnvironmentThemeCount; ++t)
                EXPECT_EQ(block->themes[size_t(t)]->activeSelf(), t == int(road->theme));
        }
        qv::DestroyImmediate(level);
    }
    EXPECT_GE(found, 3);
}

}  // namespace
}  // namespace game
