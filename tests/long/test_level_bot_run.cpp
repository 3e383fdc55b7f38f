// The level bot in a run: a transformation gate's rewarded ad is skipped, so what the bot makes
// of a level is the level itself, as the level generator measured it, not the ad's fill.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/bot/level_bot.h"
#include "game/core/game_manager.h"
#include "game/run/gates/trans_gate.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

LaunchOptions BotOn(int level) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    LaunchOptions options;
    options.autoplay = true;
    options.levelFrom = options.levelTo = level;
    options.frames = 60 * 60 * 5;  // a budget: the bot does not quit the app under the test
    return options;
}

TEST(LevelBotRun, SkipsATransformationGatesAdAndRunsOn) {
    // Level 30's first transformation gate stands on the line the bot takes.
    GameHarness game(BotOn(30));
    ASSERT_TRUE(game.Boot());
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_TRUE(game.RunUntil(
        [&] {
            game::PlayerController* pc = manager->GetPlayerController();
            return pc && pc->enabled();
        },
        30));
    float gateZ = 1e9f;
    for (game::TransGate* gate : FindObjectsOfType<game::TransGate>())
        gateZ = std::min(gateZ, gate->transform()->position().z);
    bool sawCard = false, transformed = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (GameObject* card = GameObject::Find("DemoAdOverlay");
                card && card->activeInHierarchy())
                sawCard = true;
            game::Player* body = manager->GetPlayer();
            game::PlayerController* pc = manager->GetPlayerController();
            if (body && (body->isTransTall || body->isTransWeight)) transformed = true;
            return pc && pc->Position().z > gateZ + 5;
        },
        90))
        << "the body never got past the gate";
    EXPECT_TRUE(sawCard) << "the gate offered no ad: the test proves nothing";
    EXPECT_FALSE(transformed);
}

}  // namespace
}  // namespace qv::testing
