// The city's life as a player meets it: townspeople walking the side streets, caught for size;
// gem rings turning over the fountain; the idle-player pads, paid by a rewarded ad through their
// claim panel, growing the player at once or carrying the present size into the next level.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/window.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/render/camera.h"
#include "engine/render/canvas2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/services/analytics.h"
#include "engine/services/service_settings.h"
#include "engine/ui/ui_system.h"
#include "game/city/life/circle_pickup.h"
#include "game/city/life/patrol_npc.h"
#include "game/city/life/shape_num.h"
#include "game/city/life/upgrade_player_tile.h"
#include "game/core/game_manager.h"
#include "game/level/gameplay.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/result/result_scene.h"
#include "tests/testing/city_play.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

game::UpgradePlayerTile* IdleTile(bool keep) {
    for (game::UpgradePlayerTile* tile : FindObjectsOfType<game::UpgradePlayerTile>(true))
        if (tile->keepSize == keep) return tile;
    return nullptr;
}

game::Player* Body() {
    return game::GameManager::Instance()->GetPlayer();
}

void Teleport(const Vec3& at) {
    game::GameManager::Instance()->GetPlayerController()->transform()->SetPosition(at);
}

class CityLife : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("qv_city_life_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        game::PlayerController::keepSize = false;
    }
    void TearDown() override {
        std::filesystem::remove_all(dataDir);
        Analytics::ResetForTests();
        game::PlayerController::keepSize = false;
    }

    /// Boots, plays level 1 to the finish and closes the result screen into the city.
    void WinIntoTheCity(GameHarness& game) {
        ASSERT_TRUE(qv::testing::WinIntoTheCity(game));
        game.Frames(5);
    }

    /// Stands on the pad and taps its claim panel until an ad has paid (the demo network may
    /// still be filling one; a headless run watches it to the end).
    bool ClaimByAd(GameHarness& game, game::UpgradePlayerTile* tile,
                   const std::function<bool()>& paid) {
        qv::Handle<game::UpgradePlayerTile> h(tile);
        qv::Handle<Transform> claim(tile->claimTran.Get());
        const Vec3 padAt = tile->transform()->position();
        return game.RunUntil(
            [&] {
                if (paid()) return true;
                if (game.frame() % 120 == 0 && claim) {
                    Teleport(padAt + Vec3(0, 0.2f, -0.5f));
                    game.Frames(30);
                    TapInTheWorld(game, claim.Get());
                }
                return paid();
            },
            150);
    }

    std::filesystem::path dataDir;
};

TEST_F(CityLife, TownspeopleWalkTheSideStreetsAndCatchingOneMakesThePlayerTaller) {
    GameHarness game({}, dataDir);
    WinIntoTheCity(game);
    std::vector<game::PatrolNpc*> npcs = FindObjectsOfType<game::PatrolNpc>();
    ASSERT_EQ(npcs.size(), 4u) << "all the townspeople came out";
    game::PatrolNpc* npc = npcs[0];
    const Vec3 from = npc->transform()->position();
    game.Seconds(1);
    EXPECT_GT(glm::length(npc->transform()->position() - from), 1.f) << "they walk";
    for (game::PatrolNpc* walker : npcs) {
        ASSERT_TRUE(walker->navMeshAgent);
        EXPECT_TRUE(walker->navMeshAgent->isOnNavMesh()) << "on the city's walkable area";
    }
    EXPECT_GE(npc->randomGrade, 4);
    EXPECT_LE(npc->randomGrade, 19);
    ASSERT_TRUE(npc->shapeNum);
    EXPECT_TRUE(npc->shapeNum->gameObject()->activeInHierarchy()) << "its size shows over it";

    const int grade = npc->randomGrade;
    const float before = Body()->Tall;
    qv::Handle<GameObject> caught(npc->gameObject());
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (!caught) return true;
            Teleport(caught->transform()->position() + Vec3(0, 0.2f, 0));
            return false;
        },
        3));
    game.Seconds(0.6);
    EXPECT_NEAR(Body()->Tall, before + grade / 100.f, 1e-3) << "the player grew by its bonus";
    EXPECT_EQ(FindObjectsOfType<game::PatrolNpc>().size(), 3u);
}

TEST_F(CityLife, TheDevelopmentOverlayDrawsTheWalkableAreaAndTheWalkersPaths) {
    struct Overlay {
        std::string name = ServiceSettings::EnvironmentName(setting::kDebugOverlay);
        Overlay() {
            ::setenv(name.c_str(), "1", 1);
            ServiceSettings::Reload();
        }
        ~Overlay() {
            ::unsetenv(name.c_str());
            ServiceSettings::Reload();
            NavMeshSurface::showDebug = false;
        }
    } overlay;
    GameHarness game({}, dataDir);
    WinIntoTheCity(game);
    game.Seconds(0.5);
    for (const char* name : {"NavMeshDebug", "NavPathsDebug"}) {
        SCOPED_TRACE(name);
        GameObject* view = game.Find(name);
        ASSERT_NE(view, nullptr);
        auto* filter = view->GetComponent<MeshFilter>();
        ASSERT_TRUE(filter && filter->mesh);
        EXPECT_FALSE(filter->mesh->subMeshes.at(0).empty()) << "something is drawn";
    }
}

TEST_F(CityLife, GemRingsTurnOverTheFountain) {
    GameHarness game({}, dataDir);
    WinIntoTheCity(game);
    game::CirclePickup* fountain = nullptr;
    for (game::CirclePickup* ring : FindObjectsOfType<game::CirclePickup>())
        if (ring->gameObject()->name == "FountainRing") fountain = ring;
    ASSERT_NE(fountain, nullptr);
    ASSERT_TRUE(fountain->refreshed) << "the fountain's ring always appears";
    ASSERT_EQ(fountain->objects.size(), 8u);
    const Vec3 first = fountain->objects[0]->transform()->position();
    game.Seconds(1);
    EXPECT_GT(glm::length(fountain->objects[0]->transform()->position() - first), 0.5f);
}

TEST_F(CityLife, TheGrowthPadPaidByAnAdMakesThePlayerTallerAndGoes) {
    GameHarness game({}, dataDir);
    WinIntoTheCity(game);
    game::UpgradePlayerTile* tile = IdleTile(false);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->gameObject()->activeInHierarchy());
    ASSERT_TRUE(tile->model) << "a character stands on the pad";
    EXPECT_NEAR(tile->model->Tall, game::Player::baseTall + 0.3f, 1e-3);
    qv::Handle<GameObject> pad(tile->transform()->parent()->gameObject());
    const float weight = Body()->Weight;
    float before = Body()->Tall;
    ASSERT_TRUE(ClaimByAd(game, tile, [&] { return !pad->activeSelf(); }));
    EXPECT_NEAR(Body()->Tall, before + 0.3f, 2e-3);
    EXPECT_NEAR(Body()->Weight, weight, 1e-3);
    EXPECT_TRUE(game::GameManager::Instance()->IsInCity()) << "the visit goes on";
}

TEST_F(CityLife, TheSizeKeepingPadStartsTheNextLevelAtThePresentSize) {
    GameHarness game({}, dataDir);
    WinIntoTheCity(game);
    game::UpgradePlayerTile* tile = IdleTile(true);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->model);
    Body()->CalculateTall("+50", false);
    Body()->CalculateWeight("+10", false);
    game.Frames(2);
    EXPECT_NEAR(tile->model->Tall, Body()->Tall, 1e-4) << "the model copies the player";
    const float tall = Body()->Tall, weight = Body()->Weight;
    ASSERT_TRUE(ClaimByAd(game, tile, [] { return game::PlayerController::keepSize; }));
    EXPECT_NEAR(game::PlayerController::keepTall, tall, 1e-3);
    EXPECT_NEAR(game::PlayerController::keepWidth, weight, 1e-3);
    ASSERT_TRUE(game.RunUntil(
        [] {
            return !game::GameManager::Instance()->IsInCity() &&
                   game::Gameplay::Instance.Get() != nullptr && Body() != nullptr;
        },
        15));
    game.Seconds(1);
    EXPECT_NEAR(Body()->Tall, tall, 2e-3) << "the next level starts at the kept size";
    EXPECT_NEAR(Body()->Weight, weight, 2e-3);
}

// Not part of the test run: the screenshots of docs/screenshots/city_life_*.png, taken in a real
// window. Run under xvfb-run with QV_SCREENSHOT_DIR set and --gtest_also_run_disabled_tests.
TEST_F(CityLife, DISABLED_Screenshots) {
    const char* dir = ::getenv("QV_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "QV_SCREENSHOT_DIR is not set";
    Window window;
    ASSERT_TRUE(window.Open("Quorvane", 540, 960));
    LaunchOptions options;
    options.headless = false;
    GameHarness game(options, dataDir);
    auto shoot = [&](const std::string& name) {
        auto* renderer = game.runner().world().GetSystem<Renderer>();
        ASSERT_NE(renderer, nullptr);
        std::vector<Quad2D> quads;
        UiSystem::BuildQuads(quads);
        Canvas2D::Submit(quads);
        renderer->Render();
        EXPECT_TRUE(renderer->SaveScreenshot(std::string(dir) + "/" + name));
        window.Swap();
    };
    WinIntoTheCity(game);

    // Townspeople on the cross street, their sizes over their heads.
    std::vector<game::PatrolNpc*> npcs = FindObjectsOfType<game::PatrolNpc>();
    ASSERT_FALSE(npcs.empty());
    Teleport(npcs[0]->transform()->position() + Vec3(6, 0.2f, -7));
    game.Seconds(1.5);
    shoot("city_life_npcs.png");

    // The development overlay's view of the walkable area and the townspeople's paths: the
    // first townsperson on the leg that takes it round the corner of a house.
    NavMeshSurface::showDebug = true;
    qv::Handle<game::PatrolNpc> walker(npcs[0]);
    game.RunUntil([&] { return !walker || walker->currentPatrolPointIndex == 3; }, 40);
    ASSERT_TRUE(walker);
    game.Seconds(3);
    // Off the plots, so the player pays for nothing while the picture is taken.
    Teleport(walker->transform()->position() + Vec3(5, 0.2f, -7));
    game.Seconds(0.5);
    shoot("city_life_navmesh.png");
    NavMeshSurface::showDebug = false;
    game.Frames(1);

    // The gem ring turning over the fountain.
    for (game::CirclePickup* ring : FindObjectsOfType<game::CirclePickup>())
        if (ring->gameObject()->name == "FountainRing")
            Teleport(ring->transform()->position() + Vec3(0, -3.2f, -9));
    game.Seconds(1.0);
    shoot("city_life_ring.png");

    // Standing on the growth pad: the pad grows and its claim panel pops up.
    game::UpgradePlayerTile* grow = IdleTile(false);
    ASSERT_NE(grow, nullptr);
    Teleport(grow->transform()->position() + Vec3(0, 0.2f, -1.1f));
    game.Seconds(1.0);
    shoot("city_life_grow_pad.png");

    // The size-keeping pad, its model copying the grown player.
    Body()->CalculateTall("+40", false);
    game::UpgradePlayerTile* keep = IdleTile(true);
    ASSERT_NE(keep, nullptr);
    Teleport(keep->transform()->position() + Vec3(0, 0.2f, -1.1f));
    game.Seconds(1.0);
    shoot("city_life_keep_pad.png");
}

}  // namespace
}  // namespace qv::testing
