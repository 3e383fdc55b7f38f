// Walking on a navigation mesh built from a small yard of boxes: routes round buildings, agents
// passing each other, a building that rises in the way, and destinations nobody can reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_tile_cache.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/collider.h"

namespace qv::testing {
namespace {

struct Footprint {
    float minX, maxX, minZ, maxZ;
    /// Inside the footprint grown by `margin` on every side.
    bool Holds(const Vec3& p, float margin = 0) const {
        return p.x > minX - margin && p.x < maxX + margin && p.z > minZ - margin &&
               p.z < maxZ + margin;
    }
};

class NavigationTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        Log::SetSink([this](LogLevel, std::string_view m) { log.emplace_back(m); });
        root = GameObject::Create("Yard");
        surface = root->AddComponent<NavMeshSurface>();
        Solid("Ground", {0, -0.5f, 0}, {40, 1, 40});
    }
    void TearDown() override {
        world.reset();
        Log::SetSink(nullptr);
    }

    BoxCollider* Solid(const char* name, const Vec3& at, const Vec3& size,
                       GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, (parent ? parent : root)->transform());
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    /// A building standing on the ground, `w` by `d`, centred at (x, z).
    Footprint Building(float x, float z, float w, float d) {
        Solid("Building", {x, 2, z}, {w, 4, d});
        return {x - w / 2, x + w / 2, z - d / 2, z + d / 2};
    }
    NavMeshAgent* Agent(const Vec3& at, float speed = 3.5f) {
        GameObject* go = GameObject::Create("Walker");
        go->transform()->SetPosition(at);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->speed = speed;
        agent->stoppingDistance = 0.2f;
        return agent;
    }
    static bool Arrived(const NavMeshAgent* a) {
        return a->remainingDistance() <= a->stoppingDistance;
    }
    /// Steps frames until every agent has arrived or `seconds` pass; `each` runs per frame.
    template <class F>
    bool WalkAll(const std::vector<NavMeshAgent*>& agents, double seconds, F each) {
        for (int f = 0; f < int(seconds / kFrame); ++f) {
            world->Step(kFrame);
            each();
            if (std::all_of(agents.begin(), agents.end(), Arrived)) return true;
        }
        return false;
    }
    int LogLinesWith(const std::string& text) const {
        return int(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }

    std::unique_ptr<World> world = std::make_unique<World>();
    GameObject* root = nullptr;
    NavMeshSurface* surface = nullptr;
    std::vector<std::string> log;
};

TEST_F(NavigationTest, WalksRoundAnLOfBuildingsNeverSteppingInside) {
    // An L whose corner faces the walker: the straight line from start to goal crosses both arms.
    const std::vector<Footprint> blocks = {Building(0, 4, 12, 3), Building(4.5f, -2, 3, 9)};
    NavMeshAgent* agent = Agent({8, 0, -6});
    const Vec3 goal(-3, 0, 10);
    ASSERT_TRUE(agent->SetDestination(goal));
    world->Step(kFrame);
    std::vector<Vec3> path;
    ASSERT_TRUE(surface->navMesh()->FindPath(agent->transform()->position(), goal, path));
    EXPECT_GE(path.size(), 3u) << "the route turns round the L";
    const float straight = glm::length(goal - agent->transform()->position());
    EXPECT_GT(agent->remainingDistance(), straight + 1) << "remaining follows the path";

    float closest = 1e9f;
    const bool arrived = WalkAll({agent}, 20, [&] {
        const Vec3 p = agent->transform()->position();
        for (const Footprint& b : blocks) {
            ASSERT_FALSE(b.Holds(p)) << "inside a building at " << p.x << ", " << p.z;
            closest = std::min({closest, std::abs(p.x - b.minX), std::abs(p.x - b.maxX),
                                std::abs(p.z - b.minZ), std::abs(p.z - b.maxZ)});
        }
        EXPECT_NEAR(p.y, 0, 0.15f) << "stays on the ground";
    });
    EXPECT_TRUE(arrived);
    EXPECT_LT(glm::length(agent->transform()->position() - goal), 0.5f);
    // The walk hugged the corner (it did not wander off round the yard).
    EXPECT_LT(closest, 1.5f);
}

TEST_F(NavigationTest, TwoWalkersMeetingHeadOnPassWithRoomBetweenThem) {
    struct Row {
        const char* name;
        float offset;  // sideways offset of the second walker's line
    };
    const Row rows[] = {{"on the same line", 0}, {"nearly the same line", 0.3f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NavMeshAgent* a = Agent({-10, 0, 0});
        NavMeshAgent* b = Agent({10, 0, row.offset});
        ASSERT_TRUE(a->SetDestination({10, 0, 0}));
        ASSERT_TRUE(b->SetDestination({-10, 0, row.offset}));
        float nearest = 1e9f;
        const bool arrived = WalkAll({a, b}, 15, [&] {
            const Vec3 d = a->transform()->position() - b->transform()->position();
            nearest = std::min(nearest, glm::length(Vec2(d.x, d.z)));
        });
        EXPECT_TRUE(arrived) << "both get past each other";
        // Two radii of 0.4 apart would be touching; they keep most of that room.
        EXPECT_GT(nearest, 0.6f);
        Destroy(a->gameObject());
        Destroy(b->gameObject());
        world->Step(kFrame);
    }
}

TEST_F(NavigationTest, BuildingRaisedMidWalkCutsTheMeshAtOnceAndIsWalkedRound) {
    GameObject* raised = GameObject::Create("Raised", root->transform());
    raised->SetActive(false);
    auto* obstacle = raised->AddComponent<NavMeshObstacle>();
    obstacle->center = {0, 2, 0};
    obstacle->size = {4, 4, 6};
    const Footprint block{-2, 2, -3, 3};

    NavMeshAgent* agent = Agent({-12, 0, 0.5f});
    ASSERT_TRUE(agent->SetDestination({12, 0, 0.5f}));
    for (int f = 0; f < 60; ++f)
        world->Step(kFrame);
    ASSERT_LT(agent->transform()->position().x, -5) << "still short of the plot";

    NavMesh* mesh = surface->navMesh();
    Vec3 onMesh;
    ASSERT_TRUE(mesh->SamplePosition({0, 0, 0}, 0.3f, onMesh));
    raised->SetActive(true);
    EXPECT_FALSE(mesh->SamplePosition({0, 0, 0}, 0.3f, onMesh)) << "cut in the same frame";

    const bool arrived =
        WalkAll({agent}, 20, [&] { ASSERT_FALSE(block.Holds(agent->transform()->position())); });
    EXPECT_TRUE(arrived);

    // Taken down again, the ground under it is walkable once more.
    raised->SetActive(false);
    EXPECT_TRUE(mesh->SamplePosition({0, 0, 0}, 0.3f, onMesh));
}

TEST_F(NavigationTest, BuildingRaisedOnAWalkerPutsItBesideTheBuilding) {
    GameObject* raised = GameObject::Create("Raised", root->transform());
    raised->SetActive(false);
    auto* obstacle = raised->AddComponent<NavMeshObstacle>();
    obstacle->center = {0, 2, 0};
    obstacle->size = {4, 4, 4};
    NavMeshAgent* agent = Agent({-0.5f, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    world->Step(kFrame);
    raised->SetActive(true);
    const bool arrived = WalkAll({agent}, 15, [] {});
    EXPECT_TRUE(arrived) << "it carries on to where it was going";
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavigationTest, UnreachableDestinationLeadsToTheNearestReachablePointToldOnce) {
    Building(8, 8, 4, 4);
    // A walled yard: four walls round an open square nobody can get into.
    for (const auto& [at, size] :
         std::vector<std::pair<Vec3, Vec3>>{{{-10, 1.5f, -6}, {8, 3, 0.6f}},
                                            {{-10, 1.5f, -14}, {8, 3, 0.6f}},
                                            {{-6, 1.5f, -10}, {0.6f, 3, 8}},
                                            {{-14, 1.5f, -10}, {0.6f, 3, 8}}})
        Solid("Wall", at, size);
    struct Row {
        const char* name;
        Vec3 target;
        Footprint unreachable;  // where the agent must not end up
        float maxMiss;          // how far from the asked point the agent may stop
    };
    const Row rows[] = {
        {"inside a building", {8, 0, 8}, {6, 10, 6, 10}, 3.3f},
        {"beyond the edge of the ground", {30, 0, 0}, {20, 40, -20, 20}, 11.8f},
        {"inside a walled yard", {-10, 0, -10}, {-14, -6, -14, -6}, 5.8f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        NavMeshAgent* agent = Agent({0, 0, 0}, 6);
        ASSERT_TRUE(agent->SetDestination(row.target));
        ASSERT_TRUE(agent->SetDestination(row.target));  // asked again: not told again
        EXPECT_EQ(LogLinesWith("cannot be reached"), 1);
        EXPECT_FALSE(row.unreachable.Holds(agent->destination()));
        const bool arrived = WalkAll({agent}, 20, [] {});
        EXPECT_TRUE(arrived);
        const Vec3 p = agent->transform()->position();
        EXPECT_FALSE(row.unreachable.Holds(p));
        EXPECT_LT(glm::length(Vec2(p.x - row.target.x, p.z - row.target.z)), row.maxMiss);
        Destroy(agent->gameObject());
        world->Step(kFrame);
    }
    // A reachable point says nothing.
    log.clear();
    NavMeshAgent* agent = Agent({0, 0, 0});
    ASSERT_TRUE(agent->SetDestination({-3, 0, 5}));
    EXPECT_EQ(LogLinesWith("cannot be reached"), 0);
}

TEST_F(NavigationTest, AgentIsKeptOnTheMesh) {
    const Footprint block = Building(0, 0, 4, 4);
    // Placed inside a building, then moved there by hand: both times it stands beside it.
    NavMeshAgent* agent = Agent({0.5f, 0, 0.2f});
    ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    EXPECT_FALSE(block.Holds(agent->transform()->position()));
    world->Step(kFrame);
    agent->transform()->SetPosition({-0.3f, 0, 0.4f});
    world->Step(kFrame);
    EXPECT_FALSE(block.Holds(agent->transform()->position()));
    EXPECT_TRUE(WalkAll({agent}, 15, [] {}));
}

TEST(NavSolidTest, BoxTopFacesUpAndSidesOutward) {
    // Turned and mirrored boxes alike: a floor's normal must point up for it to be walkable.
    const Mat4 mirrored = glm::scale(Mat4(1), Vec3(-1, 1, 1));
    for (const Mat4& m : {Mat4(1), glm::rotate(Mat4(1), 0.7f, Vec3(0, 1, 0)), mirrored}) {
        const NavSolid s = NavSolid::Box(m, {0, 0, 0}, {2, 2, 2});
        ASSERT_EQ(s.triangles.size(), 36u);
        int up = 0;
        for (size_t t = 0; t < s.triangles.size(); t += 3) {
            const Vec3 a = s.vertices[size_t(s.triangles[t])];
            const Vec3 b = s.vertices[size_t(s.triangles[t + 1])];
            const Vec3 c = s.vertices[size_t(s.triangles[t + 2])];
            const Vec3 n = glm::cross(b - a, c - a);
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.f), 0) << "triangle " << t / 3;
            if (n.y > 0.5f) ++up;
        }
        EXPECT_EQ(up, 2) << "the two triangles of the top face";
    }
}

// Tiles are copied from earlier builds when they are traced from the same bytes: every change of
// what a tile is traced from (a solid moved, one more, an obstacle, the agents' size) must trace
// it anew, so each mesh, built after the others, equals the same mesh traced with the cache off.
TEST(NavTileCacheTest, AMeshBuiltAfterOthersIsTheMeshBuiltAfresh) {
    struct Case {
        const char* name;
        Vec3 building;  // centre of a 4 x 4 building on the ground; y < 0 for none
        float agentRadius;
        bool obstacle;  // a 2 x 2 block raised after the build
    };
    const Case cases[] = {
        {"ground only", {0, -1, 0}, 0.5f, false},
        {"a building", {3, 2, 3}, 0.5f, false},
        {"the building moved", {3.5f, 2, 3}, 0.5f, false},
        {"wider agents", {3.5f, 2, 3}, 0.8f, false},
        {"a block raised", {3.5f, 2, 3}, 0.8f, true},
        {"ground only again", {0, -1, 0}, 0.5f, false},
    };
    auto build = [](const Case& c) {
        std::vector<NavSolid> solids{NavSolid::Box(Mat4(1), {0, -0.5f, 0}, {40, 1, 40})};
        if (c.building.y >= 0) solids.push_back(NavSolid::Box(Mat4(1), c.building, {4, 4, 4}));
        NavMeshSettings settings;
        settings.agentRadius = c.agentRadius;
        NavMesh mesh;
        EXPECT_TRUE(mesh.Build(settings, std::move(solids), {-20, -1, -20}, {20, 4, 20}));
        if (c.obstacle) mesh.AddObstacle(NavSolid::Box(Mat4(1), {-5, 1, -5}, {2, 2, 2}));
        std::vector<Vec3> triangles;
        mesh.Triangles(triangles);
        return triangles;
    };
    NavTileCache::Shared().Clear();
    std::vector<std::vector<Vec3>> kept;
    for (const Case& c : cases)
        kept.push_back(build(c));
    NavTileCache::Shared().SetEnabled(false);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(kept[i], build(cases[i])) << cases[i].name;
    NavTileCache::Shared().SetEnabled(true);
    EXPECT_NE(kept[0], kept[1]) << "the building must show in the mesh";
}

}  // namespace
}  // namespace qv::testing
