// A player who keeps tapping the screen's buttons while the finale plays: from the finish line to
// the result screen the task button takes no tap (the list would open over the result), and once
// back in the city it shows and opens the list again.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "game/core/profile.h"
#include "game/level/gameplay.h"
#include "game/run/finish_line_flags.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/result/result_scene.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

constexpr const char* kTaskButton = "Canvas/TaskButton";

TEST(FinaleTaps, TheTaskButtonTakesNoTapFromTheFinishToTheResultAndComesBackInTheCity) {
    LaunchOptions options;
    options.level = 10;  // the first level with tasks
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
    game.Frames(10);
    // Holding loses from the fourth level on; a body forty upgrade levels up in each size wins
    // this one.
    game::Profile::Instance()->SetTall_lv(40);
    game::Profile::Instance()->SetWeight_lv(40);
    game.Find("PlayerController")
        ->GetComponent<game::PlayerController>()
        ->GetPlayer()
        ->InitPlayerLevel();
    ASSERT_TRUE(Shown(kTaskButton));
    ASSERT_TRUE(game.Tap("StartButton"));
    game.PointerDown(game.ScreenCentre());
    ASSERT_TRUE(game.RunUntil([] { return game::FinishLineFlags::Finished; }, 60));
    game.PointerUp();

    auto* group = game.Find(kTaskButton)->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    bool faded = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (game.frame() % 4 == 0 && Shown(kTaskButton)) game.Tap(kTaskButton);
            EXPECT_FALSE(SceneLoaded("Daily")) << "the list opened during the finale";
            faded |= group->alpha == 0;
            auto* result = FindObjectOfType<game::ResultScene>();
            return result && result->enable_close;
        },
        60));
    EXPECT_TRUE(faded);
    game.Seconds(3.2);  // the close link fades in
    ASSERT_TRUE(game.Tap("QuitButton"));
    ASSERT_TRUE(game.RunUntil([] { return !SceneLoaded("Result"); }, 10));
    game.Seconds(0.5);
    EXPECT_EQ(group->alpha, 1.f) << "shown again in the city";
    ASSERT_TRUE(game.Tap(kTaskButton));
    EXPECT_TRUE(game.RunUntil([] { return SceneLoaded("Daily"); }, 5));
}

}  // namespace
}  // namespace qv::testing
