// The content checker: the shipped content passes it, and each kind of fault in a small fixture
// level or table is reported with the file it is about.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/check/content_check.h"
#include "game/check/play_check.h"
#include "game/city/build/build_tile.h"
#include "game/city/city.h"
#include "game/city/city_group.h"
#include "game/city/life/patrol_npc.h"
#include "source_paths.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

// The fixtures sit in the source tree next to the assets folder, so the path climbs one level from
// the assets and goes down into the tests.
std::filesystem::path Fixtures() {
    return std::filesystem::path(QV_SOURCE_ASSETS_DIR).parent_path() / "tests" / "game" / "level" /
           "check_fixtures";
}

// Ends each message with a newline, so a searched text cannot match across two messages. An empty
// list gives an empty string, and comparing with that prints the unexpected faults when a test
// fails.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

// Some cases lay a fixture folder over the shipped content. The overlay and the resource cache are
// shared by the whole process, so both are put back around each case and no case sees another's
// tables.
class ContentCheckTest : public testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        qv::Resources::ClearCache();
    }
    void TearDown() override {
        // The overlay goes first and the cache second, so that nothing read from the overlay
        // remains cached once it is gone.
        qv::Resources::SetOverlayRoot({});
        qv::Resources::ClearCache();
        LevelTest::TearDown();
    }
};

TEST_F(ContentCheckTest, ASoundFixtureLevelHasNoFault) {
    EXPECT_EQ(Joined(check::LevelFaults(Fixtures() / "good.json")), "");
}

TEST_F(ContentCheckTest, EachFaultOfALevelIsReportedWithItsFileAndPlace) {
    struct Case {
        const char* file;
        std::vector<std::string> said;  // every text appears in one message
    };
    const Case cases[] = {
        {"broken_reference.json",
         {"broken_reference.json: /components/0/playerBornPos: unresolved reference"}},
        {"bad_format.json",
         {"bad_format.json: /children/1/components/0/widht: ",
          "/children/1/components/0/smooth: "}},
        {"gate_gap.json", {"gate_gap.json: Row1: the gate row at z 13.8 does not span the road"}},
        {"no_finish.json", {"no_finish.json: the level has 0 finish lines"}},
        {"road_gap.json", {"road_gap.json: road part 2 starts 6.00 units from the end"}},
        {"off_road.json", {"off_road.json: Gem at z 21.6 stands 2.00 off the road's edge"}},
    };
    // The search covers the joined messages, so other faults in the same file do not fail a case;
    // what counts is that each expected text is there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string faults = Joined(check::LevelFaults(Fixtures() / c.file));
        for (const std::string& text : c.said)
            EXPECT_NE(faults.find(text), std::string::npos) << faults;
    }
}

TEST_F(ContentCheckTest, ARunningGameThatLogsNothingHearsEveryFaultAndKeepsItsWorld) {
    // What live reload asks before it takes a changed file, in a game whose log is off (as in a
    // release build): the whole check, the level built in a world of its own while the game's
    // world is current.
    struct Case {
        const char* file;
        const char* said;  // "" for none
    };
    const Case cases[] = {
        {"good.json", ""},
        {"bad_format.json", "bad_format.json: /children/1/components/0/widht: "},
        {"broken_reference.json", "broken_reference.json: /components/0/playerBornPos: "},
        {"no_finish.json", "no_finish.json: the level has 0 finish lines"},
        {"gate_gap.json", "gate_gap.json: Row1: the gate row at z 13.8 does not span the road"},
        {"off_road.json", "off_road.json: Gem at z 21.6 stands 2.00 off the road's edge"},
    };
    // This object marks the game's own world. The number of root objects in its scene is taken
    // before the checks, so a level built in the wrong world would raise the count.
    qv::GameObject* mine = qv::GameObject::Create("TheGamesOwn");
    Frames(1);
    const size_t roots = mine->scene()->GetRootGameObjects().size();
    // The log switch is global, so its state is kept here and put back at the end for the tests
    // that follow.
    const bool logging = qv::Log::Enabled();
    qv::Log::SetEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(Fixtures() / c.file);
        std::stringstream text;
        text << in.rdbuf();
        // This form of the check takes the file's text, read here by the test, and a label. The
        // label opens each message, which is why the expected texts start with the bare file name.
        const std::string faults = Joined(check::LevelFaults(c.file, "Levels/fixture", text.str()));
        EXPECT_EQ(qv::World::Current(), world.get()) << "the game's world is current again";
        EXPECT_EQ(mine->scene()->GetRootGameObjects().size(), roots) << "nothing left in it";
        if (!*c.said) {
            EXPECT_EQ(faults, "");
            continue;
        }
        EXPECT_NE(faults.find(c.said), std::string::npos) << faults;
    }
    EXPECT_FALSE(qv::Log::Enabled()) << "the game's own setting is left as it was";
    qv::Log::SetEnabled(logging);
    // One more frame shows that the game's world still runs after the checks and still finds its
    // own object.
    Frames(1);
    EXPECT_EQ(qv::GameObject::Find("TheGamesOwn"), mine);
}

TEST_F(ContentCheckTest, GatesSpanTheRoadOnlyEdgeToEdgeWithoutGapOrOverlap) {
    struct Case {
        std::vector<std::pair<float, float>> spans;
        bool spans_road;
    };
    // The road reaches from -3 to 3 and edges may differ by 0.02. The gap from -0.1 to 0.1 is 0.2
    // wide, and the gate starting at -2.9 leaves 0.1 of road open, so both are beyond the
    // tolerance. Having no gates at all counts as not spanning.
    const Case cases[] = {
        {{{-3, 0}, {0, 3}}, true},           {{{0, 3}, {-3, 0}}, true},  // in any order
        {{{-3, -1}, {-1, 1}, {1, 3}}, true},                             // three gates
        {{{-3, -0.1f}, {0.1f, 3}}, false},                               // a gap at the centre line
        {{{-3, 0.1f}, {-0.1f, 3}}, false},  // an overlap: a line meets both
        {{{-2.9f, 0}, {0, 3}}, false},      // road left uncovered at an edge
        {{{-3, 0}, {0, 2.9f}}, false},       {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check::GatesSpanRoad(c.spans, 3, 0.02f), c.spans_road)
            << c.spans.size() << " gates, first " << (c.spans.empty() ? 0 : c.spans[0].first);
}

TEST_F(ContentCheckTest, ATaskTypeNoCountOfWhichPlayCanBringIsReported) {
    EXPECT_EQ(Joined(check::TableFaults()), "") << "the shipped tables";
    // The shipped tables were just read for the check above, so the cache has to be cleared after
    // the overlay is set; otherwise they could be served again. The index 2 in the expected path
    // counts from zero and means the third mission.
    qv::Resources::SetOverlayRoot(Fixtures() / "unfinishable_task");
    qv::Resources::ClearCache();
    const std::string faults = Joined(check::TableFaults());
    EXPECT_NE(faults.find("MissionData.json: /missionList/2/missionCount: task type 3 can never "
                          "be finished"),
              std::string::npos)
        << faults;
}

TEST_F(ContentCheckTest, AnUpgradeCheaperThanTheOneBeforeIsReported) {
    // The price fault is looked for in a prefab, not in a table: the overlay stands in for the
    // shipped one until TearDown removes it.
    qv::Resources::SetOverlayRoot(Fixtures() / "falling_upgrade_price");
    qv::Resources::ClearCache();
    const std::string faults = Joined(check::PriceFaults());
    EXPECT_NE(
        faults.find("Prefabs/Hud.json: TallUpgrade: the upgrade after level 1 costs less than "
                    "the one before it"),
        std::string::npos)
        << faults;
}

TEST_F(ContentCheckTest, APatrolPointOffTheWalkableAreaIsReported) {
    EXPECT_EQ(Joined(check::ShippedCityFaults()), "") << "the shipped maps";
    auto prefab = qv::Resources::Load<qv::Prefab>(CityGroup::CityResourcePath(1));
    ASSERT_TRUE(prefab && prefab->root);
    // The test changes a copy placed in the current world and destroys it at the end, so the
    // loaded prefab that other callers may share keeps its points.
    qv::GameObject* map = qv::Instantiate(prefab->root.get());
    Frames(1);
    auto npcs = map->GetComponentsInChildren<PatrolNpc>(true);
    ASSERT_FALSE(npcs.empty());
    ASSERT_GE(npcs[0]->patrolPoints.size(), 2u);
    // The same map passes before the point is moved, so the fault found afterwards comes from the
    // move. The name passed in is just the label that opens the message.
    EXPECT_EQ(Joined(check::CityFaults("City1.json", *map)), "");
    // Into the sea, far past the streets.
    npcs[0]->patrolPoints[1]->SetPosition(qv::Vec3(400, 0, 400));
    // The message gives x and z and leaves out the height: (400, 0, 400) is reported as (400.0,
    // 400.0). Point 1 is the second one, counted from zero, hence the size check above.
    const std::string faults = Joined(check::CityFaults("City1.json", *map));
    EXPECT_NE(faults.find("City1.json: " + npcs[0]->gameObject()->name +
                          ": patrol point 1 at (400.0, 400.0) is off the walkable area"),
              std::string::npos)
        << faults;
    qv::DestroyImmediate(map);
}

TEST_F(ContentCheckTest, ABuildingPlotNoWalkReachesIsReported) {
    auto prefab = qv::Resources::Load<qv::Prefab>(CityGroup::CityResourcePath(1));
    ASSERT_TRUE(prefab && prefab->root);
    qv::GameObject* map = qv::Instantiate(prefab->root.get());
    Frames(1);
    EXPECT_EQ(Joined(check::PlotFaults("City1.json", *map)), "") << "the shipped map";
    auto plots = map->GetComponentsInChildren<BuildTile>(true);
    ASSERT_GE(plots.size(), 2u);
    // One plot out in the sea; the others stay where they are.
    plots[0]->transform()->SetPosition(qv::Vec3(400, 0, 400));
    const std::string faults = Joined(check::PlotFaults("City1.json", *map));
    // Messages name a plot by its parent and itself, so the expected text is built the same way.
    // The same form serves to show that the second plot, which did not move, is not reported.
    auto named = [](const BuildTile* tile) {
        return tile->transform()->parent()->gameObject()->name + "/" + tile->gameObject()->name;
    };
    EXPECT_NE(faults.find("City1.json: " + named(plots[0]) +
                          ": the building plot at (400.0, 400.0) cannot be reached on foot"),
              std::string::npos)
        << faults;
    EXPECT_EQ(faults.find(named(plots[1])), std::string::npos) << faults;
    qv::DestroyImmediate(map);
}

TEST_F(ContentCheckTest, ThePlayersRunLinesAreRead) {
    check::LevelPlay bot;
    // The level has to be set before reading, because it selects the line: with 31 set, a line
    // about level 30 is refused. The accepted text has other lines around the wanted one, as a
    // run's whole output would.
    bot.level = 31;
    EXPECT_FALSE(check::ReadBotLine("level 30 won power 0.35 coins 13 seconds 45.2\n", bot))
        << "another level's line";
    ASSERT_TRUE(check::ReadBotLine(
        "[info] boot\nlevel 31 lost power 0.35 coins 13 seconds 45.2\nmore\n", bot));
    EXPECT_FALSE(bot.botWon);
    EXPECT_FLOAT_EQ(bot.botPower, 0.35f);
    EXPECT_EQ(bot.botCoins, 13);
    EXPECT_FLOAT_EQ(bot.botSeconds, 45.2f);

    struct Case {
        const char* line;
        bool read, won, fell;
        int missed;
    };
    // A line has to carry the whole result to be read: the last case stops after the time and is
    // refused. Refused cases leave their other columns at zero, and the loop skips those. The fall
    // is an optional ending after the number of missed rows.
    const Case cases[] = {
        {"chaos: seed 1 level 4 run 1 won after 16.6 s power 0.40 coins 3 gate rows missed 0", true,
         true, false, 0},
        {"chaos: seed 1 level 4 run 1 lost after 9.0 s power 0.00 coins 0 gate rows missed 2 "
         "fell off the road",
         true, false, true, 2},
        {"chaos: seed 1 level 5 run 2 won after 16.6 s power 0.40 coins 3 gate rows missed 0",
         false},  // only the first run counts
        {"chaos: seed 1 level 4 run 1 won after 16.6 s", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        check::LevelPlay p;
        ASSERT_EQ(check::ReadHoldLine(c.line, p), c.read);
        if (!c.read) continue;
        EXPECT_EQ(p.holdWon, c.won);
        EXPECT_EQ(p.holdFell, c.fell);
        EXPECT_EQ(p.holdRowsMissed, c.missed);
    }
}

// Seven levels in a row, each played cleanly: the bot wins with power 1 in 60 s, the holding
// player loses.
std::vector<check::LevelPlay> SteadyLevels() {
    std::vector<check::LevelPlay> plays;
    for (int n = 1; n <= 7; ++n) {
        check::LevelPlay p;
        p.level = n;
        p.label = "level" + std::to_string(n) + ".json";
        p.botPlayed = p.botWon = true;
        p.botPower = 1;
        // With power 1 and 10 coins the bot is paid 100 + 10 = 110, the figure that the messages
        // about pay quote further down.
        p.botCoins = 10;
        p.botSeconds = 60;
        // The holding player's win flag is not set here, so the steady levels count as lost by
        // holding; cases that need a win set it themselves.
        p.holdPlayed = true;
        plays.push_back(p);
    }
    return plays;
}

TEST_F(ContentCheckTest, PlayedLevelsAreHeldToTheirRunsAndToTheLevelsAroundThem) {
    // Two kinds of limits are tested with these rules: fixed ones on a single run, such as the
    // longest time, and bands around the median of the neighbouring levels.
    const check::PlayRules rules;
    EXPECT_EQ(Joined(check::PlayFaults(SteadyLevels(), rules)), "");
    struct Case {
        const char* what;
        std::function<void(check::LevelPlay&)> change;  // to level 4
        const char* said;                               // a message about level 4, or ""
        const char* notSaid;                            // a text no message has, or ""
    };
    // Inputs are worked out from the rules, but the expected messages hold fixed numbers, so
    // changing a rule means changing the texts too. A power factor of 10 gives 10 x 1.01 = 10.10
    // and 0.99 / 10 = 0.099, printed as 0.10. A time band of 0.45 around 60 s runs from 33 to 87
    // s, so one second beyond it gives 32.0 and 88.0. A power exactly at the factor is still
    // accepted.
    const Case cases[] = {
        {"the bot loses", [](auto& p) { p.botWon = false; },
         "level4.json: the level bot cannot win it", ""},
        {"no bot line", [](auto& p) { p.botPlayed = false; },
         "level4.json: the level bot gave no result", ""},
        {"a run crashed", [](auto& p) { p.problem = "the level bot's run crashed"; },
         "level4.json: the level bot's run crashed", ""},
        {"too slow", [&](auto& p) { p.botSeconds = rules.maxBotSeconds + 0.1f; },
         "level4.json: the level bot takes 150.1 s over it, more than the 150 s", ""},
        {"just within time, its neighbours as slow",
         [&](auto& p) { p.botSeconds = rules.maxBotSeconds; }, "", "more than the"},
        {"holding falls off", [](auto& p) { p.holdFell = true; },
         "level4.json: a player who only holds falls off the road", ""},
        {"holding slips through gates", [](auto& p) { p.holdRowsMissed = 1; },
         "level4.json: a player who only holds slips through 1 row(s) of gates", ""},
        {"holding wins, paid little",
         [](auto& p) {
             // Power 0.1 without coins pays 100 x 0.1 = 10, far below the bot's 110. It is still a
             // fault, because level 4 lies beyond the levels that may be won by holding.
             p.holdWon = true;
             p.holdPower = 0.1f;
         },
         "level4.json: won by only holding (paid 10, the bot 110)", ""},
        {"power far above the curve", [&](auto& p) { p.botPower = rules.powerFactor * 1.01f; },
         "level4.json: the bot reaches the boss with power 10.10, out of line", ""},
        {"power at the top of the band", [&](auto& p) { p.botPower = rules.powerFactor; }, "",
         "level4.json"},
        {"power far below the curve", [&](auto& p) { p.botPower = 0.99f / rules.powerFactor; },
         "level4.json: the bot reaches the boss with power 0.10, out of line", ""},
        {"time far above the curve", [&](auto& p) { p.botSeconds = 60 * (1 + rules.timeBand) + 1; },
         "level4.json: the bot takes 88.0 s, out of line with the levels around it (median "
         "60.0 s)",
         ""},
        {"time at the edge of the band",
         [&](auto& p) { p.botSeconds = 60 * (1 - rules.timeBand) + 0.1f; }, "", "level4.json"},
        {"time far below the curve", [&](auto& p) { p.botSeconds = 60 * (1 - rules.timeBand) - 1; },
         "level4.json: the bot takes 32.0 s, out of line", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto plays = SteadyLevels();
        // Index 3 is level 4, the middle of the seven, so it has three unchanged levels on either
        // side to set the median.
        c.change(plays[3]);
        const std::string faults = Joined(check::PlayFaults(plays, rules));
        // The unwanted text is tested before the skip below, since the cases that name one expect
        // no message and would otherwise end without a check.
        if (*c.notSaid) {
            EXPECT_EQ(faults.find(c.notSaid), std::string::npos) << faults;
        }
        if (!*c.said) continue;
        EXPECT_NE(faults.find(c.said), std::string::npos) << faults;
        // Only level 4 is at fault: its neighbours' curve is a median, which one odd level
        // does not move.
        for (const char* other : {"level3.json", "level5.json"})
            EXPECT_EQ(faults.find(other), std::string::npos) << faults;
    }
}

TEST_F(ContentCheckTest, HoldingMayWinOnlyTheFirstLevelsAndThenPaidClearlyLess) {
    const check::PlayRules rules;
    const int last = rules.lastLevelWonByHolding;
    // The rule's default and the named constant have to stay equal.
    ASSERT_EQ(last, check::kLastLevelWonByHolding);
    // Pay for holding is 100 x power + coins. On the last allowed level, 0.8 and 10 coins pay 90,
    // and 1.3 x 90 + 5 = 122 is above the bot's 110, so it is reported. With 0.7 the pay is 80,
    // whose limit of 109 just equals the bot's 100 + 9, and that passes. One level later a win by
    // holding is reported even when it pays only 10.
    struct Case {
        const char* what;
        int level;
        float holdPower;
        int holdCoins, botCoins;
        const char* said;  // the message, or "" for none
    };
    // The bot is paid 100 + its coins.
    const Case cases[] = {
        {"as well as the bot on the last such level", last, 0.8f, 10, 10,
         "a player who only holds wins it as well as the bot (paid 90 against the bot's 110)"},
        {"clearly less on the last such level", last, 0.7f, 10, 9, ""},  // 1.3 x 80 + 5 = 109
        {"clearly less on the level after", last + 1, 0.1f, 0, 10,
         "won by only holding (paid 10, the bot 110)"},
        {"as well as the bot on the level after", last + 1, 0.8f, 10, 10,
         "won by only holding (paid 90, the bot 110)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto plays = SteadyLevels();
        // Levels count from 1 and the list from 0, so level n is at index n - 1.
        check::LevelPlay& p = plays[size_t(c.level - 1)];
        p.holdWon = true;
        p.holdPower = c.holdPower;
        p.holdCoins = c.holdCoins;
        p.botCoins = c.botCoins;
        const std::string faults = Joined(check::PlayFaults(plays, rules));
        if (!*c.said) {
            EXPECT_EQ(faults, "");
            continue;
        }
        // The whole output is compared, so there has to be exactly one message, with no second one
        // about the same level or its neighbours.
        EXPECT_EQ(faults, p.label + ": " + c.said + "\n");
    }
}

TEST_F(ContentCheckTest, ANamedLevelFilePlaysInTheSlotItsNameGives) {
    // The slot is the number between "level" and the extension, with leading zeros and folders
    // ignored. Other names give slot 1, and so do a letter after the digits and a number as high
    // as 500.
    EXPECT_EQ(check::SlotOfFile("/tmp/x/level031.json"), 31);
    EXPECT_EQ(check::SlotOfFile("level7.json"), 7);
    EXPECT_EQ(check::SlotOfFile("unwinnable.json"), 1);
    EXPECT_EQ(check::SlotOfFile("level031b.json"), 1);
    EXPECT_EQ(check::SlotOfFile("level500.json"), 1);
}

}  // namespace
}  // namespace game
