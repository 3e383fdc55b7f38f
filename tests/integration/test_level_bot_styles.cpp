// The level bot's ways of playing less than its best, as the balance report uses them: buying
// upgrades on the start screen as its coins allow, and only holding the finger down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/run/player_controller.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

game::PlayerController* Controller() {
    return game::GameManager::Instance()->GetPlayerController();
}

bool Running() {
    game::PlayerController* pc = Controller();
    return pc && pc->enabled();
}

LaunchOptions BotOptions() {
    LaunchOptions options;
    options.autoplay = true;
    options.levelFrom = options.levelTo = 1;
    options.frames = 60 * 60 * 10;  // a budget: the bot does not quit the app under the test
    return options;
}

class LevelBotStyles : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

// Cheapest card first, ties in the order tall, weight, speed; only what the coins cover (the ad
// face is never tapped), and then the run starts.
TEST_F(LevelBotStyles, TheUpgradingBotBuysWhatItsCoinsCoverCheapestFirstThenRuns) {
    struct Case {
        int coins;
        int tall, weight, speed, left;
    };
    const Case cases[] = {
        {200, 1, 1, 1, 50},  // three levels at 50; the next costs 60
        {110, 1, 1, 0, 10},  // tall, then weight; 10 buys nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        LaunchOptions options = BotOptions();
        options.buyUpgrades = true;
        GameHarness game(options);
        ASSERT_TRUE(game.Boot());
        game::Profile* profile = game::Profile::Instance();
        profile->SetCoins(c.coins);
        ASSERT_TRUE(game.RunUntil(Running, 30));
        EXPECT_EQ(profile->Tall_lv(), c.tall);
        EXPECT_EQ(profile->Weight_lv(), c.weight);
        EXPECT_EQ(profile->Speed_lv(), c.speed);
        EXPECT_EQ(profile->Coins(), c.left);
        // Nothing more arrives later, as an ad's reward would.
        game.Seconds(2);
        EXPECT_EQ(profile->Tall_lv() + profile->Weight_lv() + profile->Speed_lv(),
                  c.tall + c.weight + c.speed);
    }
}

// The first level has a line worth steering for; the hold-only bot runs straight down the
// middle anyway, its finger down all the way.
TEST_F(LevelBotStyles, TheHoldOnlyBotNeverSteers) {
    LaunchOptions options = BotOptions();
    options.holdOnly = true;
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil(Running, 30));
    const float startX = Controller()->Position().x;
    float farthest = 0, startZ = Controller()->Position().z;
    game.RunUntil(
        [&] {
            if (game::PlayerController* pc = Controller(); pc && pc->enabled())
                farthest = std::max(farthest, std::fabs(pc->Position().x - startX));
            return false;
        },
        6);
    EXPECT_LT(farthest, 0.01f);
    EXPECT_GT(Controller()->Position().z, startZ + 5) << "the finger stayed down: it ran";
}

}  // namespace
}  // namespace qv::testing
