// The cities' walkable areas: every townsperson's loop can be walked on the real maps, some of
// it round corners, and a building completed on a plot is walked round.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "game/city/build/build_tile.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/city/life/patrol_npc.h"
#include "game/core/profile.h"
#include "tests/game/run/run_fixture.h"

namespace game {
namespace {

// Checks real city maps by asking their navigation mesh for paths and comparing those with
// straight-line distances. Each test instantiates a map prefab through the fixture, steps a frame
// and takes the mesh from the map's surface component. One test follows the closed loop of every
// patrolling townsperson in cities 1 and 2. The other takes a path over an empty plot, completes
// the building there through the profile and the tile, and asks the same mesh for the same path
// again.
class CityNavigationTest : public testing::RunTest {
protected:
    // Only an observing pointer is returned. A test that goes on to another map has to destroy
    // this one itself.
    qv::GameObject* Map(int number) {
        auto map = qv::Resources::Load<qv::Prefab>(CityGroup::CityResourcePath(number));
        EXPECT_TRUE(map && map->root);
        qv::GameObject* go = qv::Instantiate(map->root.get());
        Frames(1);
        return go;
    }
    // Adds up the straight pieces between corners. The bound is written as i + 1 < size because
    // size() - 1 would wrap round on an empty path; with no point or one point the length is 0.
    static float Length(const std::vector<qv::Vec3>& path) {
        float d = 0;
        for (size_t i = 0; i + 1 < path.size(); ++i)
            d += glm::length(path[i + 1] - path[i]);
        return d;
    }
};

TEST_F(CityNavigationTest, EveryTownspersonsLoopIsWalkableAndSomeOfItTurnsCorners) {
    for (int number : {1, 2}) {
        SCOPED_TRACE("City" + std::to_string(number));
        qv::GameObject* map = Map(number);
        auto* surface = map->GetComponent<qv::NavMeshSurface>();
        ASSERT_NE(surface, nullptr);
        qv::NavMesh* mesh = surface->navMesh();
        ASSERT_NE(mesh, nullptr);
        int turning = 0;
        for (PatrolNpc* npc : map->GetComponentsInChildren<PatrolNpc>(true)) {
            const auto& points = npc->patrolPoints;
            ASSERT_GE(points.size(), 2u) << npc->name();
            for (size_t i = 0; i < points.size(); ++i) {
                const qv::Vec3 a = points[i]->position();
                // The modulo closes the loop: with three points the legs are 0-1, 1-2 and 2-0, so
                // the way back to the start is checked too.
                const qv::Vec3 b = points[(i + 1) % points.size()]->position();
                std::vector<qv::Vec3> path;
                bool complete = false;
                // A true result alone does not count as arrival, so the complete flag and the last
                // corner's distance from b are checked as well. This one is an ASSERT because
                // path.back() needs a path that has points.
                ASSERT_TRUE(mesh->FindPath(a, b, path, &complete)) << npc->name() << " " << i;
                EXPECT_TRUE(complete) << npc->name() << " leg " << i;
                EXPECT_LT(glm::length(path.back() - b), 0.5f) << npc->name() << " leg " << i;
                // A leg counts as turning when its path is over half a unit longer than the
                // straight line: a 10 unit leg needs more than 10.5. The count starts again for
                // each city.
                if (Length(path) > glm::length(b - a) + 0.5f) ++turning;
            }
        }
        EXPECT_GE(turning, 2) << "loops go round corners, not only along straight streets";
        qv::Destroy(map);
        Frames(1);
    }
}

TEST_F(CityNavigationTest, ACompletedBuildingIsWalkedRound) {
    qv::GameObject* map = Map(1);
    auto* surface = map->GetComponent<qv::NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    qv::NavMesh* mesh = surface->navMesh();
    ASSERT_NE(mesh, nullptr);
    BuildTile* bakery = nullptr;
    for (BuildTile* tile : map->GetComponentsInChildren<BuildTile>(true))
        if (tile->buildName == "Bakery") bakery = tile;
    ASSERT_NE(bakery, nullptr);
    // A leg of a townsperson's loop runs across the empty plot.
    const qv::Vec3 from(-19, 0, -12), to(-10, 0, 2);
    std::vector<qv::Vec3> before;
    ASSERT_TRUE(mesh->FindPath(from, to, before));

    // The full amount the tile asks for is in the profile before UpdateBuild runs, which then has
    // to leave the tile unlocked.
    Profile::Instance()->AddBuildGrade("Bakery", bakery->GetConsumeNum());
    bakery->UpdateBuild(true);
    ASSERT_TRUE(bakery->unlocked);
    std::vector<qv::Vec3> after;
    bool complete = false;
    // No frame is stepped since UpdateBuild, so the mesh must already know about the building when
    // that call returns.
    ASSERT_TRUE(mesh->FindPath(from, to, after, &complete));
    EXPECT_TRUE(complete);
    EXPECT_GT(Length(after), Length(before) + 0.5f) << "the way round is longer";
    // No stretch of the new way passes over the building's body.
    const qv::Vec3 centre = bakery->build->transform()->position();
    // Each stretch is sampled at about twenty points against a box 7 by 4.2 around the building's
    // centre, ignoring height. A point 3 off in x and 2 off in z fails; 3 and 2.5 passes.
    for (size_t i = 0; i + 1 < after.size(); ++i)
        for (float t = 0; t <= 1; t += 0.05f) {
            const qv::Vec3 p = glm::mix(after[i], after[i + 1], t);
            EXPECT_FALSE(std::abs(p.x - centre.x) < 3.5f && std::abs(p.z - centre.z) < 2.1f)
                << p.x << ", " << p.z;
        }
}

}  // namespace
}  // namespace game
