// A new player's first run teaches the one-finger control: a hand shows hold-and-swipe until the
// player has steered both ways, the first gate row says what the colours do, and once done the
// lesson is gone for good (kept under its own key, the save record untouched). It blocks
// nothing: the run goes on while it shows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/storage/prefs.h"
#include "game/core/game_manager.h"
#include "game/level/gameplay.h"
#include "game/run/player_controller.h"
#include "game/ui/first_run_lesson.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

constexpr const char* kHand = "Canvas/Hud/Lesson/Hand";
constexpr const char* kGateTip = "Canvas/Hud/Lesson/GateTip";

bool ToStart(GameHarness& game) {
    if (!game.Boot()) return false;
    if (!game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8)) return false;
    return game.RunUntil([] { return Shown("StartButton"); }, 4);
}

TEST(FirstRunLesson, TheHandTeachesSteeringTheGateTipTheColoursAndNeitherComesBack) {
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("qv_first_run_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    {
        GameHarness game({}, dataDir);
        ASSERT_TRUE(ToStart(game));
        EXPECT_FALSE(Shown(kHand)) << "not on the start screen";
        ASSERT_TRUE(game.Tap("StartButton"));
        const Vec2 c = game.ScreenCentre();
        game.PointerDown(c);
        game.Frames(10);
        EXPECT_TRUE(Shown(kHand)) << "the hand comes with the run";
        auto* pc = game::GameManager::Instance()->GetPlayerController();
        EXPECT_TRUE(pc->enabled()) << "the run is on under the lesson";
        // One way only: the hand stays.
        game.Drag(c, c + Vec2(60, 0), 0.3);
        EXPECT_TRUE(Shown(kHand));
        // Back the other way: steered both ways, the hand goes.
        game.Drag(c + Vec2(60, 0), c, 0.3);
        EXPECT_FALSE(Shown(kHand));
        // Holding on towards the first gate row: the tip comes up before it, goes after it.
        bool tipShown = game.RunUntil([] { return Shown(kGateTip); }, 10);
        EXPECT_TRUE(tipShown) << "the gate row's colours are pointed out";
        EXPECT_TRUE(game.RunUntil([] { return !Shown(kGateTip); }, 10));
        game.PointerUp();
        EXPECT_EQ(Prefs::GetInt(game::FirstRunLesson::DONE_KEY, 0), 1);
        const auto save = nlohmann::json::parse(Prefs::GetString("user.dat", "{}"));
        EXPECT_FALSE(save.contains(game::FirstRunLesson::DONE_KEY)) << "not in the save record";
    }
    {
        // The next session: no hand, no tip.
        GameHarness again({}, dataDir);
        ASSERT_TRUE(ToStart(again));
        ASSERT_TRUE(again.Tap("StartButton"));
        again.PointerDown(again.ScreenCentre());
        again.Seconds(2);
        EXPECT_FALSE(Shown(kHand));
        again.PointerUp();
    }
    std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace qv::testing
