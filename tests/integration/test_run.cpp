// A run played like a player: tap start, hold, drag sideways, and the character runs forward,
// steers and stays on the road.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

TEST(Run, StartHoldAndDragRunsForwardSteersAndStaysOnTheRoad) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil(
        [] {
            Scene* s = SceneManager::GetActiveScene();
            return s && s->name() == "Gameplay";
        },
        30.0));
    ASSERT_TRUE(game.RunUntil([&] { return game.Find("StartButton") != nullptr; }, 4.0));
    GameObject* player = game.Find("PlayerController");
    ASSERT_NE(player, nullptr);
    auto* pc = player->GetComponent<game::PlayerController>();
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(pc->GetPlayer(), nullptr);
    EXPECT_FALSE(pc->enabled()) << "the character waits for the start button";

    game.Frames(10);
    const Vec3 start = player->transform()->position();
    ASSERT_TRUE(game.Tap("StartButton"));
    game.Frames(2);
    EXPECT_TRUE(pc->enabled());
    EXPECT_EQ(game.Find("StartButton"), nullptr) << "the start panel is hidden";

    // Hold still for a second: straight ahead.
    const Vec2 centre = game.ScreenCentre();
    game.PointerDown(centre);
    game.Seconds(1.0);
    const Vec3 held = player->transform()->position();
    EXPECT_GT(held.z - start.z, 3) << "ran forward";
    EXPECT_NEAR(held.x, start.x, 0.05) << "no drag, no steering";

    // Drag to the right, then hold again.
    game.Drag(centre, centre + Vec2(180, 0), 0.5);
    game.Seconds(0.5);
    const Vec3 steered = player->transform()->position();
    EXPECT_GT(steered.x - held.x, 0.3) << "steered right";
    EXPECT_GT(steered.z, held.z);
    game.PointerUp();
    game.Frames(5);

    const Vec3 end = player->transform()->position();
    EXPECT_LE(std::abs(end.x), pc->roadWidth - pc->radius + 1e-3);
    EXPECT_GT(end.y, -0.5) << "still on the road, not fallen through";
    EXPECT_LT(end.y, 1.0);
    EXPECT_FALSE(pc->GetPlayer()->Dead());
}

}  // namespace
}  // namespace qv::testing
