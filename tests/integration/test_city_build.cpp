// Building in the city as a player does it: win a level, walk onto a plot, stand still while the
// coins fly to the ring, watch the building rise; pay an ad plot through its claim button; come
// back another day and find the building still there. Headless, on the real game and assets.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/window.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/canvas2d.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/services/analytics.h"
#include "engine/storage/prefs.h"
#include "engine/ui/ui_system.h"
#include "game/city/build/build_reward.h"
#include "game/city/build/build_tile.h"
#include "game/city/build/pickup_absorption.h"
#include "game/city/city.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/level/gameplay.h"
#include "game/run/finish/finish_line.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/result/result_scene.h"
#include "tests/testing/city_play.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

game::BuildTile* Tile(const std::string& name) {
    for (game::BuildTile* tile : FindObjectsOfType<game::BuildTile>(true))
        if (tile->buildName == name) return tile;
    return nullptr;
}

int SavedGrade(const std::string& name) {
    const auto saved = nlohmann::json::parse(Prefs::GetString("user.dat", "{}"));
    if (!saved.contains("buildNameList")) return -1;
    for (size_t i = 0; i < saved["buildNameList"].size(); ++i)
        if (saved["buildNameList"][i] == name) return saved["buildGradeList"][i].get<int>();
    return 0;
}

/// Puts the player on the plot, as a walk there would end.
void StandOn(game::BuildTile* tile) {
    game::PlayerController* pc = game::GameManager::Instance()->GetPlayerController();
    pc->transform()->SetPosition(tile->transform()->position() + Vec3(0, 0.2f, -1.0f));
}

class CityBuild : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("qv_city_build_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dataDir);
        // The level wins played here are not the next test's to count.
        Analytics::ResetForTests();
    }

    /// Boots, plays level 1 to the finish and closes the result screen into the city.
    void WinIntoTheCity(GameHarness& game) {
        ASSERT_TRUE(qv::testing::WinIntoTheCity(game));
        game.Frames(5);
    }
    std::filesystem::path dataDir;
};

TEST_F(CityBuild, StandingOnAPlotPaysCoinsRaisesTheBuildingAndItStaysBuilt) {
    {
        GameHarness game({}, dataDir);
        WinIntoTheCity(game);
        game::Profile* profile = game::Profile::Instance();
        profile->SetCoins(1000);
        game::BuildTile* bakery = Tile("Bakery");
        ASSERT_NE(bakery, nullptr);
        EXPECT_FALSE(bakery->unlocked);
        EXPECT_EQ(bakery->unlockNum->text, "0/150");
        EXPECT_EQ(bakery->RoundText->text, "0%");

        StandOn(bakery);
        game.Frames(10);
        EXPECT_TRUE(bakery->isTriggerEnter) << "the plot sees the player";
        ASSERT_TRUE(
            game.RunUntil([] { return !FindObjectsOfType<game::PickupAbsorption>().empty(); }, 2))
            << "coins fly to the ring";
        game.Seconds(1.5);
        EXPECT_GT(game::Profile::Instance()->GetBuildGrade("Bakery"), 0);
        EXPECT_NE(bakery->unlockNum->text, "0/150");

        ASSERT_TRUE(game.RunUntil([&] { return bakery->unlocked; }, 10));
        EXPECT_EQ(profile->Coins(), 1000 - 150);
        EXPECT_TRUE(bakery->build->activeInHierarchy()) << "the bakery stands";
        EXPECT_FALSE(bakery->canvas->activeInHierarchy());
        // The shower of gems 1.5 s later lands around the plot, ready to collect.
        game.Seconds(1.5 + 40 * 0.1 + 1.2);
        auto rewards = bakery->gameObject()->GetComponentsInChildren<game::BuildReward>();
        EXPECT_GE(rewards.size(), 20u);
        game.Frames(2);
        EXPECT_EQ(SavedGrade("Bakery"), 150);
        EXPECT_EQ(nlohmann::json::parse(Prefs::GetString("user.dat", "{}"))["coins"].get<int>(),
                  profile->Coins());

        // The next plot needs more than is left: it pays what there is and stops.
        profile->SetCoins(40);
        game::BuildTile* cafe = Tile("Cafe");
        ASSERT_NE(cafe, nullptr);
        StandOn(cafe);
        game.Seconds(3);
        EXPECT_EQ(profile->Coins(), 0);
        EXPECT_EQ(cafe->unlockNum->text, "40/250");
        EXPECT_EQ(cafe->RoundText->text, "16%");
        game.Quit();
    }
    // Another day: the bakery is built from the start; the cafe keeps its grade.
    GameHarness again({}, dataDir);
    ASSERT_TRUE(again.Boot());
    ASSERT_TRUE(again.RunUntil([] { return Tile("Bakery") != nullptr; }, 8));
    again.Frames(2);
    EXPECT_TRUE(Tile("Bakery")->unlocked);
    EXPECT_EQ(Tile("Cafe")->unlockNum->text, "40/250");
}

TEST_F(CityBuild, AnAdPlotIsPaidThroughItsClaimButton) {
    GameHarness game({}, dataDir);
    WinIntoTheCity(game);
    game::BuildTile* market = Tile("Market");
    ASSERT_NE(market, nullptr);
    ASSERT_TRUE(market->claimTran);
    EXPECT_EQ(market->claimTran->localScale(), Vec3(0, 0, 0)) << "hidden until stood on";
    StandOn(market);
    game.Seconds(1);
    EXPECT_GT(market->claimTran->localScale().x, 0.9f) << "the claim button popped up";
    EXPECT_EQ(game::Profile::Instance()->GetBuildGrade("Market"), 0) << "ad plots take no coins";

    // Tap the button on the screen; the demo network may still be filling an ad, so tap until
    // one plays (a headless run watches it to the end).
    auto tapClaim = [&] { TapInTheWorld(game, market->claimTran.Get()); };
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (game::Profile::Instance()->GetBuildGrade("Market") > 0) return true;
            if (game.frame() % 120 == 0) {
                StandOn(market);
                tapClaim();
            }
            return false;
        },
        150));
    game.Frames(2);
    EXPECT_EQ(game::Profile::Instance()->GetBuildGrade("Market"), 1) << "one grade per ad";
    EXPECT_EQ(SavedGrade("Market"), 1);
    EXPECT_FALSE(market->unlocked);
}

// Not part of the test run: the screenshots of docs/screenshots/city_build_*.png, taken in a real
// window. Run under xvfb-run with QV_SCREENSHOT_DIR set and --gtest_also_run_disabled_tests.
TEST_F(CityBuild, DISABLED_Screenshots) {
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
        // The harness runs the UI without drawing it; draw this frame again with the screens.
        std::vector<Quad2D> quads;
        UiSystem::BuildQuads(quads);
        Canvas2D::Submit(quads);
        renderer->Render();
        EXPECT_TRUE(renderer->SaveScreenshot(std::string(dir) + "/" + name));
        window.Swap();
    };
    WinIntoTheCity(game);
    game::Profile* profile = game::Profile::Instance();
    profile->SetCoins(2000);

    // Paying: coins on their way from the player to the cafe's ring.
    StandOn(Tile("Cafe"));
    game.Seconds(2.0);
    shoot("city_build_paying.png");

    // Complete: the bakery pops up and throws out its gems.
    profile->AddBuildGrade("Bakery", 140);
    Tile("Bakery")->UpdateBuild(false);
    StandOn(Tile("Bakery"));
    ASSERT_TRUE(game.RunUntil([] { return Tile("Bakery")->unlocked; }, 5));
    game::GameManager::Instance()->GetPlayerController()->transform()->SetPosition(
        Tile("Bakery")->transform()->position() + Vec3(0, 0.2f, -8.5f));
    game.Seconds(3.4);
    shoot("city_build_complete.png");

    // An ad plot: its claim button stands over the player.
    StandOn(Tile("Market"));
    game.Seconds(1.0);
    shoot("city_build_claim.png");

    // A body-size plot: the player's own size flies to the ring.
    if (game::Player* body = game::GameManager::Instance()->GetPlayer()) {
        body->CalculateTall("+40", false);
        body->CalculateWeight("+20", false);
    }
    StandOn(Tile("Library"));
    game.Seconds(1.2);
    shoot("city_build_body.png");
}

}  // namespace
}  // namespace qv::testing
