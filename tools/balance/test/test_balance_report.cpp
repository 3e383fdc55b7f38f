// The balance report's arithmetic on small runs: reading the bot's account, what a level paid,
// when a price is first within reach, and the table's buying order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/balance/play.h"
#include "tools/balance/report.h"

namespace qv::balance {
namespace {

// The account the bot prints for levels 1 and 2: 65 coins paid by the first level, upgrades
// bought on the second start screen.
constexpr const char* kTwoLevels =
    "start level 1 coins 0 money 0 skin 0 spent 0 speed 0 tall 0 weight 0\n"
    "level 1 won power 0.65 coins 0 seconds 24.6\n"
    "finish level 1 tall 1.10 weight 0.20\n"
    "start level 2 coins 65 money 0 skin 15 spent 50 speed 0 tall 1 weight 0\n"
    "level 2 lost power 0.08 coins 3 seconds 12.5\n"
    "finish level 2 tall 0.05 weight 0.10\n"
    "end coins 18 money 0 skin 15\n";

TEST(BalanceRun, TheBotsAccountBecomesOneRowPerLevel) {
    const StyleRun run = ParseRun("best", kTwoLevels, 1, 2);
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    ASSERT_EQ(run.levels.size(), 2u);
    const LevelRow& a = run.levels[0];
    const LevelRow& b = run.levels[1];
    EXPECT_TRUE(a.won);
    EXPECT_DOUBLE_EQ(a.power, 0.65);
    EXPECT_EQ(a.held, 65) << "what the next start screen brought";
    EXPECT_EQ(a.Earned(), 65);
    EXPECT_FALSE(b.won);
    EXPECT_EQ(b.gems, 3);
    EXPECT_EQ(b.tallLv, 1);
    EXPECT_EQ(b.held, 18) << "the end line holds the last level's payouts";
    EXPECT_EQ(b.Earned(), 3) << "65 brought, 50 spent, 18 held";
}

TEST(BalanceRun, AnIncompleteAccountIsAProblemNamingTheLevel) {
    const struct {
        std::string output;
        std::string problem;
    } cases[] = {
        // The second level never finished.
        {std::string(kTwoLevels).substr(0, std::string(kTwoLevels).find("level 2 lost")),
         "no whole account of level 2"},
        // The bot found no way on.
        {std::string(kTwoLevels) + "level bot: gave up at level 2: no way past the start screen\n",
         "gave up at level 2"},
        // The last payouts were never counted.
        {std::string(kTwoLevels).substr(0, std::string(kTwoLevels).find("end coins")),
         "did not end"},
    };
    for (const auto& c : cases) {
        const StyleRun run = ParseRun("careless", c.output, 1, 2);
        EXPECT_NE(run.problem.find(c.problem), std::string::npos) << run.problem;
        EXPECT_EQ(run.problem.rfind("careless: ", 0), 0u) << run.problem;
    }
}

TEST(BalanceRun, LevelsCsvReadsBackToTheSameRuns) {
    std::vector<StyleRun> runs = {ParseRun("best", kTwoLevels, 1, 2),
                                  ParseRun("hold", kTwoLevels, 1, 2)};
    const std::string csv = LevelsCsv(runs);
    std::vector<StyleRun> back;
    std::string error;
    ASSERT_TRUE(ReadLevelsCsv(csv, back, error)) << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].style, "hold");
    EXPECT_EQ(LevelsCsv(back), csv);
    EXPECT_FALSE(ReadLevelsCsv("style,level\n", back, error));
    EXPECT_FALSE(ReadLevelsCsv(csv + "best,3,1\n", back, error));
}

TEST(BalanceReport, APriceIsWithinReachFromTheLevelThatHoldsItExactly) {
    const std::vector<double> held = {40, 100, 250};
    EXPECT_EQ(FirstReached(held, 1, 100), 2);
    EXPECT_EQ(FirstReached(held, 1, 101), 3);
    EXPECT_EQ(FirstReached(held, 11, 40), 11);
    EXPECT_EQ(FirstReached(held, 1, 251), 0) << "never within the levels played";
}

// A steady player holding 100, 200 and 400 coins after three levels, buying the looks and the
// coin building cheapest first: the 100 skin after level 1, the 100 hat after level 2 (100
// left of 200), the 150 building after level 3 (200 left of 400).
TEST(BalanceReport, BuyingInPriceOrderPaysForEachThingBeforeTheNext) {
    std::ostringstream out;
    int coins = 0;
    for (int level = 1; level <= 3; ++level) {
        out << "start level " << level << " coins " << coins
            << " money 0 skin 0 spent 0 speed 0 tall 0 weight 0\n"
            << "level " << level << " won power 1.00 coins 0 seconds 20.0\n"
            << "finish level " << level << " tall 1.00 weight 1.00\n";
        coins = level == 1 ? 100 : level == 2 ? 200 : 400;
    }
    out << "end coins 400 money 0 skin 0\n";
    const StyleRun run = ParseRun("best", out.str(), 1, 3);
    ASSERT_TRUE(run.problem.empty()) << run.problem;

    Prices prices;
    prices.cards = {{"tall", {50, 60, 66, 73}}};
    prices.skins = {{"skin0", 0}, {"skin1", 100}, {"skin2", -1}};
    prices.hats = {{"hat0", 0}, {"hat1", 100}};
    prices.buildings = {{"Bakery", 0, 150}, {"Market", 3, 3}};
    prices.meanMultiplier = 2;
    const std::string csv = BuildReport({run}, prices).at("balance.csv");
    // kind, what, price, steady, careless, with the multiplier ad, in price order, ...
    EXPECT_NE(csv.find("skin,skin1,100 coins,1,never,1 (1 ad),1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("hat,hat1,100 coins,1,never,1 (1 ad),2,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("building,Bakery,150 coins,2,never,1 (1 ad),3,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("skin,skin2,1 ad each,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("building,Market,3 ads,,,,,,3 ads"), std::string::npos) << csv;
    // One upgrade level costs 50: held after level 1. Two cost 110: after level 2.
    EXPECT_NE(csv.find("upgrade,1 level on the tall card,50 coins,1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("upgrade,2 levels on the tall card,110 coins,2,"), std::string::npos) << csv;
}

}  // namespace
}  // namespace qv::balance
