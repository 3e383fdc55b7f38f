// The content checker: the shipped content passes it, and each kind of fault in a small fixture
// level or table is reported with the file it is about.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/transform.h"
#include "game/check/content_check.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/city/life/patrol_npc.h"
#include "source_paths.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

std::filesystem::path Fixtures() {
    return std::filesystem::path(QV_SOURCE_ASSETS_DIR).parent_path() / "tests" / "game" / "level" /
           "check_fixtures";
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

class ContentCheckTest : public testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        qv::Resources::ClearCache();
    }
    void TearDown() override {
        qv::Resources::SetOverlayRoot({});
        qv::Resources::ClearCache();
        LevelTest::TearDown();
    }
};

TEST_F(ContentCheckTest, ASoundFixtureLevelHasNoFault) {
    EXPECT_EQ(Joined(check::LevelFaults(Fixtures() / "good.json")), "");
}

TEST_F(ContentCheckTest, EachFaultOfALevelIsReportedWithItsFileAndPlace) {
    struct Case {
        const char* file;
        std::vector<std::string> said;  // every text appears in one message
    };
    const Case cases[] = {
        {"broken_reference.json",
         {"broken_reference.json: /components/0/playerBornPos: unresolved reference"}},
        {"bad_format.json",
         {"bad_format.json: /children/1/components/0/widht: ",
          "/children/1/components/0/smooth: "}},
        {"gate_gap.json", {"gate_gap.json: Row1: the gate row at z 13.8 does not span the road"}},
        {"no_finish.json", {"no_finish.json: the level has 0 finish lines"}},
        {"road_gap.json", {"road_gap.json: road part 2 starts 6.00 units from the end"}},
        {"off_road.json", {"off_road.json: Gem at z 21.6 stands 2.00 off the road's edge"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string faults = Joined(check::LevelFaults(Fixtures() / c.file));
        for (const std::string& text : c.said)
            EXPECT_NE(faults.find(text), std::string::npos) << faults;
    }
}

TEST_F(ContentCheckTest, GatesSpanTheRoadOnlyEdgeToEdgeWithoutGapOrOverlap) {
    struct Case {
        std::vector<std::pair<float, float>> spans;
        bool spans_road;
    };
    const Case cases[] = {
        {{{-3, 0}, {0, 3}}, true},           {{{0, 3}, {-3, 0}}, true},  // in any order
        {{{-3, -1}, {-1, 1}, {1, 3}}, true},                             // three gates
        {{{-3, -0.1f}, {0.1f, 3}}, false},                               // a gap at the centre line
        {{{-3, 0.1f}, {-0.1f, 3}}, false},  // an overlap: a line meets both
        {{{-2.9f, 0}, {0, 3}}, false},      // road left uncovered at an edge
        {{{-3, 0}, {0, 2.9f}}, false},       {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check::GatesSpanRoad(c.spans, 3, 0.02f), c.spans_road)
            << c.spans.size() << " gates, first " << (c.spans.empty() ? 0 : c.spans[0].first);
}

TEST_F(ContentCheckTest, ATaskTypeNoCountOfWhichPlayCanBringIsReported) {
    EXPECT_EQ(Joined(check::TableFaults()), "") << "the shipped tables";
    qv::Resources::SetOverlayRoot(Fixtures() / "unfinishable_task");
    qv::Resources::ClearCache();
    const std::string faults = Joined(check::TableFaults());
    EXPECT_NE(faults.find("MissionData.json: /missionList/2/missionCount: task type 3 can never "
                          "be finished"),
              std::string::npos)
        << faults;
}

TEST_F(ContentCheckTest, AnUpgradeCheaperThanTheOneBeforeIsReported) {
    qv::Resources::SetOverlayRoot(Fixtures() / "falling_upgrade_price");
    qv::Resources::ClearCache();
    const std::string faults = Joined(check::PriceFaults());
    EXPECT_NE(
        faults.find("Prefabs/Hud.json: TallUpgrade: the upgrade after level 1 costs less than "
                    "the one before it"),
        std::string::npos)
        << faults;
}

TEST_F(ContentCheckTest, APatrolPointOffTheWalkableAreaIsReported) {
    EXPECT_EQ(Joined(check::ShippedCityFaults()), "") << "the shipped maps";
    auto prefab = qv::Resources::Load<qv::Prefab>(CityGroup::CityResourcePath(1));
    ASSERT_TRUE(prefab && prefab->root);
    qv::GameObject* map = qv::Instantiate(prefab->root.get());
    Frames(1);
    auto npcs = map->GetComponentsInChildren<PatrolNpc>(true);
    ASSERT_FALSE(npcs.empty());
    ASSERT_GE(npcs[0]->patrolPoints.size(), 2u);
    EXPECT_EQ(Joined(check::CityFaults("City1.json", *map)), "");
    // Into the sea, far past the streets.
    npcs[0]->patrolPoints[1]->SetPosition(qv::Vec3(400, 0, 400));
    const std::string faults = Joined(check::CityFaults("City1.json", *map));
    EXPECT_NE(faults.find("City1.json: " + npcs[0]->gameObject()->name +
                          ": patrol point 1 at (400.0, 400.0) is off the walkable area"),
              std::string::npos)
        << faults;
    qv::DestroyImmediate(map);
}

}  // namespace
}  // namespace game
