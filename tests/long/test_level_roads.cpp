// The authored levels all build a sound road (every level of the game, on the release build):
// the parts join, the gate rows span the road, the lane runs its length and the scenery wears the
// road's theme.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/physics/collider.h"
#include "game/level/environment_part.h"
#include "game/level/gameplay.h"
#include "game/level/group_element.h"
#include "game/level/road.h"
#include "game/level/road_creator/solid_road.h"
#include "game/run/gates/expression_gate.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

using testing::LevelContentTest;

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
        // A pair of gates spans the road edge to edge, meeting on the centre line: a runner who
        // only holds on meets one gate of every row, and one only.
        int pairs = 0;
        level->VisitTree(true, [&](const qv::GameObject& g) {
            if (!g.GetComponent<GroupElement>()) return true;
            std::vector<std::pair<float, float>> spans;
            for (int i = 0; i < g.transform()->childCount(); ++i) {
                const qv::Transform* t = g.transform()->GetChild(i);
                const auto* box = t->gameObject()->GetComponent<qv::BoxCollider>();
                if (!box || !t->gameObject()->GetComponent<ExpressionGate>()) continue;
                const float half = box->size().x * t->localScale().x * 0.5f;
                spans.push_back({t->localPosition().x - half, t->localPosition().x + half});
            }
            if (spans.size() < 2) return true;
            ++pairs;
            std::sort(spans.begin(), spans.end());
            EXPECT_NEAR(spans.front().first, -3, 1e-3) << g.name << ": road left uncovered";
            EXPECT_NEAR(spans.back().second, 3, 1e-3) << g.name << ": road left uncovered";
            for (size_t i = 1; i < spans.size(); ++i)
                EXPECT_NEAR(spans[i].first, spans[i - 1].second, 1e-3)
                    << g.name << ": the two gates leave a gap or overlap";
            return true;
        });
        EXPECT_GT(pairs, 0);
        // The lateral clamp's lane runs the whole road, 3 either side of the centre.
        for (float z = 0; z < road->Length; z += 5) {
            float x = 0, top = 0, half = 0;
            ASSERT_TRUE(road->LaneAt(z, x, top, half)) << z;
            EXPECT_FLOAT_EQ(half, 3);
            EXPECT_FLOAT_EQ(top, 0);
        }
        EXPECT_FLOAT_EQ(road->LaneHalfWidth(), 3);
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
