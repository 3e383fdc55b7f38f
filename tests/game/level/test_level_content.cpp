// The authored level content loads cleanly: every level resource, sky, background and scenery
// block that a level number can reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/physics/collider.h"
#include "engine/render/render_settings.h"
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

// Takes the sky and background lists that the level schedule draws from, reduces each to its
// distinct numbers and loads the resource behind every number. A missing resource stops the test
// at once, while one that loads but writes to the log fails at the end.
TEST_F(LevelContentTest, SkiesAndBackgroundsOfTheSchedulesExist) {
    // Has to exist before the first load, so that the lines of all loads below are collected.
    qv::testing::LogCapture log;
    std::set<int> skies(Gameplay::skyList.begin(), Gameplay::skyList.end());
    std::set<int> backgrounds(Gameplay::bgList.begin(), Gameplay::bgList.end());
    EXPECT_EQ(skies, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(backgrounds, (std::set<int>{1, 2, 3, 4, 5}));
    std::set<std::string> palettes;
    for (int s : skies) {
        auto sky = qv::Resources::Load<qv::SkyMaterial>("Skybox/sky" + std::to_string(s));
        ASSERT_NE(sky, nullptr) << s;
        // The top colour written as text is the key: two skies with the same top colour fall into
        // one entry and leave the set too small.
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

}  // namespace
}  // namespace game
