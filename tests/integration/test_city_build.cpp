// Building in the city as a player does it: win a level, walk onto a plot, stand still while the
// coins fly to the ring, watch the building rise; pay an ad plot through its claim button; come
// back another day and find the building still there. Headless, on the real game and assets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/text_label_3d.h"
#include "engine/storage/prefs.h"
#include "game/city/build/build_reward.h"
#include "game/city/build/build_tile.h"
#include "game/city/build/pickup_absorption.h"
#include "game/city/city.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/level/gameplay.h"
#include "game/run/finish/finish_line.h"
#include "game/run/player_controller.h"
#include "game/run/result/result_scene.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

bool SceneLoaded(const std::string& name) {
    for (Scene* s : SceneManager::loadedScenes())
        if (s->name() == name) return true;
    return false;
}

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
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    /// Boots, plays level 1 to the finish and closes the result screen into the city.
    void WinIntoTheCity(GameHarness& game) {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
        game.Frames(10);
        ASSERT_TRUE(game.Tap("StartButton"));
        game.PointerDown(game.ScreenCentre());
        ASSERT_TRUE(game.RunUntil([] { return SceneLoaded("Result"); }, 90));
        game.PointerUp();
        ASSERT_TRUE(game.RunUntil(
            [] {
                auto* r = FindObjectOfType<game::ResultScene>();
                return r && r->enable_close;
            },
            40));
        game.Seconds(3.2);
        ASSERT_TRUE(game.Tap("QuitButton"));
        ASSERT_TRUE(game.RunUntil([] { return game::GameManager::Instance()->IsInCity(); }, 10));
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
    auto tapClaim = [&] {
        Camera* camera = Camera::main();
        if (!camera || !market->claimTran) return;
        const Vec3 p = camera->WorldToScreenPoint(market->claimTran->position());
        game.PointerDown({p.x, p.y});
        game.Frames(1);
        game.PointerUp();
    };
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

}  // namespace
}  // namespace qv::testing
