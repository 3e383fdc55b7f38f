// The loop a player goes round: a level, the result screen, the city, the next level. Played
// headless on the real game with the real assets.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/analytics.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/city/next_level.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/scene_master.h"
#include "game/level/gameplay.h"
#include "game/level/road.h"
#include "game/run/finish/finish_line.h"
#include "game/run/pickups/gem.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/result/result_scene.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

game::ResultScene* ResultScreen() {
    return FindObjectOfType<game::ResultScene>();
}

nlohmann::json SavedRecord() {
    return nlohmann::json::parse(Prefs::GetString("user.dat", "{}"));
}

std::string RoadName() {
    game::GameManager* manager = game::GameManager::Instance();
    game::Road* road = manager ? manager->GetLevelRoad().Get() : nullptr;
    return road ? road->gameObject()->name : "";
}

class LevelLoop : public ::testing::Test {
protected:
    void StartLevel() {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
        game.Frames(10);
        ASSERT_TRUE(game.Tap("StartButton"));
        // Run forward for a moment with the finger down.
        game.PointerDown(game.ScreenCentre());
        game.Seconds(2);
    }
    /// Ends the level as the finish line does: by reaching it when the level has one, else by
    /// setting the run's outcome and opening the result screen the way the finish sequence does.
    void EndLevel(bool win) {
        const bool hasFinish = FindObjectOfType<game::FinishLine>() != nullptr;
        if (hasFinish && win) {
            game.RunUntil([] { return SceneLoaded("Result"); }, 90);
        } else if (hasFinish) {
            game::FinishLine::Stop();
        } else {
            game::FinishLine::Finished = win;
            game::Player* body = game::GameManager::Instance()->GetPlayer();
            if (win) game::Gem::Boss = body ? game::FinishLine::Payout(*body) : 20;
            game::SceneMaster::Instance()->OpenScene(game::SceneID::Result);
        }
        game.PointerUp();
        ASSERT_TRUE(game.RunUntil([] { return ResultScreen() != nullptr; }, 5));
        game.Frames(2);  // the screen opens on its first frame
    }
    GameHarness game;
};

TEST_F(LevelLoop, WinCountsThePayoutGoesThroughTheCityAndBuildsLevelTwo) {
    StartLevel();
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(manager->GetCityGroup(), nullptr) << "the game scene has its city group";
    ASSERT_NE(manager->GetCurrentCity(), nullptr);
    EXPECT_EQ(manager->GetCurrentCity()->gameObject()->name, "City1");
    EXPECT_EQ(manager->GetAllBuildCount(), 12);

    const int coinsBeforeResult = game::Profile::Instance()->Coins();
    EndLevel(true);
    const int bonus = int(std::ceil(game::Gem::Bonus));
    const int boss = int(std::ceil(game::Gem::Boss));
    const int earned = game::Gem::Earned;
    EXPECT_GT(boss, 0);
    EXPECT_EQ(game::Profile::Instance()->Level(), 2) << "the win raises the level at once";

    // The counters pay out, the hat's progress fills, and the close link comes in at last.
    ASSERT_TRUE(game.RunUntil([] { return ResultScreen() && ResultScreen()->enable_close; }, 40));
    game::ResultScene* result = ResultScreen();
    EXPECT_TRUE(Shown("ResultCanvas/EndGroup"));
    EXPECT_TRUE(Shown("ResultCanvas/WinGroup/SkinGroup"));
    EXPECT_EQ(result->percentText->text, "15%");
    EXPECT_EQ(result->level_total_earned, earned + bonus + boss);
    EXPECT_EQ(game::Profile::Instance()->Coins(), coinsBeforeResult + bonus + boss);
    game.Seconds(3.2);  // the link fades in
    ASSERT_TRUE(game.Tap("QuitButton"));
    ASSERT_TRUE(game.RunUntil([] { return !SceneLoaded("Result"); }, 10));
    game.Frames(2);

    // In the city: at its birth point, with the next-level panel.
    ASSERT_TRUE(manager->IsInCity());
    game::City* city = manager->GetCurrentCity();
    ASSERT_NE(city, nullptr);
    game::PlayerController* pc = manager->GetPlayerController();
    ASSERT_NE(pc, nullptr);
    const Vec3 born = city->PlayerBornPos->position();
    EXPECT_LT(glm::distance(Vec2(pc->transform()->position().x, pc->transform()->position().z),
                            Vec2(born.x, born.z)),
              1.5f);
    EXPECT_TRUE(Shown("Canvas/NextLevel/Button"));
    EXPECT_FALSE(Shown("Canvas/NextLevel/Title"));

    // A walk up the street.
    const Vec3 before = pc->transform()->position();
    game.Drag(game.ScreenCentre(), game.ScreenCentre() + Vec2(0, 150), 2.0);
    game.PointerUp();
    game.Frames(10);
    EXPECT_GT(glm::distance(pc->transform()->position(), before), 1.0f) << "the player walks";
    EXPECT_GT(pc->transform()->position().y, born.y - 1.0f) << "on the ground, not through it";

    const int coinsInCity = game::Profile::Instance()->Coins();
    ASSERT_TRUE(game.Tap("Canvas/NextLevel/Button"));
    ASSERT_TRUE(game.RunUntil(
        [] { return !game::GameManager::Instance()->IsInCity() && RoadName() == "level002"; }, 15))
        << RoadName();
    game.Frames(5);
    EXPECT_EQ(manager->GetCurrentCity()->gameObject()->name, "City1");

    nlohmann::json saved = SavedRecord();
    EXPECT_EQ(saved["level"], 2);
    EXPECT_EQ(saved["coins"], coinsInCity);
    EXPECT_EQ(saved["coins"], coinsBeforeResult + bonus + boss);
    EXPECT_NEAR(saved["skinProgress"].get<double>(), 0.15, 1e-6);
    EXPECT_EQ(saved["unlockSkinIndex"], 0);
    int completes = 0;
    for (auto& e : Analytics::events())
        if (e.kind == "progression" && e.action == "complete" && e.name == "level_1") ++completes;
    EXPECT_EQ(completes, 1);
}

TEST_F(LevelLoop, ALossSkippedForAnAdLandsOnTheNextLevel) {
    StartLevel();
    EndLevel(false);
    ASSERT_TRUE(game.RunUntil([] { return Shown("ResultCanvas/LoseGroup"); }, 5));
    EXPECT_FALSE(Shown("ResultCanvas/BonusGroup"));
    EXPECT_EQ(game::Profile::Instance()->Level(), 1);

    // Skip for a rewarded ad: the demo network may still be filling one, so tap until it plays;
    // a headless run watches it to the end.
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (!SceneLoaded("Result")) return true;
            if (game.frame() % 120 == 0 && Shown("ResultCanvas/LoseGroup/SkipButton"))
                game.Tap("ResultCanvas/LoseGroup/SkipButton");
            return false;
        },
        60));
    ASSERT_TRUE(game.RunUntil([] { return RoadName() == "level002"; }, 10)) << RoadName();
    EXPECT_EQ(game::Profile::Instance()->Level(), 2);
    EXPECT_FALSE(game::GameManager::Instance()->IsInCity());
    game.Frames(5);
    EXPECT_EQ(SavedRecord()["level"], 2);
    int fails = 0;
    for (auto& e : Analytics::events())
        if (e.kind == "progression" && e.action == "fail" && e.name == "level_1") ++fails;
    EXPECT_EQ(fails, 1);
}

}  // namespace
}  // namespace qv::testing
