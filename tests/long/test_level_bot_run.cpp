// The level bot in a run. It reads the road ahead every few frames but plans its line again only
// when the road or the body changed: a gate whose value changes under it is planned for, while
// reads that find nothing new keep the line it has. A transformation gate's rewarded ad is
// skipped, so what the bot makes of a level is the level itself, as the level generator measured
// it, not the ad's fill.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/bot/level_bot.h"
#include "game/core/game_manager.h"
#include "game/run/gates/expression_gate.h"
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

TEST(LevelBotRun, PlansAgainWhenAGateAheadChangesItsValueAndNotOnQuietReads) {
    GameHarness game(BotOn(1));
    ASSERT_TRUE(game.Boot());
    auto* bot = FindObjectOfType<game::LevelBot>();
    ASSERT_NE(bot, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return bot->plans > 0; }, 30));
    // The first gates stand well ahead of the start: a second of reads finds nothing new.
    game.Seconds(1);
    EXPECT_EQ(bot->plans, 1);

    const float z = game::GameManager::Instance()->GetPlayerController()->Position().z;
    game::TallGate* ahead = nullptr;
    for (game::TallGate* gate : FindObjectsOfType<game::TallGate>())
        if (gate->transform()->position().z > z + 20) ahead = gate;
    ASSERT_NE(ahead, nullptr);
    ahead->calculation = ahead->calculation == "+90" ? "+80" : "+90";
    game.Seconds(0.25);
    EXPECT_EQ(bot->plans, 2) << "the changed gate is planned for at the next read";
    game.Seconds(0.25);
    EXPECT_EQ(bot->plans, 2);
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
