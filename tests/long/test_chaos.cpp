// Players who do not play like the level bot, on the real game: the clumsy player (random holds,
// wide swipes both ways, random taps on every screen) and the player who only holds the finger
// down, across early, middle and late levels, from a fresh save or one set up for the case. None
// of them may meet a dead end: every run ends, every screen leads on, the save stays readable and
// never goes back in level.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "game/bot/chaos_player.h"
#include "game/city/build/build_tile.h"
#include "game/core/profile.h"
#include "game/level/gameplay.h"
#include "game/shop/shop_manager.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

struct ChaosCase {
    const char* name;
    uint64_t seed;
    int level;
    bool holdOnly = false;
    int runs = 3;
    // The save the player starts from, set up once the game has booted.
    std::function<void()> setUp = [] {};
    // The player walks onto a building plot in the city with coins enough to pay into it.
    bool buildsInCity = false;
};

void ItemShopWithMoney(int money) {
    game::ShopManager::Instance()->SetItemShopUnlocked(true);
    game::Profile::Instance()->SetMoney(money);
}

const ChaosCase kCases[] = {
    {"Level1Seed1", 1, 1},
    {"Level1Seed2", 2, 1},
    {"Level2Seed3", 3, 2},
    {"Level6Seed4", 4, 6},
    {"Level9Seed5", 5, 9},
    // The item shop opens at level 10 and money starts its guide (exactly its first price, and
    // more than that).
    {"Level10Seed6", 6, 10, false, 3, [] { ItemShopWithMoney(5); }},
    {"Level12Seed7", 7, 12, false, 3, [] { ItemShopWithMoney(40); }},
    {"Level12Seed8WornGuideItem", 8, 12, false, 3,
     [] {
         game::ShopManager::Instance()->Unlock("item1", true);
         ItemShopWithMoney(10);
     }},
    {"Level14Seed9", 9, 14, false, 3, [] { ItemShopWithMoney(20); }},
    {"Level35Seed10", 10, 35},
    {"Level60Seed11", 11, 60},
    {"Level95Seed12", 12, 95},
    // Both swerve to the bonus road's edge and come to its exit portal beside the opening.
    {"Level36Seed10BonusRoadEdge", 10, 36, false, 1},
    {"Level99Seed54BonusRoadEdge", 54, 99, false, 1},
    {"Level71Seed161WalksOntoABuildingPlot", 161, 71, false, 3,
     [] { game::Profile::Instance()->SetCoins(500); }, true},
    {"HoldOnlyLevel1", 1, 1, true},
    {"HoldOnlyLevel4", 1, 4, true},
    {"HoldOnlyLevel8", 1, 8, true},
    {"HoldOnlyLevel20", 1, 20, true},
    // A transformation gate swings the body until a fresh press.
    {"HoldOnlyLevel60TransformationGate", 1, 60, true, 1},
    {"HoldOnlyLevel50", 1, 50, true},
    {"HoldOnlyLevel90", 1, 90, true},
};

class Chaos : public ::testing::TestWithParam<ChaosCase> {};

TEST_P(Chaos, NoInputLeadsToADeadEnd) {
    const ChaosCase& c = GetParam();
    LaunchOptions options;
    options.level = c.level;
    if (c.holdOnly)
        options.holdOnly = true;
    else
        options.chaos = c.seed;
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    auto* player = FindObjectOfType<game::ChaosPlayer>();
    ASSERT_NE(player, nullptr) << "the command line installs the player";
    player->quitAtEnd = false;
    player->runs = c.runs;
    ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 10));
    c.setUp();
    // Generous: each run has its own limit from its road's length, each screen its 30 s.
    game.RunUntil([&] { return player->done; }, 1500);
    EXPECT_TRUE(player->done) << "seed " << c.seed << " level " << c.level << " still on the "
                              << game::ChaosPlayer::ScreenName() << " screen";
    EXPECT_EQ(player->failure, "");
    EXPECT_EQ(player->runsPlayed, c.runs);
    // The road's edges and the bonus road's hold the body in whatever it does.
    EXPECT_EQ(player->fallsOff, 0);
    if (c.buildsInCity) {
        int paidIn = 0;
        for (game::BuildTile* tile : FindObjectsOfType<game::BuildTile>(true))
            paidIn += game::Profile::Instance()->GetBuildGrade(tile->buildName);
        EXPECT_GT(paidIn, 0) << "no walk ended on a building plot";
    }
    if (c.holdOnly) {
        EXPECT_GT(player->gateRowsPassed, 0);
        EXPECT_EQ(player->gateRowsMissed, 0) << "a row of gates let the holding runner through";
    }
}

INSTANTIATE_TEST_SUITE_P(Players, Chaos, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ChaosCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qv::testing
