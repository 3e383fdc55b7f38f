// The level generator's view of a player who only holds the finger down: every way the real
// body may come through the rows it runs into straight on, and the promise that past the first
// levels none of them finishes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/check/play_check.h"
#include "tools/level_gen/level_plan.h"

namespace level_gen {
namespace {

using game::bot::ElementKind;

Item Element(ElementKind kind, float offset, float halfWidth, std::string first = "",
             std::string second = "") {
    Item it;
    it.name = "E" + std::to_string(int(offset * 10));
    it.offset = offset;
    it.halfWidth = halfWidth;
    it.effect = {kind, std::move(first), std::move(second)};
    return it;
}

Item Gate(float offset, const char* calculation) {
    return Element(ElementKind::TallGate, offset, kRoadHalfWidth / 2, calculation);
}

// A straight road with these rows on it.
LevelPlan Straight(int number, std::vector<Row> rows) {
    LevelPlan plan;
    plan.number = number;
    plan.parts.push_back({{{0.f, 0.f}, {0.f, 200.f}}});
    plan.rows = std::move(rows);
    plan.finishZ = plan.rows.back().z + 12;
    return plan;
}

TEST(LevelPlanHolding, EveryWayThroughTheRowsItRunsIntoIsFollowed) {
    Item tall = Element(ElementKind::TransGate, 2.0f, 1.4f);  // a hair from the line
    tall.overrides["#TransGate"] = {{"isTransTall", true}};
    const Item wall = Element(ElementKind::Wall, 0, 2.9f, "-100", "-10");
    struct Case {
        const char* what;
        std::vector<Row> rows;
        bool survives;
    };
    const Case cases[] = {
        {"right on a seam, the first gate of the row",
         {{14, {Gate(-1.5f, "+10"), Gate(1.5f, "-40")}}},
         true},
        {"right on a seam, the first gate even when it is the bad one",
         {{14, {Gate(-1.5f, "-40"), Gate(1.5f, "+10")}}},
         false},
        {"off the seam, the gate its middle is over, first or not",
         {{14, {Gate(2.0f, "-40"), Gate(-1.0f, "+10")}}},
         true},
        {"a seam a hair from its middle may go either way",
         {{14, {Gate(-1.45f, "-40"), Gate(1.55f, "+10")}}},
         true},
        {"a bomb straight ahead", {{14, {Element(ElementKind::Bomb, 0, 0.65f, "-30")}}}, false},
        {"a bomb a few upgrade levels get through",
         {{14, {Element(ElementKind::Bomb, 0, 0.65f, "-20")}}},
         true},
        {"a bomb a hair from the line may be missed",
         {{14, {Element(ElementKind::Bomb, 1.1f, 0.65f, "-30")}}},
         true},
        {"a bomb clearly beside the line",
         {{14, {Element(ElementKind::Bomb, 2.0f, 0.65f, "-30")}}},
         true},
        {"a short body runs under a cutter",
         {{14, {Element(ElementKind::Cutter, 0, 1.3f, "-30")}}},
         true},
        {"a barrier straight ahead",
         {{14, {Element(ElementKind::Barrier, 0, 1.45f, "-60")}}},
         false},
        {"a transformation a hair away may stop at the top of its swing",
         {{14, {tall}}, {24, {wall}}},
         true},
        {"a wall with no transformation before it", {{14, {wall}}}, false},
        {"a spring pad a hair away may throw it over the wall",
         {{14, {Element(ElementKind::Kicker, 1.8f, 1.2f)}}, {20.5f, {wall}}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HoldingOutcomes(Straight(10, c.rows)).survives, c.survives);
    }
    // What the luckiest way pays: the first gate's height (on the upgraded body), and the gem
    // on the line.
    const LevelPlan paying = Straight(10, {{14, {Gate(-1.5f, "+20"), Gate(1.5f, "-10")}},
                                           {24, {Element(ElementKind::Gem, 0, 0.5f)}}});
    EXPECT_FLOAT_EQ(HoldingOutcomes(paying).bestPayout, (0.45f + 0.25f) / 2 * 100 + 1);
}

TEST(LevelPlanHolding, OnlyTheFirstLevelsMayBeFinishedByHolding) {
    // Holding takes the small gain of the row's first gate and finishes; the best line takes it
    // too and steers onto the gems beside the line.
    std::vector<Row> rows = {{14, {Gate(-1.5f, "+5"), Gate(1.5f, "-25")}}};
    for (int i = 0; i < 5; ++i)
        rows.push_back({30 + 2 * float(i), {Element(ElementKind::Gem, 2, 0.5f)}});
    const int last = game::check::kLastLevelWonByHolding;
    for (int n : {last, last + 1}) {
        SCOPED_TRACE(n);
        const std::vector<std::string> broken = BrokenPromises(Straight(n, rows));
        if (n <= last) {
            EXPECT_TRUE(broken.empty()) << broken.front();
        } else {
            ASSERT_EQ(broken.size(), 1u);
            EXPECT_EQ(broken[0],
                      "level " + std::to_string(n) + ": a player who only holds may finish it");
        }
    }
}

}  // namespace
}  // namespace level_gen
